// The diff pane showing a single file: as content in the file viewer, or in
// the in-pane editor, which remembers where the user came from so that
// leaving it goes back there.

#include "state/reducer/diff_pane.h"
#include "state/reducer/steps.h"

namespace state::reducer::diff_pane {

namespace {

std::optional<DiffTarget> content_target(FileSource const& source, Path const& path)
{
    if (std::holds_alternative<foundation::file_source::WorkingDirectory>(source.value))
        return unstaged_target(path);
    if (auto const* commit = std::get_if<foundation::file_source::Commit>(&source.value))
        return DiffTarget { DiffTarget::Commit { commit->commit_id, path } };
    // Files read from a branch are shown by the viewer itself.
    return std::nullopt;
}

}

void open_file_content(EffectList& effects, AppState& state, RepoId repo_id, FileSource source, Path path)
{
    std::optional<DiffTarget> target = content_target(source, path);
    if (!target)
        return;
    if (RepoState* repo = find_repo(state.repos, repo_id))
        repo->view_history.record(ViewHistoryEntry { std::move(source), std::move(path) });
    show_target(state.repos, repo_id, std::move(*target), DiffDisplayMode::Content, effects);
}

void open_file_editor(EffectList& effects, OpenRepos& repos, RepoId repo_id, Path path)
{
    RepoState* repo = find_repo(repos, repo_id);
    std::optional<DiffEditReturn> return_point;
    if (repo) {
        // The way back is taken on the first way into the editor only.
        if (repo->diff.editor_mode)
            return_point = repo->diff.edit_return;
        else if (repo->diff.target)
            return_point = DiffEditReturn { *repo->diff.target, repo->diff.content_mode };
        repo->view_history.record(ViewHistoryEntry { FileSource { foundation::file_source::WorkingDirectory {} }, path });
    }
    show_target(repos, repo_id, unstaged_target(std::move(path)), DiffDisplayMode::Editor, effects);
    if (repo)
        repo->diff.edit_return = std::move(return_point);
}

void exit_diff_edit_mode(EffectList& effects, OpenRepos& repos, RepoId repo_id)
{
    RepoState* repo = find_repo(repos, repo_id);
    if (!repo || !repo->diff.editor_mode)
        return;
    std::optional<DiffEditReturn> return_point = std::exchange(repo->diff.edit_return, std::nullopt);
    if (return_point) {
        if (return_point->content_mode) {
            seek_view_history(repos, repo_id, return_point->target);
            show_target(repos, repo_id, std::move(return_point->target), DiffDisplayMode::Content, effects);
        } else {
            show_target(repos, repo_id, std::move(return_point->target), DiffDisplayMode::Diff, effects);
        }
        return;
    }
    if (repo->diff.target) {
        // Nothing to go back to: the edited file stays shown, as content.
        DiffTarget target = *repo->diff.target;
        seek_view_history(repos, repo_id, target);
        show_target(repos, repo_id, std::move(target), DiffDisplayMode::Content, effects);
        return;
    }
    repo->diff.content_mode = true;
    repo->diff.editor_mode = false;
    ++repo->diff.rev;
}

}
