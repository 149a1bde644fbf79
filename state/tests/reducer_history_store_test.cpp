// The history, the selection and the diff through a real store on a real
// repository: pages streamed and appended until the history ends match
// `git log`, and a selected commit's details and a file's diff arrive.

#include "state/reducer/reduce_inner.h"
#include "state/store/app_store.h"
#include "state/store/effects/scheduler.h"
#include "state/tests/store_wait.h"

#include "git-backend/backend_git.h"
#include "test-support/repo_generator.h"
#include "test-support/test_repo.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace state;
using namespace state::store;

namespace {

AppStore store_for_window()
{
    StoreServices services;
    reducer::install_reducer(services);
    effects::install_effect_scheduler(services);
    AppState initial = AppState::new_window(GitRuntimeState { {}, foundation::process::git_executable_availability::Available { "git version 2" } });
    return AppStore::create(std::make_shared<git_backend::BackendGit>(), std::move(initial), std::move(services));
}

RepoState const* only_repo(AppState const& state)
{
    return state.repos.size() == 1 ? &state.repos.front() : nullptr;
}

std::vector<std::string> lines_of(std::string const& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

}

TEST(HistoryStore, PagingToTheEndListsWhatGitLogLists)
{
    test_support::RepoGeneratorSpec spec;
    spec.commits = 450;
    spec.files = 20;
    auto generated = test_support::generate_repository(spec);
    AppStore store = store_for_window();
    store.dispatch(Msg(message::OpenRepo { generated.path }));
    ASSERT_TRUE(wait_for(store, [](AppState const& state) {
        auto const* repo = only_repo(state);
        return repo && (repo->log.is_ready() || repo->log.is_failed() || repo->open_state.is_failed());
    }));
    for (;;) {
        AppStateHandle model = store.snapshot();
        RepoState const& repo = *only_repo(*model);
        ASSERT_TRUE(repo.log.is_ready()) << repo.log.state_name();
        if (!(*repo.log.value())->next_cursor)
            break;
        size_t shown = (*repo.log.value())->commits.size();
        store.dispatch(Msg(message::LoadMoreHistory { repo.id }));
        ASSERT_TRUE(wait_for(store, [shown](AppState const& state) {
            auto const* now = only_repo(state);
            auto const* page = now->log.value();
            return !now->history.history_loading_more && page && (*page)->commits.size() > shown;
        }));
    }
    std::vector<std::string> listed;
    for (auto const& commit : (*only_repo(*store.snapshot())->log.value())->commits)
        listed.push_back(commit.id.to_string());
    auto expected = lines_of(test_support::run_process({ "git", "-C", generated.path.string(), "log", "--all", "--format=%H" }).out);
    EXPECT_EQ(listed.size(), 450u);
    EXPECT_EQ(listed, expected);
}

TEST(HistoryStore, ASelectedCommitShowsItsDetailsAndAFileItsDiff)
{
    auto repo = test_support::TestRepo::init();
    repo.commit_file("a.txt", "one\n", "first");
    std::string second = repo.commit_file("a.txt", "one\ntwo\n", "second");
    AppStore store = store_for_window();
    store.dispatch(Msg(message::OpenRepo { repo.path() }));
    ASSERT_TRUE(wait_for(store, [](AppState const& state) {
        auto const* opened = only_repo(state);
        return opened && (opened->log.is_ready() || opened->open_state.is_failed());
    }));
    RepoId id = only_repo(*store.snapshot())->id;

    store.dispatch(Msg(message::SelectCommit { id, CommitId(second) }));
    ASSERT_TRUE(wait_for(store, [](AppState const& state) {
        auto const& details = only_repo(state)->history.commit_details;
        return details.is_ready() || details.is_failed();
    }));
    auto details = *only_repo(*store.snapshot())->history.commit_details.value();
    EXPECT_EQ(details->id, CommitId(second));
    ASSERT_EQ(details->files.size(), 1u);

    DiffTarget target { DiffTarget::Commit { CommitId(second), std::filesystem::path("a.txt") } };
    store.dispatch(Msg(message::SelectDiff { id, target }));
    ASSERT_TRUE(wait_for(store, [&](AppState const& state) {
        auto const& diff = only_repo(state)->diff;
        bool settled = (diff.patch_diff.is_ready() || diff.patch_diff.is_failed()) && (diff.file_text.is_ready() || diff.file_text.is_failed());
        return diff.target == target && settled;
    }));
    auto const& diff = only_repo(*store.snapshot())->diff;
    ASSERT_TRUE(diff.patch_diff.is_ready()) << (diff.patch_diff.error() ? *diff.patch_diff.error() : "");
    bool added_two = false;
    for (auto const& line : (*diff.patch_diff.value())->lines)
        added_two = added_two || (line.kind == foundation::DiffLineKind::Add && line.text.as_ref().ends_with("two"));
    EXPECT_TRUE(added_two);
    EXPECT_TRUE(diff.file_text.is_ready());
}
