#pragma once

// The results the store's jobs send back: outcomes of loads, local actions,
// tracked git commands, cloning and session writes, and the live events of
// tracked git operations. Results carry the operation's value or its error
// unchanged; the reducer turns errors into user text.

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

struct InternalMsg;

namespace internal {

struct GitOperationStarted {
    ::state::RepoId repo_id;
    ::state::GitOperationId operation_id;
    std::string label;
    std::optional<std::string> context;
    WallTime started_at;
};
struct GitOperationEvent {
    ::state::RepoId repo_id;
    ::state::GitOperationId operation_id;
    ::state::GitOperationEvent event;
};
struct GitOperationFinished {
    ::state::RepoId repo_id;
    ::state::GitOperationId operation_id;
    ::state::GitOperationOuterOutcome outer_outcome;
    std::chrono::nanoseconds duration;
    Box<::state::InternalMsg> message;
};
struct SessionPersistFailed {
    std::optional<::state::RepoId> repo_id;
    StaticLabel action;
    std::string error;
};
struct CloneRepoProgress {
    SharedPath dest;
    std::string line;
};
struct CloneRepoFinished {
    std::string url;
    std::filesystem::path dest;
    foundation::Result<::state::CommandOutput> result;
};
struct RepoLoadFinished {
    ::state::RepoId repo_id;
    uint64_t load_epoch = 0;
    Box<::state::InternalMsg> message;
};
struct RepoOpenedOk {
    ::state::RepoId repo_id;
    ::state::RepoSpec spec;
    std::shared_ptr<::state::GitRepository> repo;
};
struct RepoOpenedErr {
    ::state::RepoId repo_id;
    ::state::RepoSpec spec;
    foundation::Error error;
};
struct BranchesLoaded {
    ::state::RepoId repo_id;
    foundation::Result<std::vector<::state::Branch>> result;
};
struct RemotesLoaded {
    ::state::RepoId repo_id;
    foundation::Result<std::vector<::state::Remote>> result;
};
struct RemoteBranchesLoaded {
    ::state::RepoId repo_id;
    foundation::Result<std::vector<::state::RemoteBranch>> result;
};
struct WorktreeStatusLoaded {
    ::state::RepoId repo_id;
    foundation::Result<std::vector<::state::FileStatus>> result;
};
struct StagedStatusLoaded {
    ::state::RepoId repo_id;
    foundation::Result<std::vector<::state::FileStatus>> result;
};
struct StatusLoaded {
    ::state::RepoId repo_id;
    foundation::Result<::state::RepoStatus> result;
};
struct HeadBranchLoaded {
    ::state::RepoId repo_id;
    foundation::Result<std::string> result;
};
struct UpstreamDivergenceLoaded {
    ::state::RepoId repo_id;
    foundation::Result<std::optional<::state::UpstreamDivergence>> result;
};
struct LogLoaded {
    ::state::RepoId repo_id;
    uint64_t seq = 0;
    ::state::HistoryMode scope;
    std::optional<::state::LogCursor> cursor;
    foundation::Result<::state::LogPage> result;
};
struct LogChunkLoaded {
    ::state::RepoId repo_id;
    uint64_t seq = 0;
    std::vector<::state::Commit> commits;
    uint64_t scanned = 0;
};
struct TagsLoaded {
    ::state::RepoId repo_id;
    foundation::Result<std::vector<::state::Tag>> result;
};
struct RemoteTagsLoaded {
    ::state::RepoId repo_id;
    foundation::Result<std::vector<::state::RemoteTag>> result;
};
struct StashesLoaded {
    ::state::RepoId repo_id;
    foundation::Result<std::vector<::state::StashEntry>> result;
};
struct ReflogLoaded {
    ::state::RepoId repo_id;
    foundation::Result<std::vector<::state::ReflogEntry>> result;
};
struct RecentCommitMessagesLoaded {
    ::state::RepoId repo_id;
    uint64_t request_rev = 0;
    foundation::Result<std::vector<::state::RecentCommitMessage>> result;
};
struct RebaseStateLoaded {
    ::state::RepoId repo_id;
    foundation::Result<::state::SequencerState> result;
};
struct InteractiveRebaseSetupLoaded {
    ::state::RepoId repo_id;
    std::string base;
    foundation::Result<std::vector<::state::InteractiveRebaseEntry>> result;
};
struct InteractiveCherryPickMessagesLoaded {
    ::state::RepoId repo_id;
    std::vector<std::string> requested_ids;
    foundation::Result<std::vector<std::pair<std::string, std::string>>> result;
};
struct MergeCommitMessageLoaded {
    ::state::RepoId repo_id;
    foundation::Result<std::optional<std::string>> result;
};
struct HoverCommitMessageLoaded {
    ::state::RepoId repo_id;
    ::state::CommitId commit_id;
    foundation::Result<std::string> result;
};
struct CommitMessagesLoaded {
    ::state::RepoId repo_id;
    std::vector<::state::CommitId> ids;
    foundation::Result<std::vector<std::string>> result;
};
struct ChangeRequestPreviewLoaded {
    ::state::RepoId repo_id;
    std::string base;
    std::string head;
    foundation::Result<::state::ChangeRequestPreview> result;
};
struct FileHistoryLoaded {
    ::state::RepoId repo_id;
    std::filesystem::path path;
    foundation::Result<::state::LogPage> result;
};
struct BlameLoaded {
    ::state::RepoId repo_id;
    std::filesystem::path path;
    ::state::BlameSource source;
    foundation::Result<std::vector<::state::BlameLine>> result;
};
struct ConflictFileLoaded {
    ::state::RepoId repo_id;
    std::filesystem::path path;
    Box<foundation::Result<std::optional<::state::ConflictFile>>> result;
    std::optional<::state::ConflictSession> conflict_session;
};
struct WorktreesLoaded {
    ::state::RepoId repo_id;
    foundation::Result<std::vector<::state::Worktree>> result;
};
struct WorktreeDirtyLoaded {
    ::state::RepoId repo_id;
    foundation::Result<std::vector<::state::WorktreeDirtySummary>> result;
};
struct RefMetadataLoaded {
    ::state::RepoId repo_id;
    foundation::Result<std::vector<std::pair<std::string, ::state::RefMetadata>>> result;
};
struct SubmodulesLoaded {
    ::state::RepoId repo_id;
    foundation::Result<std::vector<::state::Submodule>> result;
};
struct FileBrowserLoaded {
    ::state::RepoId repo_id;
    ::state::FileSource source;
    foundation::Result<std::vector<::state::FileEntry>> result;
};
struct AllFilesLoaded {
    ::state::RepoId repo_id;
    ::state::AllFilesSource source;
    foundation::Result<std::vector<::state::FileEntry>> result;
};
struct SubmoduleAddTrustChecked {
    ::state::RepoId repo_id;
    std::string url;
    std::filesystem::path path;
    std::optional<std::string> branch;
    std::optional<std::string> name;
    bool force = false;
    foundation::Result<::state::SubmoduleTrustDecision> result;
};
struct SubmoduleUpdateTrustChecked {
    ::state::RepoId repo_id;
    foundation::Result<::state::SubmoduleTrustDecision> result;
};
struct SubmoduleLoadTrustChecked {
    ::state::RepoId repo_id;
    std::filesystem::path path;
    foundation::Result<::state::SubmoduleTrustDecision> result;
};
struct CommitDetailsLoaded {
    ::state::RepoId repo_id;
    ::state::CommitId commit_id;
    foundation::Result<::state::CommitDetails> result;
};
struct CommitPushStateLoaded {
    ::state::RepoId repo_id;
    ::state::CommitId commit_id;
    foundation::Result<bool> result;
};
struct CommitRevealResolved {
    ::state::RepoId repo_id;
    ::state::CommitId reference;
    foundation::Result<::state::CommitDetails> result;
};
struct RangeFilesLoaded {
    ::state::RepoId repo_id;
    ::state::CommitId from;
    std::optional<::state::CommitId> to;
    uint64_t request = 0;
    foundation::Result<std::vector<::state::CommitFileChange>> result;
};
struct WorktreeNumstatLoaded {
    ::state::RepoId repo_id;
    ::state::CommitId from;
    uint64_t request = 0;
    foundation::Result<std::vector<::state::CommitFileChange>> result;
};
struct SquashMessagePreviewLoaded {
    ::state::RepoId repo_id;
    ::state::CommitId oldest;
    ::state::CommitId head;
    foundation::Result<std::string> result;
};
struct SquashRebaseSetupLoaded {
    ::state::RepoId repo_id;
    std::string base;
    ::state::CommitId actual_head;
    std::vector<::state::CommitId> selected_ids;
    ::state::CommitId reword_id;
    std::string message;
    uint64_t count = 0;
    foundation::Result<std::vector<::state::InteractiveRebaseEntry>> result;
};
struct RewriteRebaseSetupLoaded {
    ::state::RepoId repo_id;
    std::string base;
    ::state::CommitId actual_head;
    ::state::HistoryRewrite rewrite;
    foundation::Result<std::vector<::state::InteractiveRebaseEntry>> result;
};
struct DiffLoaded {
    ::state::RepoId repo_id;
    ::state::DiffTarget target;
    foundation::Result<::state::Diff> result;
};
struct DiffFileLoaded {
    ::state::RepoId repo_id;
    ::state::DiffTarget target;
    foundation::Result<std::optional<::state::FileDiffText>> result;
};
struct DiffPreviewTextFileLoaded {
    ::state::RepoId repo_id;
    ::state::DiffTarget target;
    ::state::DiffPreviewTextSide side;
    foundation::Result<std::optional<std::filesystem::path>> result;
};
struct SubmoduleSummaryLoaded {
    ::state::RepoId repo_id;
    ::state::DiffTarget target;
    foundation::Result<::state::SubmoduleDiffSummary> result;
};
struct InlineSubmoduleDiffLoaded {
    ::state::RepoId repo_id;
    uint64_t inline_rev = 0;
    ::state::DiffTarget target;
    foundation::Result<::state::Diff> result;
};
struct InlineSubmoduleDiffFileLoaded {
    ::state::RepoId repo_id;
    uint64_t inline_rev = 0;
    ::state::DiffTarget target;
    foundation::Result<std::optional<::state::FileDiffText>> result;
};
struct InlineSubmoduleDiffFileImageLoaded {
    ::state::RepoId repo_id;
    uint64_t inline_rev = 0;
    ::state::DiffTarget target;
    foundation::Result<std::optional<::state::FileDiffImage>> result;
};
struct DiffFileImageLoaded {
    ::state::RepoId repo_id;
    ::state::DiffTarget target;
    foundation::Result<std::optional<::state::FileDiffImage>> result;
};
struct RepoActionFinished {
    ::state::RepoId repo_id;
    ::state::RepoActionKind action;
    foundation::Result<void> result;
};
struct CommitFinished {
    ::state::RepoId repo_id;
    foundation::Result<::state::CommitOperationOutcome> result;
};
struct CommitAmendFinished {
    ::state::RepoId repo_id;
    foundation::Result<::state::CommitOperationOutcome> result;
};
struct SafePushAfterCommitFinished {
    ::state::RepoId repo_id;
    ::state::SafePushAfterCommitContext context;
    std::optional<::state::StagedGitAuth> auth;
    foundation::Result<::state::SafePushAfterCommitDecision> result;
};
struct RepoCommandFinished {
    ::state::RepoId repo_id;
    ::state::RepoCommandKind command;
    foundation::Result<::state::CommandOutput> result;
};
struct ChangeRequestCreated {
    ::state::RepoId repo_id;
    foundation::Result<::state::CreatedChangeRequest> result;
};

}

