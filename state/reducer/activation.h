#pragma once

// What activating a repository shares with the local action results: the
// history views it loads again when their data was dropped.

#include "state/model/repo.h"
#include "state/msg/small_vector.h"

#include <filesystem>
#include <variant>

namespace state::reducer::activate {

inline constexpr uint64_t file_history_limit = 200;

namespace selected_history_reload {
struct FileHistory {
    std::filesystem::path path;
};
struct Blame {
    std::filesystem::path path;
    BlameSource source;
};
struct CommitDetails {
    CommitId commit_id;
};
}

/// One history view of a repository to load again.
using SelectedHistoryReload
    = std::variant<selected_history_reload::FileHistory, selected_history_reload::Blame, selected_history_reload::CommitDetails>;

/// The file history, blame and commit details shown with nothing loaded, in that order.
SmallVector<SelectedHistoryReload, 3> selected_history_reloads_for_activation(RepoState const& repo);

}
