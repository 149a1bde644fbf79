#pragma once

// A decoded raster image: one frame, or several for animations.

#include <cstdint>
#include <memory>
#include <vector>

namespace toolkit {

/// Identifies an image for texture caches; unique in the process.
struct ImageId {
    uint64_t value = 0;
    bool operator==(ImageId const&) const = default;
};

/// The next unused image id.
ImageId next_image_id();

/// One frame: BGRA bytes, straight alpha, rows top to bottom without padding.
struct ImageFrame {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> bgra;
    uint32_t delay_ms = 0; // how long an animation shows this frame
};

/// Decoded frames with the scale factor they were drawn for (2 for a 2x image).
struct RenderImage {
    ImageId id = next_image_id();
    std::vector<ImageFrame> frames;
    float scale_factor = 1.0f;

    int width() const { return frames.empty() ? 0 : frames.front().width; }
    int height() const { return frames.empty() ? 0 : frames.front().height; }
};

using RenderImagePtr = std::shared_ptr<RenderImage const>;

}
