#pragma once

// What a diff compares and what it contains: targets, parsed unified diffs,
// line counts, full file texts and images for side-by-side views, and blame
// sources.

#include "foundation/domain/commit_id.h"
#include "foundation/domain/shared_line_text.h"
#include "foundation/util/shared_string.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace foundation {

/// Which lane of the work tree a working-tree diff shows.
enum class DiffArea : uint8_t {
    Staged,
    Unstaged,
};
std::string_view debug_name(DiffArea area);

namespace diff_target {
/// One file of the work tree, staged (index against HEAD) or unstaged (work tree against index).
struct WorkingTree {
    std::filesystem::path path;
    DiffArea area = DiffArea::Unstaged;
};
/// A commit against its first parent, whole or one file.
struct Commit {
    CommitId commit_id;
    std::optional<std::filesystem::path> path;
};
/// From one commit to another (to the work tree when the second is absent).
struct CommitRange {
    CommitId from_commit_id;
    std::optional<CommitId> to_commit_id;
    std::optional<std::filesystem::path> path;
};
}

/// What a diff compares. Paths compare by components.
struct DiffTarget {
    using WorkingTree = diff_target::WorkingTree;
    using Commit = diff_target::Commit;
    using CommitRange = diff_target::CommitRange;

    std::variant<WorkingTree, Commit, CommitRange> value;

    /// The one file the target names, when it names one.
    std::optional<std::filesystem::path> path() const;

    std::string debug_text() const;
    friend bool operator==(DiffTarget const& a, DiffTarget const& b);
};

/// The kind of one line of a unified diff.
enum class DiffLineKind : uint8_t {
    Header,
    Hunk,
    Add,
    Remove,
    Context,
};
std::string_view debug_name(DiffLineKind kind);

/// One line of a parsed diff, without its line end.
struct DiffLine {
    DiffLineKind kind = DiffLineKind::Context;
    SharedLineText text;

    std::string debug_text() const;
    friend bool operator==(DiffLine const&, DiffLine const&) = default;
};

/// A parsed unified diff; every line shares one storage holding the whole text.
struct Diff {
    DiffTarget target;
    std::vector<DiffLine> lines;

    /// Parses unified diff text into typed lines without copying it; never fails.
    static Diff from_unified_owned(DiffTarget target, std::string text);
    /// The old and new file modes announced by the leading header lines, when both are.
    static std::optional<std::pair<std::string, std::string>> mode_change(std::span<DiffLine const> lines);

    std::string debug_text() const;
    friend bool operator==(Diff const&, Diff const&) = default;
};

/// Added and removed line counts of one path.
struct DiffNumstat {
    std::filesystem::path path;
    uint32_t additions = 0;
    uint32_t deletions = 0;

    std::string debug_text() const;
    friend bool operator==(DiffNumstat const&, DiffNumstat const&) = default;
};

/// Where one side's full text came from; `identity` names the content for caching.
struct FileDiffTextSource {
    std::filesystem::path path;
    SharedString identity;

    static FileDiffTextSource with_identity(std::filesystem::path path, std::string identity);

    std::string debug_text() const;
    friend bool operator==(FileDiffTextSource const&, FileDiffTextSource const&) = default;
};

/// The old and new full texts of one file; an absent side did not exist.
struct FileDiffText {
    std::filesystem::path path;
    std::optional<FileDiffTextSource> old_source;
    std::optional<FileDiffTextSource> new_source;
    std::optional<SharedString> old;
    std::optional<SharedString> new_text; // `new` in the record's diagnostic form
    uint64_t content_signature = 0;

    std::string debug_text() const;
    friend bool operator==(FileDiffText const&, FileDiffText const&) = default;
};

/// The old and new bytes of one file for image views; an absent side did not exist.
struct FileDiffImage {
    std::filesystem::path path;
    std::optional<std::string> old;
    std::optional<std::string> new_bytes; // `new` in the record's diagnostic form

    std::string debug_text() const;
    friend bool operator==(FileDiffImage const&, FileDiffImage const&) = default;
};

/// Which side of a diff to preview.
enum class DiffPreviewTextSide : uint8_t {
    Old,
    New,
};
std::string_view debug_name(DiffPreviewTextSide side);

/// One side of a diff as a file on disk.
struct DiffPreviewTextFile {
    std::filesystem::path path;
    DiffPreviewTextSide side = DiffPreviewTextSide::New;

    std::string debug_text() const;
    friend bool operator==(DiffPreviewTextFile const&, DiffPreviewTextFile const&) = default;
};

namespace blame_source {
struct WorkingTree {
    DiffArea area = DiffArea::Unstaged;
    friend bool operator==(WorkingTree const&, WorkingTree const&) = default;
};
/// A revision; absent means HEAD.
struct Revision {
    std::optional<std::string> revision;
    friend bool operator==(Revision const&, Revision const&) = default;
};
}

/// What a blame shows.
struct BlameSource {
    using WorkingTree = blame_source::WorkingTree;
    using Revision = blame_source::Revision;

    std::variant<WorkingTree, Revision> value;

    std::string debug_text() const;
    friend bool operator==(BlameSource const&, BlameSource const&) = default;
};

/// A paged source of diff rows; the row type belongs to the implementer.
template<typename Row>
class DiffRowProvider {
public:
    virtual ~DiffRowProvider() = default;
    /// The row at `index`, or nothing past the end.
    virtual std::optional<Row> row(size_t index) const = 0;
};

}
