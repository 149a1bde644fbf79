#include "state/store/effects/selected_diff.h"

#include "state/store/effects/repo_task.h"

#include <shared_mutex>

namespace state::store::effects::repo_load::selected_diff {

namespace {

// Runs one piece: nothing when the selection moved on before it, no answer when it moved on during it.
template<typename Call, typename Build>
void for_selection(TaskExecutor const& pool, RepoHandles const& handles, StoreWorkerSender sender, std::string_view task, RepoId repo_id,
    SelectionGuard guard, Call call, Build build)
{
    util::spawn_repo_task(pool, handles, std::move(sender), task, repo_id,
        [guard = std::move(guard), call = std::move(call), build = std::move(build)](StoreWorkerSender const& to, GitRepository& repo) {
            if (!guard.is_current())
                return;
            InternalMsg answer = build(call(repo));
            if (guard.is_current())
                util::send_or_log(to, Msg(message::Internal { std::move(answer) }));
        },
        {});
}

}

bool SelectionGuard::is_current() const
{
    std::shared_lock guard(m_state->lock);
    for (RepoState const& repo : m_state->state.snapshot()->repos) {
        if (repo.id != m_repo_id)
            continue;
        return repo.diff.target_rev == m_stamp && repo.diff.target && *repo.diff.target == m_target;
    }
    return false;
}

void schedule_load_selected_diff(TaskExecutor const& pool, RepoHandles const& handles, StateLock state, StoreWorkerSender sender, RepoId repo_id,
    DiffTarget target, uint64_t stamp, foundation::CancellationToken cancel, Wanted wanted)
{
    auto guard = [&] { return SelectionGuard(target, state, repo_id, stamp); };
    if (wanted.submodule_summary) {
        for_selection(pool, handles, sender, "load-selected-submodule-summary", repo_id, guard(),
            [target, cancel](GitRepository& repo) { return repo.submodule_diff_summary_cancellable(target, cancel); },
            [repo_id, target](auto result) { return InternalMsg(internal::SubmoduleSummaryLoaded { repo_id, target, std::move(result) }); });
    }
    if (wanted.file_image) {
        for_selection(pool, handles, sender, "load-selected-diff-file-image", repo_id, guard(),
            [target, cancel](GitRepository& repo) { return repo.diff_file_image_cancellable(target, cancel); },
            [repo_id, target](auto result) { return InternalMsg(internal::DiffFileImageLoaded { repo_id, target, std::move(result) }); });
    }
    if (auto side = wanted.preview_text_side) {
        for_selection(pool, handles, sender, "load-selected-diff-preview-text-file", repo_id, guard(),
            [target, cancel, side = *side](GitRepository& repo) { return repo.diff_preview_text_file_cancellable(target, side, cancel); },
            [repo_id, target, side = *side](auto result) {
                return InternalMsg(internal::DiffPreviewTextFileLoaded { repo_id, target, side, std::move(result) });
            });
    }
    if (wanted.file_text) {
        for_selection(pool, handles, sender, "load-selected-diff-file", repo_id, guard(),
            [target, cancel](GitRepository& repo) { return repo.diff_file_text_cancellable(target, cancel); },
            [repo_id, target](auto result) { return InternalMsg(internal::DiffFileLoaded { repo_id, target, std::move(result) }); });
    }
    if (wanted.patch_diff) {
        for_selection(pool, handles, sender, "load-selected-diff", repo_id, guard(),
            [target, cancel](GitRepository& repo) { return repo.diff_parsed_cancellable(target, cancel); },
            [repo_id, target](auto result) { return InternalMsg(internal::DiffLoaded { repo_id, target, std::move(result) }); });
    }
}

void schedule_load_inline_submodule(TaskExecutor const& pool, std::shared_ptr<GitBackend> backend, StoreWorkerSender sender, RepoId repo_id,
    uint64_t inline_rev, std::optional<InlineSubmoduleSelection> view, EffectKind kind)
{
    // A view that changed after the effect was made has asked for its own load.
    if (!view || view->inline_rev != inline_rev)
        return;
    pool.spawn([backend = std::move(backend), sender = std::move(sender), repo_id, inline_rev, view = std::move(*view), kind] {
        // The submodule's repository lives only while its answer is built.
        InternalMsg answer = [&]() -> InternalMsg {
            auto opened = backend->open(view.submodule_path);
            DiffTarget const& target = view.target;
            switch (kind) {
            case EffectKind::LoadInlineSubmoduleSelectedDiffFile: {
                foundation::Result<std::optional<FileDiffText>> result = opened ? (*opened)->diff_file_text(target) : std::unexpected(opened.error());
                return InternalMsg(internal::InlineSubmoduleDiffFileLoaded { repo_id, inline_rev, target, std::move(result) });
            }
            case EffectKind::LoadInlineSubmoduleSelectedDiffFileImage: {
                foundation::Result<std::optional<FileDiffImage>> result = opened ? (*opened)->diff_file_image(target) : std::unexpected(opened.error());
                return InternalMsg(internal::InlineSubmoduleDiffFileImageLoaded { repo_id, inline_rev, target, std::move(result) });
            }
            default: {
                foundation::Result<Diff> result = opened ? (*opened)->diff_parsed(target) : std::unexpected(opened.error());
                return InternalMsg(internal::InlineSubmoduleDiffLoaded { repo_id, inline_rev, target, std::move(result) });
            }
            }
        }();
        util::send_or_log(sender, Msg(message::Internal { std::move(answer) }));
    });
}

}
