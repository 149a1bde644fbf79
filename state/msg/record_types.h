#pragma once

// The records of other parts of the system that messages, results, effects
// and the model carry unchanged, brought into this namespace by name.

#include "foundation/domain/commit.h"
#include "foundation/domain/commit_id.h"
#include "foundation/domain/diff.h"
#include "foundation/domain/refs.h"
#include "foundation/domain/repo_spec.h"
#include "foundation/domain/status.h"
#include "foundation/error/error.h"
#include "foundation/services/command.h"
#include "foundation/services/pull_mode.h"
#include "foundation/services/push.h"
#include "foundation/services/rebase.h"
#include "foundation/services/repo_data.h"
#include "foundation/util/shared_string.h"
#include "state/model/repo_id.h"
#include "state/msg/debug_text.h"
#include "state/msg/repo_path.h"
#include "foundation/auth/staged_git_auth.h"
#include "foundation/conflict_session/conflict_session.h"
#include "foundation/conflict_session/region.h"
#include "foundation/conflict_session/region_edit.h"
#include "foundation/git_operation/git_operation.h"
#include "foundation/merge/plan/model.h"
#include "foundation/merge/plan/pins.h"
#include "foundation/merge/plan/selection.h"
#include "foundation/process/git_runtime.h"
#include "foundation/services/repository.h"
#include "state/tab_group/tab_group.h"

namespace state {

using foundation::BlameLine;
using foundation::BlameSource;
using foundation::Branch;
using foundation::ChangeRequestPreview;
using foundation::CommandOutput;
using foundation::Commit;
using foundation::CommitDetails;
using foundation::CommitFileChange;
using foundation::CommitId;
using foundation::CommitOperationOutcome;
using foundation::ConflictSide;
using foundation::Diff;
using foundation::DiffPreviewTextSide;
using foundation::DiffTarget;
using foundation::FileDiffImage;
using foundation::FileDiffText;
using foundation::FileEntry;
using foundation::FileSource;
using foundation::FileStatus;
using foundation::ForcePushLease;
using foundation::GitIdentityOverride;
using foundation::HistoryMode;
using foundation::InteractiveRebaseEntry;
using foundation::LogCursor;
using foundation::LogPage;
using foundation::PullMode;
using foundation::RecentCommitMessage;
using foundation::RefMetadata;
using foundation::ReflogEntry;
using foundation::Remote;
using foundation::RemoteBranch;
using foundation::RemoteTag;
using foundation::RemoteUrlKind;
using foundation::RepoSpec;
using foundation::RepoStatus;
using foundation::ResetMode;
using foundation::SafePushAfterCommitContext;
using foundation::SafePushAfterCommitDecision;
using foundation::SafePushAfterCommitTarget;
using foundation::SequencerState;
using foundation::StashEntry;
using foundation::Submodule;
using foundation::SubmoduleDiffSummary;
using foundation::SubmoduleTrustDecision;
using foundation::SubmoduleTrustTarget;
using foundation::Tag;
using foundation::UpstreamDivergence;
using foundation::Worktree;
using foundation::WorktreeDirtySummary;
using SharedPath = foundation::SharedPath;
using foundation::GitBackend;
using foundation::GitRepository;
using foundation::auth::GitIntegrationCredential;
using foundation::auth::StagedGitAuth;
using foundation::conflict_session::ConflictRegionResolution;
using foundation::conflict_session::ConflictRegionSplitBoundaries;
using foundation::conflict_session::ConflictSession;
using foundation::git_operation::GitOperationEvent;
using foundation::git_operation::GitOperationId;
using foundation::git_operation::GitOutputStream;
using foundation::git_operation::HookExecutionId;
using foundation::merge::ManualAlignment;
using foundation::merge::MergeBlockId;
using foundation::merge::MergeSource;
using foundation::merge::OrderedSelection;
using foundation::process::GitRuntimeState;
using tab_group::RestoredTabGroups;
using tab_group::TabGroupColor;
using tab_group::TabGroupId;
using tab_group::TabGroups;

}
