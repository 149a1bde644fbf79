#pragma once

// Opening a change request (pull or merge request) on the repository's
// hosting service, after an optional push of its branch. The push is a
// tracked git command; the hosting call is not, and answers with
// `ChangeRequestCreated`. The hosting clients live in a folder this one may
// not include, so they install their blocking call here; until they do,
// every request fails with a text that says so.

#include "state/store/store_context.h"

#include <expected>
#include <functional>
#include <optional>
#include <string>

namespace state::store::effects::change_request {

/// Opens the request on the session's service, blocking the calling thread;
/// on failure, the one-sentence text of the service's error.
using CreateChangeRequestBlocking = std::function<std::expected<CreatedChangeRequest, std::string>(ChangeRequestSession const&, NewChangeRequest const&)>;

/// Makes `create` the hosting call of every later change-request job; an empty one puts back the default.
void install_create_change_request(CreateChangeRequestBlocking create);

/// The text of every change request while no hosting client is installed.
inline constexpr std::string_view not_connected_text = "Change requests can't be opened yet: this build has no hosting service client";

void schedule_create_change_request(TaskExecutor const& executor, RepoHandles const& repos, StoreWorkerSender sender, RepoId repo_id,
    std::optional<ChangeRequestPush> push, ChangeRequestSession session, NewChangeRequest request, std::optional<StagedGitAuth> auth);

}
