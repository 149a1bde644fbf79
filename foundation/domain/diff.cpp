#include "foundation/domain/diff.h"

#include "foundation/util/debug_text.h"
#include "foundation/util/path_utils.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstring>
#include <limits>

namespace foundation {

std::string_view debug_name(DiffArea area)
{
    return area == DiffArea::Staged ? "Staged" : "Unstaged";
}

namespace {

bool same_optional_path(std::optional<std::filesystem::path> const& a, std::optional<std::filesystem::path> const& b)
{
    if (!a || !b)
        return !a && !b;
    return path_utils::same_components(*a, *b);
}

}

std::optional<std::filesystem::path> DiffTarget::path() const
{
    struct Visitor {
        std::optional<std::filesystem::path> operator()(WorkingTree const& t) const { return t.path; }
        std::optional<std::filesystem::path> operator()(Commit const& t) const { return t.path; }
        std::optional<std::filesystem::path> operator()(CommitRange const& t) const { return t.path; }
    };
    return std::visit(Visitor {}, value);
}

bool operator==(DiffTarget const& a, DiffTarget const& b)
{
    if (a.value.index() != b.value.index())
        return false;
    if (auto const* x = std::get_if<DiffTarget::WorkingTree>(&a.value)) {
        auto const& y = std::get<DiffTarget::WorkingTree>(b.value);
        return x->area == y.area && path_utils::same_components(x->path, y.path);
    }
    if (auto const* x = std::get_if<DiffTarget::Commit>(&a.value)) {
        auto const& y = std::get<DiffTarget::Commit>(b.value);
        return x->commit_id == y.commit_id && same_optional_path(x->path, y.path);
    }
    auto const& x = std::get<DiffTarget::CommitRange>(a.value);
    auto const& y = std::get<DiffTarget::CommitRange>(b.value);
    return x.from_commit_id == y.from_commit_id && x.to_commit_id == y.to_commit_id && same_optional_path(x.path, y.path);
}

std::string DiffTarget::debug_text() const
{
    struct Visitor {
        std::string operator()(WorkingTree const& t) const
        {
            return debug::Struct("WorkingTree").field("path", t.path).field("area", t.area).finish();
        }
        std::string operator()(Commit const& t) const
        {
            return debug::Struct("Commit").field("commit_id", t.commit_id).field("path", t.path).finish();
        }
        std::string operator()(CommitRange const& t) const
        {
            return debug::Struct("CommitRange")
                .field("from_commit_id", t.from_commit_id)
                .field("to_commit_id", t.to_commit_id)
                .field("path", t.path)
                .finish();
        }
    };
    return std::visit(Visitor {}, value);
}

std::string_view debug_name(DiffLineKind kind)
{
    switch (kind) {
    case DiffLineKind::Header: return "Header";
    case DiffLineKind::Hunk: return "Hunk";
    case DiffLineKind::Add: return "Add";
    case DiffLineKind::Remove: return "Remove";
    case DiffLineKind::Context: return "Context";
    }
    return "Context";
}

std::string DiffLine::debug_text() const
{
    return debug::Struct("DiffLine").field("kind", kind).field("text", text).finish();
}

namespace {

constexpr std::string_view header_prefixes[] = {
    "Binary files ",
    "diff ",
    "deleted file mode ",
    "index ",
    "new file mode ",
    "new mode ",
    "old mode ",
    "rename from ",
    "rename to ",
    "similarity index ",
};

DiffLineKind classify(std::string_view line)
{
    if (line.empty())
        return DiffLineKind::Context;
    switch (line.front()) {
    case '+': return line.starts_with("+++ ") ? DiffLineKind::Header : DiffLineKind::Add;
    case '-': return line.starts_with("--- ") ? DiffLineKind::Header : DiffLineKind::Remove;
    case '@': return line.starts_with("@@") ? DiffLineKind::Hunk : DiffLineKind::Context;
    default: break;
    }
    for (auto prefix : header_prefixes) {
        if (line.starts_with(prefix))
            return DiffLineKind::Header;
    }
    return DiffLineKind::Context;
}

uint32_t saturate_32(size_t value)
{
    constexpr size_t max = std::numeric_limits<uint32_t>::max();
    return static_cast<uint32_t>(std::min(value, max));
}

}

Diff Diff::from_unified_owned(DiffTarget target, std::string text)
{
    Diff diff { std::move(target), {} };
    if (text.empty())
        return diff;
    auto storage = std::make_shared<SharedLineTextStorage const>(SharedLineTextStorage { std::move(text) });
    std::string_view all = storage->text;

    size_t line_count = static_cast<size_t>(std::count(all.begin(), all.end(), '\n'));
    if (all.back() != '\n')
        ++line_count;
    diff.lines.reserve(line_count);

    size_t offset = 0;
    while (true) {
        auto const* found = static_cast<char const*>(std::memchr(all.data() + offset, '\n', all.size() - offset));
        size_t end = found ? static_cast<size_t>(found - all.data()) : all.size();
        size_t text_end = end;
        if (found && text_end > offset && all[text_end - 1] == '\r')
            --text_end;
        std::string_view line = all.substr(offset, text_end - offset);
        diff.lines.push_back(DiffLine { classify(line), SharedLineText { storage, saturate_32(offset), saturate_32(line.size()) } });
        if (!found || end + 1 >= all.size())
            break;
        offset = end + 1;
    }
    return diff;
}

std::optional<std::pair<std::string, std::string>> Diff::mode_change(std::span<DiffLine const> lines)
{
    constexpr std::string_view whitespace = " \t\n\r\f\v";
    auto trimmed = [&](std::string_view text) {
        auto first = text.find_first_not_of(whitespace);
        if (first == std::string_view::npos)
            return std::string();
        auto last = text.find_last_not_of(whitespace);
        return std::string(text.substr(first, last - first + 1));
    };
    std::optional<std::string> old_mode, new_mode;
    for (auto const& line : lines) {
        if (line.kind != DiffLineKind::Header)
            break;
        auto text = line.text.as_ref();
        if (text.starts_with("old mode "))
            old_mode = trimmed(text.substr(9));
        else if (text.starts_with("new mode "))
            new_mode = trimmed(text.substr(9));
    }
    if (!old_mode || !new_mode)
        return std::nullopt;
    return std::pair { std::move(*old_mode), std::move(*new_mode) };
}

std::string Diff::debug_text() const
{
    return debug::Struct("Diff").field("target", target).field("lines", lines).finish();
}

std::string DiffNumstat::debug_text() const
{
    return debug::Struct("DiffNumstat")
        .field("path", path)
        .field("additions", additions)
        .field("deletions", deletions)
        .finish();
}

FileDiffTextSource FileDiffTextSource::with_identity(std::filesystem::path path, std::string identity)
{
    return FileDiffTextSource { std::move(path), SharedString(std::move(identity)) };
}

std::string FileDiffTextSource::debug_text() const
{
    return debug::Struct("FileDiffTextSource").field("path", path).field("identity", identity).finish();
}

std::string FileDiffText::debug_text() const
{
    return debug::Struct("FileDiffText")
        .field("path", path)
        .field("old_source", old_source)
        .field("new_source", new_source)
        .field("old", old)
        .field("new", new_text)
        .field("content_signature", content_signature)
        .finish();
}

namespace {
std::string optional_bytes_text(std::optional<std::string> const& bytes)
{
    if (!bytes)
        return "None";
    return fmt::format("Some(<{} bytes>)", bytes->size());
}
}

std::string FileDiffImage::debug_text() const
{
    // Image bytes are summarised by length: a dump of them helps no trace.
    return debug::Struct("FileDiffImage")
        .field("path", path)
        .raw_field("old", optional_bytes_text(old))
        .raw_field("new", optional_bytes_text(new_bytes))
        .finish();
}

std::string_view debug_name(DiffPreviewTextSide side)
{
    return side == DiffPreviewTextSide::Old ? "Old" : "New";
}

std::string DiffPreviewTextFile::debug_text() const
{
    return debug::Struct("DiffPreviewTextFile").field("path", path).field("side", side).finish();
}

std::string BlameSource::debug_text() const
{
    struct Visitor {
        std::string operator()(WorkingTree const& s) const { return debug::tuple("WorkingTree", s.area); }
        std::string operator()(Revision const& s) const { return debug::tuple("Revision", s.revision); }
    };
    return std::visit(Visitor {}, value);
}

}