/// Every kind of `InternalMsg` in declaration order, the order of the discriminants.
#define QUILLMERE_INTERNAL_MSG_KINDS(X) \
    X(GitOperationStarted) \
    X(GitOperationEvent) \
    X(GitOperationFinished) \
    X(SessionPersistFailed) \
    X(CloneRepoProgress) \
    X(CloneRepoFinished) \
    X(RepoLoadFinished) \
    X(RepoOpenedOk) \
    X(RepoOpenedErr) \
    X(BranchesLoaded) \
    X(RemotesLoaded) \
    X(RemoteBranchesLoaded) \
    X(WorktreeStatusLoaded) \
    X(StagedStatusLoaded) \
    X(StatusLoaded) \
    X(HeadBranchLoaded) \
    X(UpstreamDivergenceLoaded) \
    X(LogLoaded) \
    X(LogChunkLoaded) \
    X(TagsLoaded) \
    X(RemoteTagsLoaded) \
    X(StashesLoaded) \
    X(ReflogLoaded) \
    X(RecentCommitMessagesLoaded) \
    X(RebaseStateLoaded) \
    X(InteractiveRebaseSetupLoaded) \
    X(InteractiveCherryPickMessagesLoaded) \
    X(MergeCommitMessageLoaded) \
    X(HoverCommitMessageLoaded) \
    X(CommitMessagesLoaded) \
    X(ChangeRequestPreviewLoaded) \
    X(FileHistoryLoaded) \
    X(BlameLoaded) \
    X(ConflictFileLoaded) \
    X(WorktreesLoaded) \
    X(WorktreeDirtyLoaded) \
    X(RefMetadataLoaded) \
    X(SubmodulesLoaded) \
    X(FileBrowserLoaded) \
    X(AllFilesLoaded) \
    X(SubmoduleAddTrustChecked) \
    X(SubmoduleUpdateTrustChecked) \
    X(SubmoduleLoadTrustChecked) \
    X(CommitDetailsLoaded) \
    X(CommitPushStateLoaded) \
    X(CommitRevealResolved) \
    X(RangeFilesLoaded) \
    X(WorktreeNumstatLoaded) \
    X(SquashMessagePreviewLoaded) \
    X(SquashRebaseSetupLoaded) \
    X(RewriteRebaseSetupLoaded) \
    X(DiffLoaded) \
    X(DiffFileLoaded) \
    X(DiffPreviewTextFileLoaded) \
    X(SubmoduleSummaryLoaded) \
    X(InlineSubmoduleDiffLoaded) \
    X(InlineSubmoduleDiffFileLoaded) \
    X(InlineSubmoduleDiffFileImageLoaded) \
    X(DiffFileImageLoaded) \
    X(RepoActionFinished) \
    X(CommitFinished) \
    X(CommitAmendFinished) \
    X(SafePushAfterCommitFinished) \
    X(RepoCommandFinished) \
    X(ChangeRequestCreated)

/// The discriminant of a `InternalMsg`, in declaration order.
enum class InternalMsgKind : uint8_t { QUILLMERE_INTERNAL_MSG_KINDS(QUILLMERE_CLOSED_ENUMERATOR) };

struct InternalMsg;

#define QUILLMERE_KIND_OF(name) QUILLMERE_CLOSED_KIND_OF(InternalMsg, InternalMsgKind, internal, name)
QUILLMERE_INTERNAL_MSG_KINDS(QUILLMERE_KIND_OF)
#undef QUILLMERE_KIND_OF

/// A job's result, sent to the worker inside `Msg::Internal`.
struct InternalMsg : ClosedValue<InternalMsg, InternalMsgKind> {
    using ClosedValue::ClosedValue;

    std::string debug_text() const;

    static void* clone_payload(Kind kind, void const* payload);
    static void destroy_payload(Kind kind, void* payload) noexcept;
};

inline constexpr size_t internal_msg_kind_count = 65;

/// The variant name of a result kind.
std::string_view internal_msg_kind_name(InternalMsgKind kind);

/// A result's name in load-trace lines; a result inside `RepoLoadFinished` shows in parentheses.
std::string internal_msg_trace_name(InternalMsg const& result);

}
