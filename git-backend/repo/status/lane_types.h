#pragma once

// The two status lanes are lists of the shared status records; these short
// names keep the pipeline readable.

#include "foundation/domain/status.h"

#include <vector>

namespace git_backend::repo::status {

using Kind = foundation::FileStatusKind;
using Conflict = foundation::FileConflictKind;
using Entry = foundation::FileStatus;
using Lane = std::vector<foundation::FileStatus>;
using Lanes = foundation::RepoStatus;

}
