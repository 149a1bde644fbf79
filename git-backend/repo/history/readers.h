#pragma once

// Small readers of commits and of the repository's in-progress state that the
// history-editing operations share. They read through a handle the caller
// owns and change nothing, except `forget_mainline`, which tidies a note.

#include "foundation/error/error.h"
#include "foundation/services/rebase.h"
#include "git-backend/repo/libgit.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace git_backend::repo::history {

/// The commit a revision text names, peeled through tags.
foundation::Result<libgit::Commit> commit(git_repository* repo, std::string_view revision);
/// The parents of the commit a revision names, as lower-case hexadecimal ids, first parent first.
foundation::Result<std::vector<std::string>> parents(git_repository* repo, std::string_view revision);

/// What git has in progress, as the repository's git directory shows it.
enum class Progress { Nothing, Merge, Rebase, CherryPick, Revert, Bisect };

/// Reads the in-progress state of a handle.
Progress progress(git_repository* repo);
/// `progress` read on a handle opened afresh from the git directory; nothing when it cannot be opened.
Progress progress_at(std::filesystem::path const& git_dir);
/// Maps the state onto the sequencer kinds callers show.
foundation::SequencerState sequencer_of(Progress state);

/// The note naming the mainline parent of a paused merge-commit pick.
inline constexpr std::string_view mainline_note = "quillmere-cherry-pick-mainline";
/// Removes the mainline note and its staging file; failures are ignored.
void forget_mainline(std::filesystem::path const& git_dir);

/// The lines of a text split at line feeds, a carriage return before each dropped.
std::vector<std::string_view> lines_of(std::string_view text);

/// Reads a whole file; nothing when it cannot be read.
std::optional<std::string> read_file(std::filesystem::path const& path);

}
