// One arm per effect kind, kept in this file alone: the switch over every
// kind is costly to compile.

#include "state/store/effects/failure_answers.h"

#include "state/store/effects/load_context.h"

namespace state::store::effects {

namespace {

// Builds the command record of a tracked command from the effect's fields of the same names.
#define QUILLMERE_COMMAND_FIELD(name, ...) std::move(e.name),
#define QUILLMERE_COMMAND_ATTRIBUTED_FIELD(name, attribute, ...) std::move(e.name),
#define QUILLMERE_COMMAND_MAKER(Name, label, ...)                    \
    template<typename E>                                              \
    RepoCommandKind make_##Name([[maybe_unused]] E& e)                \
    {                                                                 \
        return RepoCommandKind(repo_command::Name { __VA_ARGS__ });   \
    }
QUILLMERE_REPO_COMMAND_RECORDS(QUILLMERE_COMMAND_MAKER, QUILLMERE_COMMAND_MAKER, QUILLMERE_COMMAND_FIELD, QUILLMERE_COMMAND_FIELD,
    QUILLMERE_COMMAND_ATTRIBUTED_FIELD)
#undef QUILLMERE_COMMAND_MAKER
#undef QUILLMERE_COMMAND_ATTRIBUTED_FIELD
#undef QUILLMERE_COMMAND_FIELD

class Answerer {
public:
    Answerer(StateLock const& state, StoreWorkerSender const& sender, foundation::Error const& error)
        : m_state(state)
        , m_sender(sender)
        , m_error(error)
    {
    }

    void answer(Effect& effect);

private:
    std::unexpected<foundation::Error> fail() const { return std::unexpected(m_error); }

    void send(InternalMsg message) const { util::send_or_log(m_sender, Msg(message::Internal { std::move(message) })); }

    void action(RepoId repo_id, RepoActionKind kind) const { send(InternalMsg(internal::RepoActionFinished { repo_id, kind, fail() })); }

    void command(RepoId repo_id, RepoCommandKind kind) const
    {
        send(InternalMsg(internal::RepoCommandFinished { repo_id, std::move(kind), fail() }));
    }

    void conflict_file(RepoId repo_id, std::filesystem::path path) const
    {
        using ConflictResult = foundation::Result<std::optional<ConflictFile>>;
        send(InternalMsg(internal::ConflictFileLoaded { repo_id, std::move(path), Box<ConflictResult>(ConflictResult(fail())), std::nullopt }));
    }

    void selected_diff(effect::LoadSelectedDiff const& e) const;
    template<typename Message>
    void inline_diff(RepoId repo_id, uint64_t inline_rev) const;

