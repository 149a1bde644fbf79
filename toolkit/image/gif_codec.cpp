// GIF through giflib, with frames composed the way browsers show them.

#include "toolkit/image/image_codecs_internal.h"

#include <gif_lib.h>

#include <algorithm>
#include <cstring>

namespace toolkit::codecs {

namespace {

struct Reader {
    Bytes bytes;
    size_t offset = 0;
};

int read_gif(GifFileType* gif, GifByteType* buffer, int length)
{
    auto* reader = static_cast<Reader*>(gif->UserData);
    size_t const n = std::min(size_t(std::max(length, 0)), reader->bytes.size() - reader->offset);
    std::memcpy(buffer, reader->bytes.data() + reader->offset, n);
    reader->offset += n;
    return int(n);
}

struct GifCloser {
    void operator()(GifFileType* gif) const
    {
        int error = 0;
        DGifCloseFile(gif, &error);
    }
};

}

foundation::Result<RenderImagePtr> decode_gif(Bytes bytes)
{
    Reader reader { bytes };
    int error = 0;
    std::unique_ptr<GifFileType, GifCloser> gif(DGifOpen(&reader, read_gif, &error));
    if (!gif)
        return std::unexpected(decode_error("GIF", GifErrorString(error)));
    TRY(check_dimensions("GIF", gif->SWidth, gif->SHeight));
    if (DGifSlurp(gif.get()) != GIF_OK && gif->ImageCount == 0)
        return std::unexpected(decode_error("GIF", GifErrorString(gif->Error)));

    int const width = gif->SWidth;
    int const height = gif->SHeight;
    auto image = std::make_shared<RenderImage>();
    std::vector<uint8_t> canvas(size_t(width) * size_t(height) * 4, 0);
    // Frames share the pixel budget; an animation that would exceed it keeps
    // the frames decoded so far.
    uint64_t const frame_pixels = uint64_t(width) * uint64_t(height);
    for (int i = 0; i < gif->ImageCount; ++i) {
        if (uint64_t(image->frames.size() + 1) * frame_pixels > max_image_pixels)
            break;
        SavedImage const& saved = gif->SavedImages[i];
        GraphicsControlBlock control { DISPOSAL_UNSPECIFIED, false, 0, NO_TRANSPARENT_COLOR };
        DGifSavedExtensionToGCB(gif.get(), i, &control);
        ColorMapObject const* colors = saved.ImageDesc.ColorMap ? saved.ImageDesc.ColorMap : gif->SColorMap;
        if (!colors || !saved.RasterBits)
            continue;
        std::vector<uint8_t> const before = control.DisposalMode == DISPOSE_PREVIOUS ? canvas : std::vector<uint8_t> {};
        GifImageDesc const& d = saved.ImageDesc;
        for (int y = 0; y < d.Height; ++y) {
            int const cy = d.Top + y;
            if (cy < 0 || cy >= height)
                continue;
            for (int x = 0; x < d.Width; ++x) {
                int const cx = d.Left + x;
                if (cx < 0 || cx >= width)
                    continue;
                int const index = saved.RasterBits[size_t(y) * size_t(d.Width) + size_t(x)];
                if (index == control.TransparentColor || index >= colors->ColorCount)
                    continue;
                GifColorType const c = colors->Colors[index];
                uint8_t* p = &canvas[(size_t(cy) * size_t(width) + size_t(cx)) * 4];
                p[0] = c.Blue;
                p[1] = c.Green;
                p[2] = c.Red;
                p[3] = 255;
            }
        }
        // Browsers show frames without a delay for 100 ms.
        uint32_t const delay = control.DelayTime > 1 ? uint32_t(control.DelayTime) * 10 : 100;
        image->frames.push_back({ width, height, canvas, delay });
        if (control.DisposalMode == DISPOSE_BACKGROUND) {
            for (int y = std::max(0, d.Top); y < std::min(height, d.Top + d.Height); ++y)
                for (int x = std::max(0, d.Left); x < std::min(width, d.Left + d.Width); ++x)
                    std::memset(&canvas[(size_t(y) * size_t(width) + size_t(x)) * 4], 0, 4);
        } else if (control.DisposalMode == DISPOSE_PREVIOUS) {
            canvas = before;
        }
    }
    if (image->frames.empty())
        return std::unexpected(decode_error("GIF", "the file has no frames"));
    if (image->frames.size() == 1)
        image->frames.front().delay_ms = 0;
    return RenderImagePtr(image);
}

}
