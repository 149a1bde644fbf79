#pragma once

// The open repositories of a window as the session file records them: tab
// order, when each was last active, and which tabs are still provisional
// (a drop or clone destination that has not opened), which are left out.

#include "state/model/app.h"
#include "state/session/repos.h"

#include <vector>

namespace state {

std::vector<session::SessionRepoEntry> session_repo_entries(AppState const& state);

}
