#pragma once

// Selecting a commit and loading its details, shared by the selection
// handlers, the history pages and the navigation history.

#include "state/reducer/handlers.h"

namespace state::reducer::selection {

/// The object id of the empty tree: the `from` of a range that starts before the first commit.
inline constexpr std::string_view empty_tree_id = "4b825dc642cb6eb9a060e54bf8d69288fbee4904";

/// Selects `id` and asks for its details unless they are the ones shown.
void select_commit_and_load_details(RepoState& repo, CommitId const& id, EffectList& effects);

/// Asks again for the details of the selected commit when the shown ones are not its.
void reconcile_details(RepoState& repo, EffectList& effects);

/// The label of a compared commit: "start of history" for the empty tree, else its short id.
std::string endpoint_label(CommitId const& id);

}
