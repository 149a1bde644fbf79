// One file's blame and its history. A repository holds one of each; a new
// request replaces the old one, and a result is recognised as the current
// one's by its path (and, for the blame, its source).

#include "state/reducer/handlers.h"
#include "state/reducer/steps.h"

namespace state::reducer::history {

void load_file_history(EffectList& effects, OpenRepos& repos, RepoId repo_id, Path path, uint64_t limit)
{
    RepoState* repo = find_repo(repos, repo_id);
    if (!repo)
        return;
    repo->history.file_history_path = path;
    repo->history.file_history = Loadable<Shared<LogPage>>::loading();
    effects.push_back(Effect(effect::LoadFileHistory { repo_id, std::move(path), limit }));
}

void file_history_loaded(EffectList&, OpenRepos& repos, RepoId repo_id, Path path, foundation::Result<LogPage> result)
{
    RepoState* repo = find_repo(repos, repo_id);
    if (!repo || !repo->history.file_history_path || !same_path(*repo->history.file_history_path, path))
        return;
    if (result) {
        repo->history.file_history = Loadable<Shared<LogPage>>::ready(make_shared_value(std::move(*result)));
        return;
    }
    std::string text = result.error().display_text();
    push_diagnostic(*repo, text);
    repo->history.file_history = Loadable<Shared<LogPage>>::failed(std::move(text));
}

void load_blame(EffectList& effects, OpenRepos& repos, RepoId repo_id, Path path, BlameSource source)
{
    RepoState* repo = find_repo(repos, repo_id);
    if (!repo)
        return;
    auto& history = repo->history;
    bool repeat = history.blame_path && same_path(*history.blame_path, path) && history.blame_source == source;
    if (repeat) {
        if (history.blame.is_loading())
            return;
        // The lines stay shown while the same blame reloads.
        if (auto const* lines = history.blame.value(); lines && !history.blame_while_loading)
            history.blame_while_loading = *lines;
    } else {
        history.blame_while_loading.reset();
    }
    history.blame_path = path;
    history.blame_source = source;
    history.blame = Loadable<Shared<std::vector<BlameLine>>>::loading();
    effects.push_back(Effect(effect::LoadBlame { repo_id, std::move(path), std::move(source) }));
}

void blame_loaded(EffectList&, OpenRepos& repos, RepoId repo_id, Path path, BlameSource source, foundation::Result<std::vector<BlameLine>> result)
{
    RepoState* repo = find_repo(repos, repo_id);
    if (!repo)
        return;
    auto& history = repo->history;
    if (!history.blame_path || !same_path(*history.blame_path, path) || history.blame_source != source)
        return;
    std::optional<Shared<std::vector<BlameLine>>> kept = std::exchange(history.blame_while_loading, std::nullopt);
    if (!result) {
        std::string text = result.error().display_text();
        push_diagnostic(*repo, text);
        history.blame = Loadable<Shared<std::vector<BlameLine>>>::failed(std::move(text));
        return;
    }
    // The very same shared lines when nothing changed, so that views comparing by identity do no work.
    if (kept && *kept && **kept == *result) {
        history.blame = Loadable<Shared<std::vector<BlameLine>>>::ready(std::move(*kept));
        return;
    }
    history.blame = Loadable<Shared<std::vector<BlameLine>>>::ready(make_shared_value(std::move(*result)));
}

}
