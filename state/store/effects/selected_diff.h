#pragma once

// The loads of whatever diff a repository has selected. Each wanted piece
// is its own job, guarded by the selection it was queued for: a piece whose
// selection changed before it ran is not loaded, and one whose selection
// changed while it ran is not answered. The inline submodule view's loads
// open the submodule's repository themselves.

#include "state/store/effects/load_context.h"

namespace state::store::effects::repo_load::selected_diff {

/// What was selected when a job was queued; asked again before the work and before the answer.
class SelectionGuard {
public:
    SelectionGuard(DiffTarget target, StateLock state, RepoId repo_id, uint64_t stamp)
        : m_target(std::move(target))
        , m_state(std::move(state))
        , m_repo_id(repo_id)
        , m_stamp(stamp)
    {
    }

    /// True while the repository still has this selection, unchanged since the job was queued.
    bool is_current() const;

private:
    DiffTarget m_target;
    StateLock m_state;
    RepoId m_repo_id;
    uint64_t m_stamp;
};

struct Wanted {
    bool patch_diff = false;
    bool file_text = false;
    std::optional<DiffPreviewTextSide> preview_text_side;
    bool submodule_summary = false;
    bool file_image = false;
};

void schedule_load_selected_diff(TaskExecutor const& pool, RepoHandles const& handles, StateLock state, StoreWorkerSender sender, RepoId repo_id,
    DiffTarget target, uint64_t stamp, foundation::CancellationToken cancel, Wanted wanted);

/// The inline submodule view's diff, file texts or images; `kind` names the effect.
void schedule_load_inline_submodule(TaskExecutor const& pool, std::shared_ptr<GitBackend> backend, StoreWorkerSender sender, RepoId repo_id,
    uint64_t inline_rev, std::optional<InlineSubmoduleSelection> view, EffectKind kind);

}
