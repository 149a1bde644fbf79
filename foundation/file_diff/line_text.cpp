#include "foundation/file_diff/line_text.h"

#include "foundation/util/text_utils.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <unistd.h>

namespace foundation::file_diff {

namespace {

bool is_continuation(unsigned char byte) { return byte >= 0x80 && byte <= 0xBF; }

uint64_t saturating_add(uint64_t a, uint64_t b) { return a > UINT64_MAX - b ? UINT64_MAX : a + b; }

[[noreturn]] void invalid_range()
{
    std::fputs("a shared line's range has to stay valid\n", stderr);
    std::abort();
}

uint64_t mix(uint64_t hash, uint64_t value)
{
    hash ^= value + 0x9e3779b97f4a7c15ULL + (hash << 6) + (hash >> 2);
    return hash;
}

}

std::optional<std::string> read_bytes(std::filesystem::path const& path, uint64_t start, uint64_t end)
{
    if (end < start)
        return std::nullopt;
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    std::optional<std::string> result;
    if (::lseek(fd, static_cast<off_t>(start), SEEK_SET) == static_cast<off_t>(start)) {
        std::string buffer(end - start, '\0');
        size_t filled = 0;
        bool ok = true;
        while (filled < buffer.size()) {
            ssize_t n = ::read(fd, buffer.data() + filled, buffer.size() - filled);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                ok = false;
                break;
            }
            filled += static_cast<size_t>(n);
        }
        if (ok)
            result = std::move(buffer);
    }
    ::close(fd);
    return result;
}

std::optional<SharedString> read_utf8(std::filesystem::path const& path, uint64_t start, uint64_t end)
{
    auto bytes = read_bytes(path, start, end);
    if (!bytes || !text_utils::is_utf8(*bytes))
        return std::nullopt;
    return SharedString(std::move(*bytes));
}

SharedString const& FileSlice::text() const
{
    std::call_once(m_loaded, [this] { m_text = read_utf8(m_path.path(), m_start, m_end).value_or(SharedString("")); });
    return m_text;
}

std::string_view view_of(LineBytes const& bytes)
{
    if (auto const* view = std::get_if<std::string_view>(&bytes))
        return *view;
    return std::get<std::string>(bytes);
}

FileDiffLineText::FileDiffLineText(std::string_view text)
    : m_value(line_text::Inline { 0, text.size(), SharedString(text) })
{
}

FileDiffLineText FileDiffLineText::inline_range(SharedString text, size_t start, size_t end)
{
    return FileDiffLineText(line_text::Inline { start, end, std::move(text) });
}

FileDiffLineText FileDiffLineText::shared(SharedLineText line) { return FileDiffLineText(line_text::Shared { std::move(line) }); }

FileDiffLineText FileDiffLineText::file(std::shared_ptr<FileSlice const> slice)
{
    return FileDiffLineText(line_text::File { std::move(slice) });
}

std::string_view FileDiffLineText::as_str() const
{
    if (auto const* line = std::get_if<line_text::Inline>(&m_value)) {
        std::string_view text = line->text.view();
        if (line->end < line->start || line->end > text.size())
            invalid_range();
        return text.substr(line->start, line->end - line->start);
    }
    if (auto const* shared = std::get_if<line_text::Shared>(&m_value))
        return shared->line.as_ref();
    return std::get<line_text::File>(m_value).slice->text().view();
}

size_t FileDiffLineText::length() const
{
    if (auto const* line = std::get_if<line_text::Inline>(&m_value))
        return line->end < line->start ? 0 : line->end - line->start;
    if (auto const* shared = std::get_if<line_text::Shared>(&m_value))
        return shared->line.len;
    return static_cast<size_t>(std::get<line_text::File>(m_value).slice->length());
}

std::optional<LineBytes> FileDiffLineText::slice_bytes(size_t a, size_t b) const
{
    if (b < a || b > length())
        return std::nullopt;
    if (auto const* line = std::get_if<line_text::Inline>(&m_value)) {
        std::string_view text = line->text.view();
        if (line->start + b > text.size())
            return std::nullopt;
        return LineBytes(text.substr(line->start + a, b - a));
    }
    if (auto const* shared = std::get_if<line_text::Shared>(&m_value))
        return LineBytes(shared->line.as_ref().substr(a, b - a));
    auto const& slice = *std::get<line_text::File>(m_value).slice;
    auto bytes = read_bytes(slice.path(), saturating_add(slice.start(), a), saturating_add(slice.start(), b));
    if (!bytes)
        return std::nullopt;
    return LineBytes(std::move(*bytes));
}

