// The text forms of the job results; copying and releasing them by kind.

#include "state/msg/internal_msg.h"

#include "state/msg/debug_text.h"

#include <fmt/format.h>

#include <utility>

namespace state {

namespace {

std::string debug_text(internal::GitOperationStarted const& value)
{
    return fmt::format("GitOperationStarted {{ repo_id: {}, operation_id: {}, label: {}, context: {} }}", dbg(value.repo_id), dbg(value.operation_id), dbg(value.label), dbg(value.context));
}

std::string debug_text(internal::GitOperationEvent const& value)
{
    return fmt::format("GitOperationEvent {{ repo_id: {}, operation_id: {}, event: {} }}", dbg(value.repo_id), dbg(value.operation_id), dbg(value.event));
}

std::string debug_text(internal::GitOperationFinished const& value)
{
    return fmt::format("GitOperationFinished {{ repo_id: {}, operation_id: {}, outer_outcome: {}, duration: {}, message: {} }}", dbg(value.repo_id), dbg(value.operation_id), dbg(value.outer_outcome), dbg(value.duration), dbg(value.message));
}

std::string debug_text(internal::SessionPersistFailed const& value)
{
    return fmt::format("SessionPersistFailed {{ repo_id: {}, action: {}, error: {} }}", dbg(value.repo_id), dbg(value.action), dbg(value.error));
}

std::string debug_text(internal::CloneRepoProgress const& value)
{
    return fmt::format("CloneRepoProgress {{ dest: {}, line: {} }}", dbg(value.dest), dbg(value.line));
}

std::string debug_text(internal::CloneRepoFinished const& value)
{
    return fmt::format("CloneRepoFinished {{ url: {}, dest: {}, result_ok: {} }}", dbg(value.url), dbg(value.dest), dbg(value.result.has_value()));
}

std::string debug_text(internal::RepoLoadFinished const& value)
{
    return fmt::format("RepoLoadFinished {{ repo_id: {}, load_epoch: {}, message: {} }}", dbg(value.repo_id), dbg(value.load_epoch), dbg(value.message));
}

std::string debug_text(internal::RepoOpenedOk const& value)
{
    return fmt::format("RepoOpenedOk {{ repo_id: {}, spec: {}, .. }}", dbg(value.repo_id), dbg(value.spec));
}

std::string debug_text(internal::RepoOpenedErr const& value)
{
    return fmt::format("RepoOpenedErr {{ repo_id: {}, spec: {}, error: {} }}", dbg(value.repo_id), dbg(value.spec), dbg(value.error));
}

std::string debug_text(internal::BranchesLoaded const& value)
{
    return fmt::format("BranchesLoaded {{ repo_id: {}, result: {} }}", dbg(value.repo_id), dbg(value.result));
}

std::string debug_text(internal::RemotesLoaded const& value)
{
    return fmt::format("RemotesLoaded {{ repo_id: {}, result: {} }}", dbg(value.repo_id), dbg(value.result));
}

std::string debug_text(internal::RemoteBranchesLoaded const& value)
{
    return fmt::format("RemoteBranchesLoaded {{ repo_id: {}, result: {} }}", dbg(value.repo_id), dbg(value.result));
}

std::string debug_text(internal::WorktreeStatusLoaded const& value)
{
    return fmt::format("WorktreeStatusLoaded {{ repo_id: {}, result: {} }}", dbg(value.repo_id), dbg(value.result));
}

std::string debug_text(internal::StagedStatusLoaded const& value)
{
    return fmt::format("StagedStatusLoaded {{ repo_id: {}, result: {} }}", dbg(value.repo_id), dbg(value.result));
}

std::string debug_text(internal::StatusLoaded const& value)
{
    return fmt::format("StatusLoaded {{ repo_id: {}, result: {} }}", dbg(value.repo_id), dbg(value.result));
}

std::string debug_text(internal::HeadBranchLoaded const& value)
{
    return fmt::format("HeadBranchLoaded {{ repo_id: {}, result: {} }}", dbg(value.repo_id), dbg(value.result));
}

std::string debug_text(internal::UpstreamDivergenceLoaded const& value)
{
    return fmt::format("UpstreamDivergenceLoaded {{ repo_id: {}, result: {} }}", dbg(value.repo_id), dbg(value.result));
}

std::string debug_text(internal::LogLoaded const& value)
{
    return fmt::format("LogLoaded {{ repo_id: {}, seq: {}, scope: {}, cursor: {}, result: {} }}", dbg(value.repo_id), dbg(value.seq), dbg(value.scope), dbg(value.cursor), dbg(value.result));
}

std::string debug_text(internal::LogChunkLoaded const& value)
{
    return fmt::format("LogChunkLoaded {{ repo_id: {}, seq: {}, commits_len: {}, scanned: {} }}", dbg(value.repo_id), dbg(value.seq), dbg(uint64_t(value.commits.size())), dbg(value.scanned));
}

std::string debug_text(internal::TagsLoaded const& value)
{
    return fmt::format("TagsLoaded {{ repo_id: {}, result: {} }}", dbg(value.repo_id), dbg(value.result));
}

std::string debug_text(internal::RemoteTagsLoaded const& value)
{
    return fmt::format("RemoteTagsLoaded {{ repo_id: {}, result: {} }}", dbg(value.repo_id), dbg(value.result));
}

std::string debug_text(internal::StashesLoaded const& value)
{
    return fmt::format("StashesLoaded {{ repo_id: {}, result: {} }}", dbg(value.repo_id), dbg(value.result));
}

std::string debug_text(internal::ReflogLoaded const& value)
{
    return fmt::format("ReflogLoaded {{ repo_id: {}, result: {} }}", dbg(value.repo_id), dbg(value.result));
}

std::string debug_text(internal::RecentCommitMessagesLoaded const& value)
{
    return fmt::format("RecentCommitMessagesLoaded {{ repo_id: {}, request_rev: {}, result: {} }}", dbg(value.repo_id), dbg(value.request_rev), dbg(value.result));
}

std::string debug_text(internal::RebaseStateLoaded const& value)
{
    return fmt::format("RebaseStateLoaded {{ repo_id: {}, result: {} }}", dbg(value.repo_id), dbg(value.result));
}

std::string debug_text(internal::InteractiveRebaseSetupLoaded const& value)
{
    return fmt::format("InteractiveRebaseSetupLoaded {{ repo_id: {}, base: {}, result_ok: {} }}", dbg(value.repo_id), dbg(value.base), dbg(value.result.has_value()));
}

std::string debug_text(internal::InteractiveCherryPickMessagesLoaded const& value)
{
    return fmt::format("InteractiveCherryPickMessagesLoaded {{ repo_id: {}, requested_ids_len: {}, result_ok: {} }}", dbg(value.repo_id), dbg(uint64_t(value.requested_ids.size())), dbg(value.result.has_value()));
}

std::string debug_text(internal::MergeCommitMessageLoaded const& value)
{
    return fmt::format("MergeCommitMessageLoaded {{ repo_id: {}, result: {} }}", dbg(value.repo_id), dbg(value.result));
}

std::string debug_text(internal::HoverCommitMessageLoaded const& value)
{
    return fmt::format("HoverCommitMessageLoaded {{ repo_id: {}, commit_id: {}, result: {} }}", dbg(value.repo_id), dbg(value.commit_id), dbg(value.result));
}

std::string debug_text(internal::CommitMessagesLoaded const& value)
{
    return fmt::format("CommitMessagesLoaded {{ repo_id: {}, ids: {}, result: {} }}", dbg(value.repo_id), dbg(value.ids), std::string("<opaque>"));
}

std::string debug_text(internal::ChangeRequestPreviewLoaded const& value)
{
    return fmt::format("ChangeRequestPreviewLoaded {{ repo_id: {}, base: {}, head: {}, result_ok: {} }}", dbg(value.repo_id), dbg(value.base), dbg(value.head), dbg(value.result.has_value()));
}

std::string debug_text(internal::FileHistoryLoaded const& value)
{
    return fmt::format("FileHistoryLoaded {{ repo_id: {}, path: {}, result: {} }}", dbg(value.repo_id), dbg(value.path), dbg(value.result));
}

std::string debug_text(internal::BlameLoaded const& value)
{
    return fmt::format("BlameLoaded {{ repo_id: {}, path: {}, source: {}, result: {} }}", dbg(value.repo_id), dbg(value.path), dbg(value.source), dbg(value.result));
}

std::string debug_text(internal::ConflictFileLoaded const& value)
{
    return fmt::format("ConflictFileLoaded {{ repo_id: {}, path: {}, result: {}, conflict_session: {} }}", dbg(value.repo_id), dbg(value.path), dbg(value.result), dbg(value.conflict_session));
}

std::string debug_text(internal::WorktreesLoaded const& value)
{
    return fmt::format("WorktreesLoaded {{ repo_id: {}, result: {} }}", dbg(value.repo_id), dbg(value.result));
}

std::string debug_text(internal::WorktreeDirtyLoaded const& value)
{
    return fmt::format("WorktreeDirtyLoaded {{ repo_id: {}, result: {} }}", dbg(value.repo_id), dbg(value.result));
}

std::string debug_text(internal::RefMetadataLoaded const& value)
{
    return fmt::format("RefMetadataLoaded {{ repo_id: {}, result: {} }}", dbg(value.repo_id), dbg(value.result));
}

std::string debug_text(internal::SubmodulesLoaded const& value)
{
    return fmt::format("SubmodulesLoaded {{ repo_id: {}, result: {} }}", dbg(value.repo_id), dbg(value.result));
}

std::string debug_text(internal::FileBrowserLoaded const& value)
{
    return fmt::format("FileBrowserLoaded {{ repo_id: {}, source: {}, result: {} }}", dbg(value.repo_id), dbg(value.source), dbg(value.result));
}

std::string debug_text(internal::AllFilesLoaded const& value)
{
    return fmt::format("AllFilesLoaded {{ repo_id: {}, source: {}, result: {} }}", dbg(value.repo_id), dbg(value.source), dbg(value.result));
}

std::string debug_text(internal::SubmoduleAddTrustChecked const& value)
{
    return fmt::format("SubmoduleAddTrustChecked {{ repo_id: {}, url: {}, path: {}, branch: {}, name: {}, force: {}, result: {} }}", dbg(value.repo_id), dbg(value.url), dbg(value.path), dbg(value.branch), dbg(value.name), dbg(value.force), dbg(value.result));
}

std::string debug_text(internal::SubmoduleUpdateTrustChecked const& value)
{
    return fmt::format("SubmoduleUpdateTrustChecked {{ repo_id: {}, result: {} }}", dbg(value.repo_id), dbg(value.result));
}

std::string debug_text(internal::SubmoduleLoadTrustChecked const& value)
{
    return fmt::format("SubmoduleLoadTrustChecked {{ repo_id: {}, path: {}, result: {} }}", dbg(value.repo_id), dbg(value.path), dbg(value.result));
}

std::string debug_text(internal::CommitDetailsLoaded const& value)
{
    return fmt::format("CommitDetailsLoaded {{ repo_id: {}, commit_id: {}, result: {} }}", dbg(value.repo_id), dbg(value.commit_id), dbg(value.result));
}

std::string debug_text(internal::CommitPushStateLoaded const& value)
{
    return fmt::format("CommitPushStateLoaded {{ repo_id: {}, commit_id: {}, result: {} }}", dbg(value.repo_id), dbg(value.commit_id), dbg(value.result));
}

std::string debug_text(internal::CommitRevealResolved const& value)
{
    return fmt::format("CommitRevealResolved {{ repo_id: {}, reference: {}, result: {} }}", dbg(value.repo_id), dbg(value.reference), dbg(value.result));
}

std::string debug_text(internal::RangeFilesLoaded const& value)
{
    return fmt::format("RangeFilesLoaded {{ repo_id: {}, from: {}, to: {}, request: {}, result: {} }}", dbg(value.repo_id), dbg(value.from), dbg(value.to), dbg(value.request), dbg(value.result));
}

std::string debug_text(internal::WorktreeNumstatLoaded const& value)
{
    return fmt::format("WorktreeNumstatLoaded {{ repo_id: {}, from: {}, request: {}, result: {} }}", dbg(value.repo_id), dbg(value.from), dbg(value.request), dbg(value.result));
}

std::string debug_text(internal::SquashMessagePreviewLoaded const& value)
{
    return fmt::format("SquashMessagePreviewLoaded {{ repo_id: {}, oldest: {}, head: {}, result: {} }}", dbg(value.repo_id), dbg(value.oldest), dbg(value.head), dbg(value.result));
}

std::string debug_text(internal::SquashRebaseSetupLoaded const& value)
{
    return fmt::format("SquashRebaseSetupLoaded {{ repo_id: {}, base: {}, actual_head: {}, selected_ids: {}, reword_id: {}, count: {}, result: {} }}", dbg(value.repo_id), dbg(value.base), dbg(value.actual_head), dbg(value.selected_ids), dbg(value.reword_id), dbg(value.count), std::string("<opaque>"));
}

std::string debug_text(internal::RewriteRebaseSetupLoaded const& value)
{
    return fmt::format("RewriteRebaseSetupLoaded {{ repo_id: {}, base: {}, actual_head: {}, rewrite: {}, result: {} }}", dbg(value.repo_id), dbg(value.base), dbg(value.actual_head), dbg(value.rewrite), std::string("<opaque>"));
}

std::string debug_text(internal::DiffLoaded const& value)
{
    return fmt::format("DiffLoaded {{ repo_id: {}, target: {}, result: {} }}", dbg(value.repo_id), dbg(value.target), dbg(value.result));
}

std::string debug_text(internal::DiffFileLoaded const& value)
{
    return fmt::format("DiffFileLoaded {{ repo_id: {}, target: {}, result: {} }}", dbg(value.repo_id), dbg(value.target), dbg(value.result));
}

std::string debug_text(internal::DiffPreviewTextFileLoaded const& value)
{
    return fmt::format("DiffPreviewTextFileLoaded {{ repo_id: {}, target: {}, side: {}, result: {} }}", dbg(value.repo_id), dbg(value.target), dbg(value.side), dbg(value.result));
}

std::string debug_text(internal::SubmoduleSummaryLoaded const& value)
{
    return fmt::format("SubmoduleSummaryLoaded {{ repo_id: {}, target: {}, result: {} }}", dbg(value.repo_id), dbg(value.target), dbg(value.result));
}

std::string debug_text(internal::InlineSubmoduleDiffLoaded const& value)
{
    return fmt::format("InlineSubmoduleDiffLoaded {{ repo_id: {}, inline_rev: {}, target: {}, result: {} }}", dbg(value.repo_id), dbg(value.inline_rev), dbg(value.target), dbg(value.result));
}

std::string debug_text(internal::InlineSubmoduleDiffFileLoaded const& value)
{
    return fmt::format("InlineSubmoduleDiffFileLoaded {{ repo_id: {}, inline_rev: {}, target: {}, result: {} }}", dbg(value.repo_id), dbg(value.inline_rev), dbg(value.target), dbg(value.result));
}

std::string debug_text(internal::InlineSubmoduleDiffFileImageLoaded const& value)
{
    return fmt::format("InlineSubmoduleDiffFileImageLoaded {{ repo_id: {}, inline_rev: {}, target: {}, result: {} }}", dbg(value.repo_id), dbg(value.inline_rev), dbg(value.target), dbg(value.result));
}

std::string debug_text(internal::DiffFileImageLoaded const& value)
{
    return fmt::format("DiffFileImageLoaded {{ repo_id: {}, target: {}, result: {} }}", dbg(value.repo_id), dbg(value.target), dbg(value.result));
}

std::string debug_text(internal::RepoActionFinished const& value)
{
    return fmt::format("RepoActionFinished {{ repo_id: {}, action: {}, result: {} }}", dbg(value.repo_id), dbg(value.action), dbg(value.result));
}

std::string debug_text(internal::CommitFinished const& value)
{
    return fmt::format("CommitFinished {{ repo_id: {}, result: {} }}", dbg(value.repo_id), dbg(value.result));
}

std::string debug_text(internal::CommitAmendFinished const& value)
{
    return fmt::format("CommitAmendFinished {{ repo_id: {}, result: {} }}", dbg(value.repo_id), dbg(value.result));
}

std::string debug_text(internal::SafePushAfterCommitFinished const& value)
{
    return fmt::format("SafePushAfterCommitFinished {{ repo_id: {}, context: {}, auth: {}, result: {} }}", dbg(value.repo_id), dbg(value.context), dbg(value.auth), dbg(value.result));
}

std::string debug_text(internal::RepoCommandFinished const& value)
{
    return fmt::format("RepoCommandFinished {{ repo_id: {}, command: {}, result: {} }}", dbg(value.repo_id), dbg(value.command), dbg(value.result));
}

std::string debug_text(internal::ChangeRequestCreated const& value)
{
    return fmt::format("ChangeRequestCreated {{ repo_id: {}, result_ok: {} }}", dbg(value.repo_id), dbg(value.result.has_value()));
}

}

std::string_view internal_msg_kind_name(InternalMsgKind kind)
{
#define QUILLMERE_KIND_NAME(name) #name,
    static constexpr std::string_view names[] = { QUILLMERE_INTERNAL_MSG_KINDS(QUILLMERE_KIND_NAME) };
#undef QUILLMERE_KIND_NAME
    return names[static_cast<size_t>(kind)];
}


std::string internal_msg_trace_name(InternalMsg const& result)
{
    if (auto const* wrapped = result.get_if<internal::RepoLoadFinished>())
        return "RepoLoadFinished(" + internal_msg_trace_name(*wrapped->message) + ")";
    return std::string(internal_msg_kind_name(result.kind()));
}

#define QUILLMERE_CLONE_CASE(name) QUILLMERE_CLOSED_CLONE_CASE(internal, name)
#define QUILLMERE_DESTROY_CASE(name) QUILLMERE_CLOSED_DESTROY_CASE(internal, name)
#define QUILLMERE_DEBUG_CASE(name) \
    case Kind::name:               \
        return state::debug_text(*static_cast<internal::name const*>(payload()));

void* InternalMsg::clone_payload(Kind kind, void const* payload)
{
    switch (kind) {
        QUILLMERE_INTERNAL_MSG_KINDS(QUILLMERE_CLONE_CASE)
    }
    std::unreachable();
}

void InternalMsg::destroy_payload(Kind kind, void* payload) noexcept
{
    switch (kind) {
        QUILLMERE_INTERNAL_MSG_KINDS(QUILLMERE_DESTROY_CASE)
    }
}

std::string InternalMsg::debug_text() const
{
    switch (kind()) {
        QUILLMERE_INTERNAL_MSG_KINDS(QUILLMERE_DEBUG_CASE)
    }
    std::unreachable();
}

}
