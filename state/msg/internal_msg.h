#pragma once

// The results the store's jobs send back: outcomes of loads, local actions,
// tracked git commands, cloning and session writes, and the live events of
// tracked git operations. Results carry the operation's value or its error
// unchanged; the reducer turns errors into user text.

#include "state/forward.h"
#include "state/model/pane_types.h"
#include "state/msg/box.h"
#include "state/msg/closed_value.h"
#include "state/msg/effect.h"
#include "state/msg/record_types.h"
#include "state/msg/repo_command_kind.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace state {

/// Every record of `InternalMsg` in declaration order, the order of the discriminants
/// (see closed_value.h for the form).
#define QUILLMERE_INTERNAL_MSG_RECORDS(R, T, F, Z, A) \
    R(GitOperationStarted, \
        F(repo_id, ::state::RepoId) \
        F(operation_id, ::state::GitOperationId) \
        F(label, std::string) \
        F(context, std::optional<std::string>) \
        A(started_at, hidden, WallTime)) \
    R(GitOperationEvent, \
        F(repo_id, ::state::RepoId) \
        F(operation_id, ::state::GitOperationId) \
        F(event, ::state::GitOperationEvent)) \
    R(GitOperationFinished, \
        F(repo_id, ::state::RepoId) \
        F(operation_id, ::state::GitOperationId) \
        F(outer_outcome, ::state::GitOperationOuterOutcome) \
        F(duration, std::chrono::nanoseconds) \
        F(message, Box<::state::InternalMsg>)) \
    R(SessionPersistFailed, \
        F(repo_id, std::optional<::state::RepoId>) \
        F(action, StaticLabel) \
        F(error, std::string)) \
    R(CloneRepoProgress, \
        F(dest, SharedPath) \
        F(line, std::string)) \
    R(CloneRepoFinished, \
        F(url, std::string) \
        F(dest, std::filesystem::path) \
        A(result, ok, foundation::Result<::state::CommandOutput>)) \
    R(RepoLoadFinished, \
        F(repo_id, ::state::RepoId) \
        Z(load_epoch, uint64_t) \
        F(message, Box<::state::InternalMsg>)) \
    R(RepoOpenedOk, \
        F(repo_id, ::state::RepoId) \
        F(spec, ::state::RepoSpec) \
        A(repo, elided, std::shared_ptr<::state::GitRepository>)) \
    R(RepoOpenedErr, \
        F(repo_id, ::state::RepoId) \
        F(spec, ::state::RepoSpec) \
        F(error, foundation::Error)) \
    R(BranchesLoaded, \
        F(repo_id, ::state::RepoId) \
        F(result, foundation::Result<std::vector<::state::Branch>>)) \
    R(RemotesLoaded, \
        F(repo_id, ::state::RepoId) \
        F(result, foundation::Result<std::vector<::state::Remote>>)) \
    R(RemoteBranchesLoaded, \
        F(repo_id, ::state::RepoId) \
        F(result, foundation::Result<std::vector<::state::RemoteBranch>>)) \
    R(WorktreeStatusLoaded, \
        F(repo_id, ::state::RepoId) \
        F(result, foundation::Result<std::vector<::state::FileStatus>>)) \
    R(StagedStatusLoaded, \
        F(repo_id, ::state::RepoId) \
        F(result, foundation::Result<std::vector<::state::FileStatus>>)) \
    R(StatusLoaded, \
        F(repo_id, ::state::RepoId) \
        F(result, foundation::Result<::state::RepoStatus>)) \
    R(HeadBranchLoaded, \
        F(repo_id, ::state::RepoId) \
        F(result, foundation::Result<std::string>)) \
    R(UpstreamDivergenceLoaded, \
        F(repo_id, ::state::RepoId) \
        F(result, foundation::Result<std::optional<::state::UpstreamDivergence>>)) \
    R(LogLoaded, \
        F(repo_id, ::state::RepoId) \
        Z(seq, uint64_t) \
        F(scope, ::state::HistoryMode) \
        F(cursor, std::optional<::state::LogCursor>) \
        F(result, foundation::Result<::state::LogPage>)) \
    R(LogChunkLoaded, \
        F(repo_id, ::state::RepoId) \
        Z(seq, uint64_t) \
        A(commits, len, std::vector<::state::Commit>) \
        Z(scanned, uint64_t)) \
    R(TagsLoaded, \
        F(repo_id, ::state::RepoId) \
        F(result, foundation::Result<std::vector<::state::Tag>>)) \
    R(RemoteTagsLoaded, \
        F(repo_id, ::state::RepoId) \
        F(result, foundation::Result<std::vector<::state::RemoteTag>>)) \
    R(StashesLoaded, \
        F(repo_id, ::state::RepoId) \
        F(result, foundation::Result<std::vector<::state::StashEntry>>)) \
    R(ReflogLoaded, \
        F(repo_id, ::state::RepoId) \
        F(result, foundation::Result<std::vector<::state::ReflogEntry>>)) \
    R(RecentCommitMessagesLoaded, \
        F(repo_id, ::state::RepoId) \
        Z(request_rev, uint64_t) \
        F(result, foundation::Result<std::vector<::state::RecentCommitMessage>>)) \
    R(RebaseStateLoaded, \
        F(repo_id, ::state::RepoId) \
        F(result, foundation::Result<::state::SequencerState>)) \
    R(InteractiveRebaseSetupLoaded, \
        F(repo_id, ::state::RepoId) \
        F(base, std::string) \
        A(result, ok, foundation::Result<std::vector<::state::InteractiveRebaseEntry>>)) \
    R(InteractiveCherryPickMessagesLoaded, \
        F(repo_id, ::state::RepoId) \
        A(requested_ids, len, std::vector<std::string>) \
        A(result, ok, foundation::Result<std::vector<std::pair<std::string, std::string>>>)) \
    R(MergeCommitMessageLoaded, \
        F(repo_id, ::state::RepoId) \
        F(result, foundation::Result<std::optional<std::string>>)) \
    R(HoverCommitMessageLoaded, \
        F(repo_id, ::state::RepoId) \
        F(commit_id, ::state::CommitId) \
        F(result, foundation::Result<std::string>)) \
    R(CommitMessagesLoaded, \
        F(repo_id, ::state::RepoId) \
        F(ids, std::vector<::state::CommitId>) \
        A(result, opaque, foundation::Result<std::vector<std::string>>)) \
    R(ChangeRequestPreviewLoaded, \
        F(repo_id, ::state::RepoId) \
        F(base, std::string) \
        F(head, std::string) \
        A(result, ok, foundation::Result<::state::ChangeRequestPreview>)) \
    R(FileHistoryLoaded, \
        F(repo_id, ::state::RepoId) \
        F(path, std::filesystem::path) \
        F(result, foundation::Result<::state::LogPage>)) \
    R(BlameLoaded, \
        F(repo_id, ::state::RepoId) \
        F(path, std::filesystem::path) \
        F(source, ::state::BlameSource) \
        F(result, foundation::Result<std::vector<::state::BlameLine>>)) \
    R(ConflictFileLoaded, \
        F(repo_id, ::state::RepoId) \
        F(path, std::filesystem::path) \
        F(result, Box<foundation::Result<std::optional<::state::ConflictFile>>>) \
        F(conflict_session, std::optional<::state::ConflictSession>)) \
    R(WorktreesLoaded, \
        F(repo_id, ::state::RepoId) \
        F(result, foundation::Result<std::vector<::state::Worktree>>)) \
    R(WorktreeDirtyLoaded, \
        F(repo_id, ::state::RepoId) \
        F(result, foundation::Result<std::vector<::state::WorktreeDirtySummary>>)) \
    R(RefMetadataLoaded, \
        F(repo_id, ::state::RepoId) \
        F(result, foundation::Result<std::vector<std::pair<std::string, ::state::RefMetadata>>>)) \
    R(SubmodulesLoaded, \
        F(repo_id, ::state::RepoId) \
        F(result, foundation::Result<std::vector<::state::Submodule>>)) \
    R(FileBrowserLoaded, \
        F(repo_id, ::state::RepoId) \
        F(source, ::state::FileSource) \
        F(result, foundation::Result<std::vector<::state::FileEntry>>)) \
    R(AllFilesLoaded, \
        F(repo_id, ::state::RepoId) \
        F(source, ::state::AllFilesSource) \
        F(result, foundation::Result<std::vector<::state::FileEntry>>)) \
    R(SubmoduleAddTrustChecked, \
        F(repo_id, ::state::RepoId) \
        F(url, std::string) \
        F(path, std::filesystem::path) \
        F(branch, std::optional<std::string>) \
        F(name, std::optional<std::string>) \
        Z(force, bool) \
        F(result, foundation::Result<::state::SubmoduleTrustDecision>)) \
    R(SubmoduleUpdateTrustChecked, \
        F(repo_id, ::state::RepoId) \
        F(result, foundation::Result<::state::SubmoduleTrustDecision>)) \
    R(SubmoduleLoadTrustChecked, \
        F(repo_id, ::state::RepoId) \
        F(path, std::filesystem::path) \
        F(result, foundation::Result<::state::SubmoduleTrustDecision>)) \
    R(CommitDetailsLoaded, \
        F(repo_id, ::state::RepoId) \
        F(commit_id, ::state::CommitId) \
        F(result, foundation::Result<::state::CommitDetails>)) \
    R(CommitPushStateLoaded, \
        F(repo_id, ::state::RepoId) \
        F(commit_id, ::state::CommitId) \
        F(result, foundation::Result<bool>)) \
    R(CommitRevealResolved, \
        F(repo_id, ::state::RepoId) \
        F(reference, ::state::CommitId) \
        F(result, foundation::Result<::state::CommitDetails>)) \
    R(RangeFilesLoaded, \
        F(repo_id, ::state::RepoId) \
        F(from, ::state::CommitId) \
        F(to, std::optional<::state::CommitId>) \
        Z(request, uint64_t) \
        F(result, foundation::Result<std::vector<::state::CommitFileChange>>)) \
    R(WorktreeNumstatLoaded, \
        F(repo_id, ::state::RepoId) \
        F(from, ::state::CommitId) \
        Z(request, uint64_t) \
        F(result, foundation::Result<std::vector<::state::CommitFileChange>>)) \
    R(SquashMessagePreviewLoaded, \
        F(repo_id, ::state::RepoId) \
        F(oldest, ::state::CommitId) \
        F(head, ::state::CommitId) \
        F(result, foundation::Result<std::string>)) \
    R(SquashRebaseSetupLoaded, \
        F(repo_id, ::state::RepoId) \
        F(base, std::string) \
        F(actual_head, ::state::CommitId) \
        F(selected_ids, std::vector<::state::CommitId>) \
        F(reword_id, ::state::CommitId) \
        A(message, hidden, std::string) \
        Z(count, uint64_t) \
        A(result, opaque, foundation::Result<std::vector<::state::InteractiveRebaseEntry>>)) \
    R(RewriteRebaseSetupLoaded, \
        F(repo_id, ::state::RepoId) \
        F(base, std::string) \
        F(actual_head, ::state::CommitId) \
        F(rewrite, ::state::HistoryRewrite) \
        A(result, opaque, foundation::Result<std::vector<::state::InteractiveRebaseEntry>>)) \
    R(DiffLoaded, \
        F(repo_id, ::state::RepoId) \
        F(target, ::state::DiffTarget) \
        F(result, foundation::Result<::state::Diff>)) \
    R(DiffFileLoaded, \
        F(repo_id, ::state::RepoId) \
        F(target, ::state::DiffTarget) \
        F(result, foundation::Result<std::optional<::state::FileDiffText>>)) \
    R(DiffPreviewTextFileLoaded, \
        F(repo_id, ::state::RepoId) \
        F(target, ::state::DiffTarget) \
        F(side, ::state::DiffPreviewTextSide) \
        F(result, foundation::Result<std::optional<std::filesystem::path>>)) \
    R(SubmoduleSummaryLoaded, \
        F(repo_id, ::state::RepoId) \
        F(target, ::state::DiffTarget) \
        F(result, foundation::Result<::state::SubmoduleDiffSummary>)) \
    R(InlineSubmoduleDiffLoaded, \
        F(repo_id, ::state::RepoId) \
        Z(inline_rev, uint64_t) \
        F(target, ::state::DiffTarget) \
        F(result, foundation::Result<::state::Diff>)) \
    R(InlineSubmoduleDiffFileLoaded, \
        F(repo_id, ::state::RepoId) \
        Z(inline_rev, uint64_t) \
        F(target, ::state::DiffTarget) \
        F(result, foundation::Result<std::optional<::state::FileDiffText>>)) \
    R(InlineSubmoduleDiffFileImageLoaded, \
        F(repo_id, ::state::RepoId) \
        Z(inline_rev, uint64_t) \
        F(target, ::state::DiffTarget) \
        F(result, foundation::Result<std::optional<::state::FileDiffImage>>)) \
    R(DiffFileImageLoaded, \
        F(repo_id, ::state::RepoId) \
        F(target, ::state::DiffTarget) \
        F(result, foundation::Result<std::optional<::state::FileDiffImage>>)) \
    R(RepoActionFinished, \
        F(repo_id, ::state::RepoId) \
        F(action, ::state::RepoActionKind) \
        F(result, foundation::Result<void>)) \
    R(CommitFinished, \
        F(repo_id, ::state::RepoId) \
        F(result, foundation::Result<::state::CommitOperationOutcome>)) \
    R(CommitAmendFinished, \
        F(repo_id, ::state::RepoId) \
        F(result, foundation::Result<::state::CommitOperationOutcome>)) \
    R(SafePushAfterCommitFinished, \
        F(repo_id, ::state::RepoId) \
        F(context, ::state::SafePushAfterCommitContext) \
        F(auth, std::optional<::state::StagedGitAuth>) \
        F(result, foundation::Result<::state::SafePushAfterCommitDecision>)) \
    R(RepoCommandFinished, \
        F(repo_id, ::state::RepoId) \
        F(command, ::state::RepoCommandKind) \
        F(result, foundation::Result<::state::CommandOutput>)) \
    R(ChangeRequestCreated, \
        F(repo_id, ::state::RepoId) \
        A(result, ok, foundation::Result<::state::CreatedChangeRequest>))

