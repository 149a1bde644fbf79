// One arm per load of a commit, a file or a diff, and per setup load.

#include "state/store/effects/commit_loads.h"

#include "state/store/effects/repo_task.h"

#include <fmt/format.h>

namespace state::store::effects::repo_load {

namespace {

using foundation::Result;
using util::MissingHandle;
using util::spawn_load;

template<typename Message, typename Call, typename... Echo>
void load(TaskExecutor const& pool, RepoHandles const& handles, StoreWorkerSender sender, std::string_view task, RepoId repo_id, MissingHandle missing,
    Call call, Echo... echo)
{
    spawn_load(pool, handles, std::move(sender), task, repo_id, std::move(call),
        [repo_id, echo...](auto result) { return InternalMsg(Message { repo_id, echo..., std::move(result) }); }, missing);
}

// Opens the file under the name it had at `commit` (following renames); the given name when that cannot be told.
void open_file_at(StoreWorkerSender const& to, GitRepository& repo, RepoId repo_id, CommitId const& commit, std::filesystem::path const& path)
{
    auto resolved = repo.resolve_file_path_at_commit(path, commit);
    std::filesystem::path opened = resolved && *resolved ? **resolved : path;
    util::send_or_log(to, Msg(message::OpenFileContent { repo_id, FileSource { FileSource::Commit { commit } }, std::move(opened) }));
}

#define CASE(Kind)           \
    case EffectKind::Kind: { \
        auto& e = *effect.get_if<effect::Kind>();
#define END \
    return; \
    }

}

bool is_commit_load(EffectKind kind)
{
    switch (kind) {
    case EffectKind::LoadFileHistory:
    case EffectKind::LoadBlame:
    case EffectKind::LoadCommitDetails:
    case EffectKind::LoadCommitPushState:
    case EffectKind::LoadHoverCommitMessage:
    case EffectKind::LoadCommitMessages:
    case EffectKind::LoadChangeRequestPreview:
    case EffectKind::ResolveCommitForReveal:
    case EffectKind::LoadRangeFiles:
    case EffectKind::LoadWorktreeNumstat:
    case EffectKind::LoadDiff:
    case EffectKind::LoadDiffFile:
    case EffectKind::LoadDiffFileImage:
    case EffectKind::LoadDiffPreviewTextFile:
    case EffectKind::LoadSubmoduleSummary:
    case EffectKind::LoadSquashMessagePreview:
    case EffectKind::LoadSquashRebaseSetup:
    case EffectKind::OpenFileAtCommit:
    case EffectKind::OpenFileAtCommitParent:
        return true;
    default:
        return false;
    }
}

bool is_setup_load(EffectKind kind)
{
    return kind == EffectKind::LoadRecentCommitMessages || kind == EffectKind::LoadInteractiveRebaseSetup
        || kind == EffectKind::LoadRewriteRebaseSetup || kind == EffectKind::LoadInteractiveCherryPickMessages;
}

void schedule_commit_load(TaskExecutor const& pool, RepoHandles const& handles, SenderFor const& sender_for, Effect effect)
{
    constexpr auto Silent = MissingHandle::Silent;
    constexpr auto Answer = MissingHandle::Answer;
    switch (effect.kind()) {
    CASE(LoadFileHistory)
        load<internal::FileHistoryLoaded>(pool, handles, sender_for(e.repo_id), "load-file-history", e.repo_id, Silent,
            [path = e.path, limit = e.limit](GitRepository& repo) { return repo.log_file_page(path, limit, std::nullopt); }, e.path);
    END
    CASE(LoadBlame)
        load<internal::BlameLoaded>(pool, handles, sender_for(e.repo_id), "load-blame", e.repo_id, Silent,
            [path = e.path, source = e.source](GitRepository& repo) -> Result<std::vector<BlameLine>> {
                if (auto const* worktree = std::get_if<BlameSource::WorkingTree>(&source.value))
                    return repo.blame_worktree_file(path, worktree->area);
                auto const& revision = std::get<BlameSource::Revision>(source.value).revision;
                return repo.blame_file(path, revision ? std::optional<std::string_view>(*revision) : std::nullopt);
            },
            e.path, e.source);
    END
    CASE(LoadCommitDetails)
        load<internal::CommitDetailsLoaded>(pool, handles, sender_for(e.repo_id), "load-commit-details", e.repo_id, Silent,
            [id = e.commit_id](GitRepository& repo) { return repo.commit_details(id); }, e.commit_id);
    END
    CASE(LoadCommitPushState)
        load<internal::CommitPushStateLoaded>(pool, handles, sender_for(e.repo_id), "load-commit-push-state", e.repo_id, Silent,
            [id = e.commit_id](GitRepository& repo) { return repo.commit_is_on_any_remote(id); }, e.commit_id);
    END
    CASE(LoadHoverCommitMessage)
        load<internal::HoverCommitMessageLoaded>(pool, handles, sender_for(e.repo_id), "load-hover-commit-message", e.repo_id, Answer,
            [id = e.commit_id](GitRepository& repo) -> Result<std::string> {
                std::vector<std::string> messages = TRY(repo.commit_messages(std::span<CommitId const>(&id, 1)));
                if (messages.empty())
                    return std::unexpected(foundation::Error::backend(fmt::format("no message for commit {}", id.as_str())));
                return std::move(messages.front());
            },
            e.commit_id);
    END
    CASE(LoadCommitMessages)
        load<internal::CommitMessagesLoaded>(pool, handles, sender_for(e.repo_id), "load-commit-messages", e.repo_id, Answer,
            [ids = e.ids](GitRepository& repo) { return repo.commit_messages(ids); }, e.ids);
    END
    CASE(LoadChangeRequestPreview)
        load<internal::ChangeRequestPreviewLoaded>(pool, handles, sender_for(e.repo_id), "load-change-request-preview", e.repo_id, Answer,
            [base = e.base, head = e.head](GitRepository& repo) { return repo.change_request_preview(base, head); }, e.base, e.head);
    END
    CASE(ResolveCommitForReveal)
        load<internal::CommitRevealResolved>(pool, handles, sender_for(e.repo_id), "resolve-commit-for-reveal", e.repo_id, Silent,
            [id = e.reference](GitRepository& repo) { return repo.commit_details(id); }, e.reference);
    END
    CASE(LoadRangeFiles)
        load<internal::RangeFilesLoaded>(pool, handles, sender_for(e.repo_id), "load-range-files", e.repo_id, Silent,
            [from = e.from, to = e.to](GitRepository& repo) { return repo.diff_range_files(from, to); }, e.from, e.to, e.request);
    END
    CASE(LoadWorktreeNumstat)
        load<internal::WorktreeNumstatLoaded>(pool, handles, sender_for(e.repo_id), "load-worktree-numstat", e.repo_id, Silent,
            [from = e.from](GitRepository& repo) { return repo.diff_range_files(from, std::nullopt); }, e.from, e.request);
    END
    CASE(LoadDiff)
        load<internal::DiffLoaded>(pool, handles, sender_for(e.repo_id), "load-diff", e.repo_id, Silent,
            [target = e.target](GitRepository& repo) { return repo.diff_parsed(target); }, e.target);
    END
    CASE(LoadDiffFile)
        load<internal::DiffFileLoaded>(pool, handles, sender_for(e.repo_id), "load-diff-file", e.repo_id, Silent,
            [target = e.target](GitRepository& repo) { return repo.diff_file_text(target); }, e.target);
    END
    CASE(LoadDiffFileImage)
        load<internal::DiffFileImageLoaded>(pool, handles, sender_for(e.repo_id), "load-diff-file-image", e.repo_id, Silent,
            [target = e.target](GitRepository& repo) { return repo.diff_file_image(target); }, e.target);
    END
    CASE(LoadDiffPreviewTextFile)
        load<internal::DiffPreviewTextFileLoaded>(pool, handles, sender_for(e.repo_id), "load-diff-preview-text-file", e.repo_id, Silent,
            [target = e.target, side = e.side](GitRepository& repo) { return repo.diff_preview_text_file(target, side); }, e.target, e.side);
    END
    CASE(LoadSubmoduleSummary)
        load<internal::SubmoduleSummaryLoaded>(pool, handles, sender_for(e.repo_id), "load-submodule-summary", e.repo_id, Silent,
            [target = e.target](GitRepository& repo) { return repo.submodule_diff_summary(target); }, e.target);
    END
    CASE(LoadSquashMessagePreview)
        load<internal::SquashMessagePreviewLoaded>(pool, handles, sender_for(e.repo_id), "load-squash-message-preview", e.repo_id, Silent,
            [oldest = e.oldest, head = e.head](GitRepository& repo) { return repo.squash_message_preview(oldest, head); }, e.oldest, e.head);
    END
    CASE(LoadRecentCommitMessages)
        load<internal::RecentCommitMessagesLoaded>(pool, handles, sender_for(e.repo_id), "load-recent-commit-messages", e.repo_id, Silent,
            [limit = e.limit](GitRepository& repo) { return repo.recent_commit_messages(limit); }, e.request_rev);
    END
    CASE(LoadInteractiveRebaseSetup)
        load<internal::InteractiveRebaseSetupLoaded>(pool, handles, sender_for(e.repo_id), "load-interactive-rebase-setup", e.repo_id, Answer,
            [base = e.base](GitRepository& repo) { return repo.list_commits_for_interactive_rebase(base); }, e.base);
    END
    CASE(LoadSquashRebaseSetup)
        std::string base = e.base.to_string();
        load<internal::SquashRebaseSetupLoaded>(pool, handles, sender_for(e.repo_id), "load-squash-rebase-setup", e.repo_id, Silent,
            [base](GitRepository& repo) { return repo.list_commits_for_interactive_rebase(base); }, base, e.actual_head, e.selected_ids, e.reword_id,
            e.message, e.count);
    END
    CASE(LoadRewriteRebaseSetup)
        load<internal::RewriteRebaseSetupLoaded>(pool, handles, sender_for(e.repo_id), "load-rewrite-rebase-setup", e.repo_id, Answer,
            [base = e.base](GitRepository& repo) { return repo.list_commits_for_interactive_rebase(base); }, e.base, e.actual_head, e.rewrite);
    END
    CASE(LoadInteractiveCherryPickMessages)
        load<internal::InteractiveCherryPickMessagesLoaded>(pool, handles, sender_for(e.repo_id), "load-interactive-cherry-pick-messages",
            e.repo_id, Answer,
            [ids = e.ids](GitRepository& repo) -> Result<std::vector<std::pair<std::string, std::string>>> {
                std::vector<CommitId> requested;
                for (std::string const& id : ids)
                    requested.emplace_back(id);
                std::vector<CommitId> ordered = TRY(repo.topologically_order_commits(requested));
                std::vector<std::string> messages = TRY(repo.commit_messages(ordered));
                std::vector<std::pair<std::string, std::string>> pairs;
                for (size_t index = 0; index < std::min(ordered.size(), messages.size()); ++index)
                    pairs.emplace_back(ordered[index].to_string(), std::move(messages[index]));
                return pairs;
            },
            e.ids);
    END
    CASE(OpenFileAtCommit)
        util::spawn_repo_task(pool, handles, sender_for(e.repo_id), "open-file-at-commit", e.repo_id,
            [repo_id = e.repo_id, commit = e.commit_id, path = e.path](StoreWorkerSender const& to, GitRepository& repo) {
                open_file_at(to, repo, repo_id, commit, path);
            },
            {});
    END
    CASE(OpenFileAtCommitParent)
        util::spawn_repo_task(pool, handles, sender_for(e.repo_id), "open-file-at-commit-parent", e.repo_id,
            [repo_id = e.repo_id, commit = e.commit_id, path = e.path](StoreWorkerSender const& to, GitRepository& repo) {
                auto details = repo.commit_details(commit);
                if (!details) {
                    util::send_or_log(to,
                        Msg(message::ShowBannerError { repo_id, "Could not open the file at the parent commit: " + details.error().display_text() }));
                    return;
                }
                if (details->parent_ids.empty())
                    return; // a root commit has no parent to open
                open_file_at(to, repo, repo_id, details->parent_ids.front(), path);
            },
            {});
    END
    default:
        assert(false && "not a commit or setup load");
        return;
    }
}

#undef END
#undef CASE

void schedule_load_rebase_state(TaskExecutor const& pool, RepoHandles const& handles, StoreWorkerSender sender, RepoId repo_id,
    foundation::CancellationToken token)
{
    load<internal::RebaseStateLoaded>(pool, handles, std::move(sender), "load-rebase-state", repo_id, MissingHandle::Answer,
        [token](GitRepository& repo) { return repo.sequencer_state_cancellable(token); });
}

void schedule_load_merge_commit_message(TaskExecutor const& pool, RepoHandles const& handles, StoreWorkerSender sender, RepoId repo_id,
    foundation::CancellationToken token)
{
    load<internal::MergeCommitMessageLoaded>(pool, handles, std::move(sender), "load-merge-commit-message", repo_id, MissingHandle::Answer,
        [token](GitRepository& repo) { return repo.merge_commit_message_cancellable(token); });
}

void schedule_load_rebase_and_merge_state(TaskExecutor const& pool, RepoHandles const& handles, StoreWorkerSender sender, RepoId repo_id,
    foundation::CancellationToken token)
{
    auto send_both = [repo_id](StoreWorkerSender const& to, Result<SequencerState> rebase, Result<std::optional<std::string>> merge) {
        util::send_or_log(to, Msg(message::Internal { InternalMsg(internal::RebaseStateLoaded { repo_id, std::move(rebase) }) }));
        util::send_or_log(to, Msg(message::Internal { InternalMsg(internal::MergeCommitMessageLoaded { repo_id, std::move(merge) }) }));
    };
    util::spawn_repo_task(pool, handles, std::move(sender), "load-rebase-and-merge-state", repo_id,
        [token, repo_id](StoreWorkerSender const& to, GitRepository& repo) {
            // Each result is sent as soon as it is read, so the rebase state never waits for the merge message.
            util::send_or_log(to, Msg(message::Internal { InternalMsg(internal::RebaseStateLoaded { repo_id, repo.sequencer_state_cancellable(token) }) }));
            util::send_or_log(to,
                Msg(message::Internal { InternalMsg(internal::MergeCommitMessageLoaded { repo_id, repo.merge_commit_message_cancellable(token) }) }));
        },
        [repo_id, send_both](StoreWorkerSender const& to) {
            send_both(to, std::unexpected(util::missing_handle_error(repo_id)), std::unexpected(util::missing_handle_error(repo_id)));
        });
}

}
