#pragma once

// Read-only access to a work tree's ignore rules and tracked paths for the
// file monitor: the index as a sorted list, and the library's exclude stack
// (.gitignore files, info/exclude and the user's excludes file).

#include "foundation/error/error.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace git_backend {

/// One tracked path of the index and its mode (folder and submodule entries keep their modes).
struct IndexPathEntry {
    std::string path;
    uint32_t mode = 0;

    bool is_folder_or_submodule() const { return (mode & 0170000) == 0040000 || (mode & 0170000) == 0160000; }
};

/// A work tree's exclude rules and index, opened once and asked many times from one thread.
class WorktreeIgnore {
public:
    /// Opens the repository of the work tree and reads its index.
    static foundation::Result<std::unique_ptr<WorktreeIgnore>> open(std::filesystem::path const& workdir);

    ~WorktreeIgnore();
    WorktreeIgnore(WorktreeIgnore const&) = delete;
    WorktreeIgnore& operator=(WorktreeIgnore const&) = delete;

    /// The index's paths, sorted byte-wise.
    std::vector<IndexPathEntry> const& index_entries() const { return m_entries; }

    /// Whether the exclude rules exclude a work-tree-relative path; `is_dir` absent asks without a kind.
    foundation::Result<bool> is_excluded(std::string_view relative_path, std::optional<bool> is_dir) const;

    struct Impl;

private:
    WorktreeIgnore(std::unique_ptr<Impl> impl, std::vector<IndexPathEntry> entries);
    std::unique_ptr<Impl> m_impl;
    std::vector<IndexPathEntry> m_entries;
};

/// The last value of a configuration key of the repository at `git_dir`; none when unset or unreadable.
std::optional<std::string> read_repository_config_string(std::filesystem::path const& git_dir, char const* key);

}