    StateLock const& m_state;
    StoreWorkerSender const& m_sender;
    foundation::Error const& m_error;
};

void Answerer::selected_diff(effect::LoadSelectedDiff const& e) const
{
    auto selected = selected_diff_target(m_state, e.repo_id);
    if (!selected)
        return;
    DiffTarget& target = selected->first;
    if (e.load_submodule_summary)
        send(InternalMsg(internal::SubmoduleSummaryLoaded { e.repo_id, target, fail() }));
    if (e.load_patch_diff)
        send(InternalMsg(internal::DiffLoaded { e.repo_id, target, fail() }));
    if (e.load_file_text)
        send(InternalMsg(internal::DiffFileLoaded { e.repo_id, target, fail() }));
    if (e.preview_text_side)
        send(InternalMsg(internal::DiffPreviewTextFileLoaded { e.repo_id, target, *e.preview_text_side, fail() }));
    if (e.load_file_image)
        send(InternalMsg(internal::DiffFileImageLoaded { e.repo_id, std::move(target), fail() }));
}

template<typename Message>
void Answerer::inline_diff(RepoId repo_id, uint64_t inline_rev) const
{
    auto selection = selected_inline_submodule_diff(m_state, repo_id);
    // A view whose revision moved on was changed after the effect was made: nothing is answered.
    if (!selection || selection->inline_rev != inline_rev)
        return;
    send(InternalMsg(Message { repo_id, inline_rev, std::move(selection->target), fail() }));
}

#define CASE(Kind)        \
    case EffectKind::Kind: { \
        [[maybe_unused]] auto& e = *effect.get_if<effect::Kind>();
#define END \
    return; \
    }
#define PLAIN(Kind, Message) CASE(Kind) send(InternalMsg(internal::Message { e.repo_id, fail() })); END
#define ACTION(Kind) CASE(Kind) action(e.repo_id, RepoActionKind::Kind); END
#define COMMAND(Kind, Command) CASE(Kind) command(e.repo_id, make_##Command(e)); END

void Answerer::answer(Effect& effect)
{
    switch (effect.kind()) {
    // Carried out whatever git's state; never answered here.
    case EffectKind::PersistSession:
    case EffectKind::PersistRecentRepo:
    case EffectKind::PersistRepoHistoryMode:
    case EffectKind::PersistRepoHistoryModesBatch:
    case EffectKind::PersistRepoHistoryAuthorFilter:
    case EffectKind::PersistRepoHistorySolo:
    case EffectKind::CancelRepoLoads:
    case EffectKind::CancelGitOperation:
    case EffectKind::AbortCloneRepo:
    // Opening a file at a commit has no result message.
    case EffectKind::OpenFileAtCommit:
    case EffectKind::OpenFileAtCommitParent:
        return;

    CASE(OpenRepo) send(InternalMsg(internal::RepoOpenedErr { e.repo_id, RepoSpec { std::move(e.path) }, m_error })); END
    CASE(CloneRepo) send(InternalMsg(internal::CloneRepoFinished { std::move(e.url), std::move(e.dest), fail() })); END

    PLAIN(LoadBranches, BranchesLoaded)
    PLAIN(LoadRemotes, RemotesLoaded)
    PLAIN(LoadRemoteBranches, RemoteBranchesLoaded)
    PLAIN(LoadHeadBranch, HeadBranchLoaded)
    PLAIN(LoadUpstreamDivergence, UpstreamDivergenceLoaded)
    PLAIN(LoadTags, TagsLoaded)
    PLAIN(LoadRemoteTags, RemoteTagsLoaded)
    PLAIN(LoadRefMetadata, RefMetadataLoaded)
    PLAIN(LoadWorktrees, WorktreesLoaded)
    PLAIN(LoadWorktreeDirty, WorktreeDirtyLoaded)
    PLAIN(LoadSubmodules, SubmodulesLoaded)
    PLAIN(LoadStashes, StashesLoaded)
    PLAIN(LoadReflog, ReflogLoaded)
    PLAIN(LoadWorktreeStatus, WorktreeStatusLoaded)
    PLAIN(LoadStagedStatus, StagedStatusLoaded)
    PLAIN(LoadStatus, StatusLoaded)
    PLAIN(LoadRebaseState, RebaseStateLoaded)
    PLAIN(LoadMergeCommitMessage, MergeCommitMessageLoaded)
    CASE(LoadRebaseAndMergeState)
        send(InternalMsg(internal::RebaseStateLoaded { e.repo_id, fail() }));
        send(InternalMsg(internal::MergeCommitMessageLoaded { e.repo_id, fail() }));
    END
    PLAIN(Commit, CommitFinished)
    PLAIN(CommitAmend, CommitAmendFinished)
    PLAIN(CreateChangeRequest, ChangeRequestCreated)
    PLAIN(CheckSubmoduleUpdateTrust, SubmoduleUpdateTrustChecked)

    CASE(LoadFileBrowser) send(InternalMsg(internal::FileBrowserLoaded { e.repo_id, std::move(e.source), fail() })); END
    CASE(LoadAllFiles) send(InternalMsg(internal::AllFilesLoaded { e.repo_id, std::move(e.source), fail() })); END
    CASE(LoadLog) send(InternalMsg(internal::LogLoaded { e.repo_id, e.seq, e.scope, std::move(e.cursor), fail() })); END
    CASE(LoadRecentCommitMessages) send(InternalMsg(internal::RecentCommitMessagesLoaded { e.repo_id, e.request_rev, fail() })); END
    CASE(LoadFileHistory) send(InternalMsg(internal::FileHistoryLoaded { e.repo_id, std::move(e.path), fail() })); END
    CASE(LoadBlame) send(InternalMsg(internal::BlameLoaded { e.repo_id, std::move(e.path), std::move(e.source), fail() })); END
    CASE(LoadCommitDetails) send(InternalMsg(internal::CommitDetailsLoaded { e.repo_id, std::move(e.commit_id), fail() })); END
    CASE(LoadCommitPushState) send(InternalMsg(internal::CommitPushStateLoaded { e.repo_id, std::move(e.commit_id), fail() })); END
    CASE(LoadHoverCommitMessage) send(InternalMsg(internal::HoverCommitMessageLoaded { e.repo_id, std::move(e.commit_id), fail() })); END
    CASE(LoadCommitMessages) send(InternalMsg(internal::CommitMessagesLoaded { e.repo_id, std::move(e.ids), fail() })); END
    CASE(LoadChangeRequestPreview)
        send(InternalMsg(internal::ChangeRequestPreviewLoaded { e.repo_id, std::move(e.base), std::move(e.head), fail() }));
    END
    CASE(ResolveCommitForReveal) send(InternalMsg(internal::CommitRevealResolved { e.repo_id, std::move(e.reference), fail() })); END
    CASE(LoadRangeFiles)
        send(InternalMsg(internal::RangeFilesLoaded { e.repo_id, std::move(e.from), std::move(e.to), e.request, fail() }));
    END
    CASE(LoadWorktreeNumstat) send(InternalMsg(internal::WorktreeNumstatLoaded { e.repo_id, std::move(e.from), e.request, fail() })); END
    CASE(LoadSquashMessagePreview)
        send(InternalMsg(internal::SquashMessagePreviewLoaded { e.repo_id, std::move(e.oldest), std::move(e.head), fail() }));
    END
    CASE(LoadSquashRebaseSetup)
        send(InternalMsg(internal::SquashRebaseSetupLoaded { e.repo_id, e.base.to_string(), std::move(e.actual_head), std::move(e.selected_ids),
            std::move(e.reword_id), std::move(e.message), e.count, fail() }));
    END
    CASE(LoadRewriteRebaseSetup)
        send(InternalMsg(internal::RewriteRebaseSetupLoaded { e.repo_id, std::move(e.base), std::move(e.actual_head), std::move(e.rewrite), fail() }));
    END
    CASE(LoadInteractiveRebaseSetup) send(InternalMsg(internal::InteractiveRebaseSetupLoaded { e.repo_id, std::move(e.base), fail() })); END
    CASE(CheckoutBranchThenLoadInteractiveRebaseSetup)
        send(InternalMsg(internal::InteractiveRebaseSetupLoaded { e.repo_id, std::move(e.base), fail() }));
    END
    CASE(LoadInteractiveCherryPickMessages)
        send(InternalMsg(internal::InteractiveCherryPickMessagesLoaded { e.repo_id, std::move(e.ids), fail() }));
    END
    CASE(LoadDiff) send(InternalMsg(internal::DiffLoaded { e.repo_id, std::move(e.target), fail() })); END
    CASE(LoadDiffFile) send(InternalMsg(internal::DiffFileLoaded { e.repo_id, std::move(e.target), fail() })); END
    CASE(LoadDiffFileImage) send(InternalMsg(internal::DiffFileImageLoaded { e.repo_id, std::move(e.target), fail() })); END
    CASE(LoadDiffPreviewTextFile)
        send(InternalMsg(internal::DiffPreviewTextFileLoaded { e.repo_id, std::move(e.target), e.side, fail() }));
    END
    CASE(LoadSubmoduleSummary) send(InternalMsg(internal::SubmoduleSummaryLoaded { e.repo_id, std::move(e.target), fail() })); END
    CASE(LoadConflictFile) conflict_file(e.repo_id, std::move(e.path)); END
    CASE(SafePushAfterCommit)
        send(InternalMsg(internal::SafePushAfterCommitFinished { e.repo_id, std::move(e.context), std::nullopt, fail() }));
    END
    CASE(CheckSubmoduleAddTrust)
        send(InternalMsg(internal::SubmoduleAddTrustChecked { e.repo_id, std::move(e.url), std::move(e.path), std::move(e.branch), std::move(e.name),
            e.force, fail() }));
    END
    CASE(CheckSubmoduleLoadTrust) send(InternalMsg(internal::SubmoduleLoadTrustChecked { e.repo_id, std::move(e.path), fail() })); END

    CASE(LoadSelectedDiff) selected_diff(e); END
    CASE(LoadInlineSubmoduleSelectedDiff) inline_diff<internal::InlineSubmoduleDiffLoaded>(e.repo_id, e.inline_rev); END
    CASE(LoadInlineSubmoduleSelectedDiffFile) inline_diff<internal::InlineSubmoduleDiffFileLoaded>(e.repo_id, e.inline_rev); END
    CASE(LoadInlineSubmoduleSelectedDiffFileImage) inline_diff<internal::InlineSubmoduleDiffFileImageLoaded>(e.repo_id, e.inline_rev); END
    CASE(LoadSelectedConflictFile)
        if (auto path = selected_conflict_file_path(m_state, e.repo_id))
            conflict_file(e.repo_id, std::move(*path));
    END

    ACTION(StagePath)
    ACTION(StagePaths)
    ACTION(UnstagePath)
    ACTION(UnstagePaths)
    ACTION(DiscardWorktreeChangesPath)
    ACTION(DiscardWorktreeChangesPaths)
    ACTION(RevertCommit)
    ACTION(CheckoutBranch)
    ACTION(CheckoutRemoteBranch)
    ACTION(CheckoutCommit)
    ACTION(CreateBranch)
    ACTION(CreateBranchAndCheckout)
    ACTION(CheckoutBranchThenRebase)
    ACTION(CheckoutBranchThenResetHard)
    ACTION(CheckoutBranchThenFastForward)
    ACTION(RenameBranch)
    ACTION(DeleteBranch)
    ACTION(ForceDeleteBranch)
    ACTION(DeleteBranches)
    ACTION(Stash)
    ACTION(ApplyStash)
    ACTION(PopStash)
    ACTION(DropStash)

    COMMAND(StageHunk, StageHunk)
    COMMAND(UnstageHunk, UnstageHunk)
    COMMAND(ApplyWorktreePatch, ApplyWorktreePatch)
    COMMAND(SaveWorktreeFile, SaveWorktreeFile)
    COMMAND(AppendGitignorePatterns, AppendGitignorePatterns)
    COMMAND(CherryPickCommit, CherryPick)
    COMMAND(SquashCommits, SquashCommits)
    COMMAND(RewordCommit, RewordCommit)
    COMMAND(Reset, Reset)
    COMMAND(PruneMergedBranches, PruneMergedBranches)
    COMMAND(MergeRef, MergeRef)
    COMMAND(MergeFastForward, MergeFastForward)
    COMMAND(MergeNoFastForward, MergeNoFastForward)
    COMMAND(SquashRef, SquashRef)
    COMMAND(MergeAbort, MergeAbort)
    COMMAND(Rebase, Rebase)
    COMMAND(RebaseContinue, RebaseContinue)
    COMMAND(RebaseAbort, RebaseAbort)
    COMMAND(InteractiveRebase, InteractiveRebase)
    COMMAND(InteractiveCherryPick, InteractiveCherryPick)
    COMMAND(FetchAll, FetchAll)
    COMMAND(Pull, Pull)
    COMMAND(PullBranch, PullBranch)
    COMMAND(Push, Push)
    COMMAND(PushAfterCommit, PushAfterCommit)
    COMMAND(ForcePush, ForcePush)
    COMMAND(ForcePushWithLease, ForcePushWithLease)
    COMMAND(PushSetUpstream, PushSetUpstream)
    COMMAND(PushBranchToRemote, PushBranchToRemote)
    COMMAND(SetUpstreamBranch, SetUpstreamBranch)
    COMMAND(UnsetUpstreamBranch, UnsetUpstreamBranch)
    COMMAND(DeleteRemoteBranch, DeleteRemoteBranch)
    COMMAND(DeleteRemoteBranches, DeleteRemoteBranches)
    COMMAND(CreateTag, CreateTag)
    COMMAND(DeleteTag, DeleteTag)
    COMMAND(PushTag, PushTag)
    COMMAND(DeleteRemoteTag, DeleteRemoteTag)
    COMMAND(PruneLocalTags, PruneLocalTags)
    COMMAND(RebuildCommitGraph, RebuildCommitGraph)
    COMMAND(AddRemote, AddRemote)
    COMMAND(RemoveRemote, RemoveRemote)
    COMMAND(SetRemoteUrl, SetRemoteUrl)
    COMMAND(CheckoutConflictSide, CheckoutConflict)
    COMMAND(CheckoutConflictBase, CheckoutConflictBase)
    COMMAND(AcceptConflictDeletion, AcceptConflictDeletion)
    COMMAND(LaunchMergetool, LaunchMergetool)
    COMMAND(AddWorktree, AddWorktree)
    COMMAND(RemoveWorktree, RemoveWorktree)
    COMMAND(ForceRemoveWorktree, ForceRemoveWorktree)
    COMMAND(AddSubmodule, AddSubmodule)
    COMMAND(UpdateSubmodules, UpdateSubmodules)
    COMMAND(LoadSubmodule, LoadSubmodule)
    COMMAND(ChangeSubmodulePointer, ChangeSubmodulePointer)
    COMMAND(RemoveSubmodule, RemoveSubmodule)
    COMMAND(ExportPatch, ExportPatch)
    COMMAND(ExportRangePatch, ExportRangePatch)
    COMMAND(ApplyPatch, ApplyPatch)
    }
}

#undef COMMAND
#undef ACTION
#undef PLAIN
#undef END
#undef CASE

}

foundation::Error git_unavailable_error(GitRuntimeState const& runtime)
{
    if (auto const* unavailable = std::get_if<foundation::process::git_executable_availability::Unavailable>(&runtime.availability))
        return foundation::Error::backend(unavailable->detail);
    return foundation::Error::backend("Git executable is unavailable.");
}

void send_failure_answers(StateLock const& state, StoreWorkerSender const& sender, Effect effect, foundation::Error const& error)
{
    Answerer(state, sender, error).answer(effect);
}

void send_unavailable_git_effect_result(StateLock const& state, StoreWorkerSender const& sender, Effect effect, GitRuntimeState const& runtime)
{
    send_failure_answers(state, sender, std::move(effect), git_unavailable_error(runtime));
}

}
