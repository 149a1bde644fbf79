#pragma once

// The three index stages of a conflicted file written out for a merge tool:
// beside the file in the work tree, or in a private temporary directory.

#include "foundation/error/error.h"

#include <filesystem>
#include <optional>
#include <string>

namespace git_backend::repo::mergetool::stages {

/// The stage files of one launch; the owner releases them when it is destroyed.
class StageFiles {
public:
    StageFiles() = default;
    StageFiles(StageFiles&& other) noexcept;
    StageFiles& operator=(StageFiles&&) = delete;
    StageFiles(StageFiles const&) = delete;
    ~StageFiles();

    /// The work tree, against which relative stage paths resolve.
    std::filesystem::path dir;
    /// The stage paths: relative to the work tree ("./src/main_BASE_4242.c"), or absolute inside `temp_dir`.
    std::filesystem::path base;
    std::filesystem::path local;
    std::filesystem::path remote;
    /// The private temporary directory, removed with its contents on release.
    std::optional<std::filesystem::path> temp_dir;
    /// Whether releasing removes the three files.
    bool remove_files = false;
};

/// The path rebuilt from its components, without empty or "." ones.
std::filesystem::path platform_path(std::filesystem::path const& path);

/// Chooses where the stage files of `rebuilt` go and what they are called; creates the
/// temporary directory when asked (given up, never removed, when temporaries are kept).
foundation::Result<StageFiles> plan_stage_files(std::filesystem::path const& workdir, std::filesystem::path const& rebuilt,
    bool write_to_temp, bool keep_temporaries, long process_id);

/// Writes the stage contents (an empty file for an absent stage), creating missing folders.
foundation::Result<void> write_stage_files(StageFiles const& files, std::optional<std::string> const& base,
    std::optional<std::string> const& local, std::optional<std::string> const& remote);

}