std::optional<ResolvedLineText> FileDiffLineText::slice_text_resolved(size_t a, size_t b) const
{
    if (b < a || b > length())
        return std::nullopt;
    if (!std::holds_alternative<line_text::File>(m_value)) {
        std::string_view text;
        size_t base = 0;
        if (auto const* line = std::get_if<line_text::Inline>(&m_value)) {
            text = line->text.view();
            base = line->start;
        } else {
            text = std::get<line_text::Shared>(m_value).line.as_ref();
        }
        size_t start = base + a, end = base + b;
        if (end > text.size())
            return std::nullopt;
        while (start < text.size() && is_continuation(static_cast<unsigned char>(text[start])))
            ++start;
        while (end > 0 && end < text.size() && is_continuation(static_cast<unsigned char>(text[end])))
            --end;
        end = std::max(end, start);
        return ResolvedLineText { LineBytes(text.substr(start, end - start)), start >= base ? start - base : 0,
            end >= base ? end - base : 0 };
    }

    auto const& slice = *std::get<line_text::File>(m_value).slice;
    uint64_t const h = saturating_add(slice.start(), a), l = saturating_add(slice.start(), b);
    if (slice.is_ascii()) {
        auto text = read_utf8(slice.path(), h, l);
        if (!text)
            return std::nullopt;
        return ResolvedLineText { LineBytes(std::string(text->view())), a, b };
    }
    uint64_t const window_start = std::max(h >= 3 ? h - 3 : 0, slice.start());
    uint64_t const window_end = std::min(saturating_add(l, 3), slice.end());
    auto window = read_bytes(slice.path(), window_start, std::max(window_start, window_end));
    if (!window)
        return std::nullopt;
    size_t i = static_cast<size_t>(std::min<uint64_t>(h - window_start, window->size()));
    while (i < window->size() && is_continuation(static_cast<unsigned char>((*window)[i])))
        ++i;
    size_t u = std::min<size_t>(window->size(), std::max<size_t>(static_cast<size_t>(l - window_start), i));
    while (u > i && !text_utils::is_utf8(std::string_view(*window).substr(i, u - i)))
        --u;
    std::string_view piece = std::string_view(*window).substr(i, u - i);
    if (!text_utils::is_utf8(piece))
        return std::nullopt;
    auto relative = [&](uint64_t offset) -> size_t {
        uint64_t absolute = window_start + offset;
        return absolute >= slice.start() ? static_cast<size_t>(absolute - slice.start()) : 0;
    };
    return ResolvedLineText { LineBytes(std::string(piece)), relative(i), relative(u) };
}

bool FileDiffLineText::has_tabs_without_loading() const
{
    if (auto const* line = std::get_if<line_text::Inline>(&m_value)) {
        std::string_view text = line->text.view();
        if (line->end < line->start || line->end > text.size())
            return false;
        return text.substr(line->start, line->end - line->start).find('\t') != std::string_view::npos;
    }
    if (auto const* shared = std::get_if<line_text::Shared>(&m_value))
        return shared->line.as_ref().find('\t') != std::string_view::npos;
    return std::get<line_text::File>(m_value).slice->has_tabs();
}

uint64_t FileDiffLineText::identity_hash_without_loading() const
{
    if (auto const* line = std::get_if<line_text::Inline>(&m_value)) {
        // Which string object holds the text, not what it says.
        uint64_t hash = mix(1, reinterpret_cast<uintptr_t>(line->text.view().data()));
        hash = mix(hash, line->text.size());
        hash = mix(hash, line->start);
        return mix(hash, line->end);
    }
    if (auto const* shared = std::get_if<line_text::Shared>(&m_value))
        return mix(2, std::hash<std::string_view> {}(shared->line.as_ref()));
    auto const& slice = *std::get<line_text::File>(m_value).slice;
    uint64_t hash = mix(3, std::hash<std::string> {}(slice.path().native()));
    hash = mix(hash, slice.start());
    hash = mix(hash, slice.end());
    hash = mix(hash, slice.is_ascii());
    return mix(hash, slice.has_tabs());
}

}
