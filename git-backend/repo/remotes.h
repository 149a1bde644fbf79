#pragma once

#include "foundation/domain/refs.h"
#include "foundation/error/error.h"
#include "git-backend/repo/libgit.h"

#include <vector>

namespace git_backend::repo::remotes {

/// The configured remotes with their fetch URLs, sorted by name.
foundation::Result<std::vector<foundation::Remote>> list_remotes_impl(git_repository* fresh);

/// "file://C:\dir" written as "file:///C:/dir"; other URLs unchanged.
std::string normalise_drive_url(std::string url);

}
