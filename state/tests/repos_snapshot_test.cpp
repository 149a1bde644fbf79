#include "state/session/load.h"
#include "state/session/repos.h"
#include "test-support/temp_dir.h"

#include <gtest/gtest.h>

using namespace state::session;
using foundation::SharedString;

namespace {

std::vector<std::string> keys_of(SessionReposSnapshot const& snapshot)
{
    std::vector<std::string> out;
    for (auto const& key : *snapshot.repo_keys)
        out.emplace_back(key.view());
    return out;
}

std::chrono::system_clock::time_point at(int seconds) { return std::chrono::system_clock::time_point(std::chrono::seconds(seconds)); }

}

TEST(ReposSnapshot, DuplicatesActiveAndProvisional)
{
    SharedString a("/a"), b("/b");
    std::vector<SessionRepoEntry> repos { { 1, a, {}, false, {} }, { 2, SharedString("/a"), {}, false, {} }, { 3, b, {}, false, {} } };
    auto snapshot = snapshot_repos(repos, 2);
    EXPECT_EQ(keys_of(snapshot), (std::vector<std::string> { "/a", "/b" }));
    EXPECT_EQ(snapshot.active_index, 0u);
    // The same repositories again reuse the cached list.
    auto again = snapshot_repos(repos, 3);
    EXPECT_EQ(again.repo_keys, snapshot.repo_keys);
    EXPECT_EQ(again.active_index, 1u);
    std::swap(repos[0], repos[2]);
    EXPECT_EQ(keys_of(snapshot_repos(repos, 3)), (std::vector<std::string> { "/b", "/a" }));

    std::vector<SessionRepoEntry> with_provisional { { 1, a, at(10), false, {} }, { 2, b, at(20), false, {} },
        { 3, SharedString("/new"), {}, true, 1 } };
    auto provisional = snapshot_repos(with_provisional, 3);
    EXPECT_EQ(keys_of(provisional), (std::vector<std::string> { "/a", "/b" }));
    EXPECT_EQ(provisional.active_index, 0u);
    with_provisional[2].previous_active_repo = 9;
    EXPECT_EQ(snapshot_repos(with_provisional, 3).active_index, 1u);
    EXPECT_FALSE(snapshot_repos(with_provisional, std::nullopt).active_index);
    std::vector<SessionRepoEntry> only_provisional { { 3, SharedString("/new"), {}, true, {} } };
    EXPECT_TRUE(snapshot_repos(only_provisional, 3).repo_keys->empty());
}

TEST(ReposSnapshot, PersistKeepsOtherKeys)
{
    test_support::TempDir dir;
    auto path = dir / "session.json";
    ASSERT_TRUE(update_session_file(path, [](UiSessionFile& record) {
        record.theme_mode = "dark";
        return Changed::Yes;
    }));
    std::vector<SessionRepoEntry> repos { { 1, SharedString("/a"), {}, false, {} } };
    ASSERT_TRUE(persist_repos_snapshot_to_path(snapshot_repos(repos, 1), path));
    auto record = load_file(path);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->open_repos, StringList { "/a" });
    EXPECT_EQ(record->active_repo, "/a");
    EXPECT_EQ(record->theme_mode, "dark");
    ASSERT_TRUE(persist_repos_snapshot_to_path(snapshot_repos({}, std::nullopt), path));
    EXPECT_TRUE(load_file(path)->open_repos.empty());
    EXPECT_FALSE(load_file(path)->active_repo);
}
