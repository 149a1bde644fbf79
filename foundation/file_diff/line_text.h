#pragma once

// The text of one line of a whole-file diff: a range of a shared text, a
// shared diff line, or a byte range of a file read only when needed.

#include "foundation/domain/shared_line_text.h"
#include "foundation/util/shared_string.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace foundation::file_diff {

/// Bytes start .. end of a file; absent when the file cannot be read that far.
std::optional<std::string> read_bytes(std::filesystem::path const& path, uint64_t start, uint64_t end);
/// The same bytes when they are valid UTF-8.
std::optional<SharedString> read_utf8(std::filesystem::path const& path, uint64_t start, uint64_t end);

/// A byte range of a file on disk whose text is loaded on first use.
class FileSlice {
public:
    FileSlice(SharedPath path, uint64_t start, uint64_t end, bool is_ascii, bool has_tabs)
        : m_path(std::move(path))
        , m_start(start)
        , m_end(end)
        , m_is_ascii(is_ascii)
        , m_has_tabs(has_tabs)
    {
    }

    /// The range's text, loaded once; the empty text when loading failed.
    SharedString const& text() const;

    std::filesystem::path const& path() const { return m_path.path(); }
    uint64_t start() const { return m_start; }
    uint64_t end() const { return m_end; }
    bool is_ascii() const { return m_is_ascii; }
    bool has_tabs() const { return m_has_tabs; }
    uint64_t length() const { return m_end > m_start ? m_end - m_start : 0; }

private:
    SharedPath m_path;
    uint64_t m_start = 0;
    uint64_t m_end = 0;
    bool m_is_ascii = false;
    bool m_has_tabs = false;
    mutable std::once_flag m_loaded;
    mutable SharedString m_text;
};

/// Bytes or text that are either borrowed from memory or read from a file.
using LineBytes = std::variant<std::string_view, std::string>;
std::string_view view_of(LineBytes const& bytes);

struct ResolvedLineText {
    LineBytes text;
    size_t start = 0;
    size_t end = 0;
};

namespace line_text {
struct Inline {
    size_t start = 0;
    size_t end = 0;
    SharedString text;
};
struct Shared {
    SharedLineText line;
};
struct File {
    std::shared_ptr<FileSlice const> slice;
};
}

class FileDiffLineText {
public:
    /// An in-memory line holding its own copy of the text.
    explicit FileDiffLineText(std::string_view text = {});
    static FileDiffLineText inline_range(SharedString text, size_t start, size_t end);
    static FileDiffLineText shared(SharedLineText line);
    static FileDiffLineText file(std::shared_ptr<FileSlice const> slice);

    /// The whole line; loads a file line.
    std::string_view as_str() const;
    size_t length() const;
    /// Bytes a .. b of the line; a file line reads only those bytes.
    std::optional<LineBytes> slice_bytes(size_t a, size_t b) const;
    /// The text of bytes a .. b, narrowed to character boundaries, with the narrowed offsets.
    std::optional<ResolvedLineText> slice_text_resolved(size_t a, size_t b) const;
    bool has_tabs_without_loading() const;
    /// A hash of what identifies the line, never of a file's content.
    uint64_t identity_hash_without_loading() const;

    std::variant<line_text::Inline, line_text::Shared, line_text::File> const& value() const { return m_value; }

private:
    explicit FileDiffLineText(std::variant<line_text::Inline, line_text::Shared, line_text::File> value)
        : m_value(std::move(value))
    {
    }
    std::variant<line_text::Inline, line_text::Shared, line_text::File> m_value;
};

}
