// The sidebar's Files tab: a repository's files read from the working
// directory, a branch or a commit, with expandable folders and a search;
// browsing the repository at a commit and back; and the flat listing of all
// files the details pane asks for. One listing load runs at a time; a
// request that comes while it runs is answered by one more load afterwards.

#include "state/reducer/diff_pane.h"
#include "state/reducer/steps.h"

#include <algorithm>

namespace state::reducer::file_browser {

namespace {

constexpr size_t browsed_commits_limit = 32;

bool search_is_filtering(std::string_view search)
{
    return std::any_of(search.begin(), search.end(), [](char c) { return c != '\n' && !std::isspace(static_cast<unsigned char>(c)); });
}

void request_listing(RepoState& repo, EffectList& effects)
{
    if (repo.loads.request(load_bits::file_browser))
        effects.push_back(Effect(effect::LoadFileBrowser { repo.id, repo.file_browser.source }));
}

/// The path of the file the diff pane shows as content, if any.
std::optional<Path> open_content_path(OpenRepos& repos, RepoId repo_id)
{
    RepoState* repo = find_repo(repos, repo_id);
    if (!repo || !repo->diff.content_mode || !repo->diff.target)
        return std::nullopt;
    auto const& target = repo->diff.target->value;
    if (std::holds_alternative<DiffTarget::WorkingTree>(target) || std::holds_alternative<DiffTarget::Commit>(target))
        return repo->diff.target->path();
    return std::nullopt;
}

/// Reopens the file shown as content at the new source, only when the source change started a listing load.
void reopen_file(AppState& state, RepoId repo_id, FileSource const& source, std::optional<Path> path, EffectList& effects)
{
    bool listing_requested = false;
    for (auto const& effect : effects)
        listing_requested = listing_requested || effect.get_if<effect::LoadFileBrowser>() != nullptr;
    if (path && listing_requested)
        diff_pane::open_file_content(effects, state, repo_id, source, std::move(*path));
}

bool lies_within(Path const& path, Path const& folder)
{
    auto p = path.begin();
    for (auto const& part : folder) {
        if (part.empty())
            continue;
        while (p != path.end() && p->empty())
            ++p;
        if (p == path.end() || *p != part)
            return false;
        ++p;
    }
    return true;
}

}

void load_file_browser(EffectList& effects, OpenRepos& repos, RepoId repo_id, FileSource source)
{
    RepoState* repo = find_repo(repos, repo_id);
    if (!repo || !repo->open_state.is_ready())
        return;
    auto& browser = repo->file_browser;
    bool same_source = browser.source == source;
    browser.source = std::move(source);
    // The same listing stays on screen while it reloads.
    if (!same_source || !browser.entries.is_ready())
        browser.entries = Loadable<Shared<std::vector<FileEntry>>>::loading();
    ++browser.rev;
    request_listing(*repo, effects);
}

void set_file_browser_source(EffectList& effects, OpenRepos& repos, RepoId repo_id, FileSource source)
{
    RepoState* repo = find_repo(repos, repo_id);
    if (!repo || repo->file_browser.source == source)
        return;
    auto& browser = repo->file_browser;
    browser.source = std::move(source);
    browser.entries = {};
    browser.expanded.clear();
    browser.search.clear();
    browser.stale = false;
    ++browser.rev;
    request_listing(*repo, effects);
}

void file_browser_loaded(EffectList& effects, OpenRepos& repos, RepoId repo_id, FileSource source, foundation::Result<std::vector<FileEntry>> result)
{
    RepoState* repo = find_repo(repos, repo_id);
    if (!repo)
        return;
    bool again = repo->loads.finish(load_bits::file_browser);
    auto& browser = repo->file_browser;
    if (source == browser.source) {
        if (result) {
            browser.entries = Loadable<Shared<std::vector<FileEntry>>>::ready(make_shared_value(std::move(*result)));
        } else {
            std::string text = result.error().display_text();
            push_diagnostic(*repo, text);
            browser.entries = Loadable<Shared<std::vector<FileEntry>>>::failed(std::move(text));
        }
        browser.stale = false;
        ++browser.rev;
    }
    if (again)
        effects.push_back(Effect(effect::LoadFileBrowser { repo_id, browser.source }));
}

void toggle_file_browser_dir(EffectList&, OpenRepos& repos, RepoId repo_id, Path path)
{
    RepoState* repo = find_repo(repos, repo_id);
    if (!repo || search_is_filtering(repo->file_browser.search))
        return;
    auto& expanded = repo->file_browser.expanded;
    if (!expanded.erase(path))
        expanded.insert(std::move(path));
    ++repo->file_browser.rev;
}

void set_file_browser_dir_expanded_recursive(EffectList&, OpenRepos& repos, RepoId repo_id, Path path, bool expanded)
{
    RepoState* repo = find_repo(repos, repo_id);
    if (path.empty() || !repo || search_is_filtering(repo->file_browser.search))
        return;
    auto& browser = repo->file_browser;
    auto const* entries = browser.entries.value();
    if (!entries || !*entries)
        return;
    bool changed = false;
    for (auto const& entry : **entries) {
        if (entry.kind != foundation::FileEntryKind::Directory || !lies_within(entry.path, path))
            continue;
        changed |= expanded ? browser.expanded.insert(entry.path).second : browser.expanded.erase(entry.path) > 0;
    }
    if (changed)
        ++browser.rev;
}

void set_file_browser_search(EffectList&, OpenRepos& repos, RepoId repo_id, std::string query)
{
    RepoState* repo = find_repo(repos, repo_id);
    if (!repo || repo->file_browser.search == query)
        return;
    repo->file_browser.search = std::move(query);
    ++repo->file_browser.rev;
}

void reveal_file_browser_path(EffectList&, OpenRepos& repos, RepoId repo_id, Path path)
{
    RepoState* repo = find_repo(repos, repo_id);
    if (!repo)
        return;
    auto& browser = repo->file_browser;
    for (Path folder = path.parent_path(); !folder.empty() && folder != folder.root_path(); folder = folder.parent_path())
        browser.expanded.insert(folder);
    browser.search.clear();
    ++browser.rev;
}

void load_all_files(EffectList& effects, OpenRepos& repos, RepoId repo_id, AllFilesSource source)
{
    RepoState* repo = find_repo(repos, repo_id);
    if (!repo || !repo->open_state.is_ready())
        return;
    auto& listing = repo->all_files;
    if (listing && listing->source == source) {
        // One load per source at a time; ready files stay shown while they reload.
        if (listing->files.is_loading())
            return;
        if (listing->files.is_ready()) {
            effects.push_back(Effect(effect::LoadAllFiles { repo_id, std::move(source) }));
            return;
        }
    }
    listing = AllFilesListing { source, Loadable<Shared<std::vector<FileEntry>>>::loading() };
    ++repo->all_files_rev;
    effects.push_back(Effect(effect::LoadAllFiles { repo_id, std::move(source) }));
}

void all_files_loaded(EffectList&, OpenRepos& repos, RepoId repo_id, AllFilesSource source, foundation::Result<std::vector<FileEntry>> result)
{
    RepoState* repo = find_repo(repos, repo_id);
    if (!repo || !repo->all_files || repo->all_files->source != source)
        return;
    if (result) {
        repo->all_files->files = Loadable<Shared<std::vector<FileEntry>>>::ready(make_shared_value(std::move(*result)));
    } else {
        std::string text = result.error().display_text();
        push_diagnostic(*repo, text);
        repo->all_files->files = Loadable<Shared<std::vector<FileEntry>>>::failed(std::move(text));
    }
    ++repo->all_files_rev;
}

void browse_repository_at_commit(EffectList& effects, AppState& state, RepoId repo_id, CommitId commit_id)
{
    std::optional<Path> shown = open_content_path(state.repos, repo_id);
    if (RepoState* repo = find_repo(state.repos, repo_id)) {
        auto& browsed = repo->browsed_commits;
        if (std::find(browsed.begin(), browsed.end(), commit_id) == browsed.end()) {
            if (browsed.size() >= browsed_commits_limit)
                browsed.erase(browsed.begin(), browsed.begin() + static_cast<ptrdiff_t>(browsed.size() - browsed_commits_limit + 1));
            browsed.push_back(commit_id);
        }
    }
    state.sidebar_mode = SidebarMode::Files;
    FileSource source { foundation::file_source::Commit { std::move(commit_id) } };
    set_file_browser_source(effects, state.repos, repo_id, source);
    reopen_file(state, repo_id, source, std::move(shown), effects);
}

void reset_browse_to_live(EffectList& effects, AppState& state, RepoId repo_id)
{
    std::optional<Path> shown = open_content_path(state.repos, repo_id);
    if (RepoState* repo = find_repo(state.repos, repo_id))
        repo->browsed_commits.clear();
    FileSource source { foundation::file_source::WorkingDirectory {} };
    set_file_browser_source(effects, state.repos, repo_id, source);
    reopen_file(state, repo_id, source, std::move(shown), effects);
}

void set_sidebar_mode(EffectList& effects, AppState& state, SidebarMode mode)
{
    if (state.sidebar_mode == mode)
        return;
    state.sidebar_mode = mode;
    if (mode != SidebarMode::Files || !state.active_repo)
        return;
    RepoState* repo = find_repo(state.repos, *state.active_repo);
    if (!repo)
        return;
    auto const& entries = repo->file_browser.entries;
    if (repo->file_browser.stale || entries.is_not_loaded() || entries.is_failed())
        request_listing(*repo, effects);
}

}