namespace internal {
QUILLMERE_RECORD_STRUCTS(QUILLMERE_INTERNAL_MSG_RECORDS)
}

/// The discriminant of an `InternalMsg`, in declaration order.
enum class InternalMsgKind : uint8_t { QUILLMERE_EACH_RECORD(QUILLMERE_INTERNAL_MSG_RECORDS, QUILLMERE_RECORD_ENUMERATOR) };


#define QUILLMERE_KIND_OF(name, ...) QUILLMERE_CLOSED_KIND_OF(InternalMsg, InternalMsgKind, internal, name)
QUILLMERE_EACH_RECORD(QUILLMERE_INTERNAL_MSG_RECORDS, QUILLMERE_KIND_OF)
#undef QUILLMERE_KIND_OF

/// A job's result, sent to the worker inside `Msg::Internal`.
struct InternalMsg : ClosedValue<InternalMsg, InternalMsgKind> {
    using ClosedValue::ClosedValue;

    std::string debug_text() const;

    static void* clone_payload(Kind kind, void const* payload);
    static void destroy_payload(Kind kind, void* payload) noexcept;
};

inline constexpr size_t internal_msg_kind_count = QUILLMERE_EACH_RECORD(QUILLMERE_INTERNAL_MSG_RECORDS, QUILLMERE_RECORD_COUNT) 0;

/// The variant name of a result kind.
std::string_view internal_msg_kind_name(InternalMsgKind kind);

/// A result's name in load-trace lines; a result inside `RepoLoadFinished` shows in parentheses.
std::string internal_msg_trace_name(InternalMsg const& result);

}
