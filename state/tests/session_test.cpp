#include "state/profile/profile_selection.h"
#include "state/session/repo_lists.h"
#include "state/session/ui_session.h"

#include "test-support/temp_dir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <thread>

using namespace state;
using nlohmann::json;
namespace fs = std::filesystem;

namespace {

void write(fs::path const& path, std::string const& text) { std::ofstream(path, std::ios::binary) << text; }

json read_json(fs::path const& path)
{
    std::ifstream in(path, std::ios::binary);
    return json::parse(in);
}

size_t files_in(fs::path const& dir)
{
    return static_cast<size_t>(std::distance(fs::directory_iterator(dir), fs::directory_iterator()));
}

}

TEST(SessionLoad, DecodesRepositoriesAndCopiesSettings)
{
    test_support::TempDir dir;
    write(dir / "session.json", R"({"version":3,"open_repos":["/home/u/repo"," /b "],
        "active_repo":"  /home/u/repo/  ","recent_repos":["/r","/r/"],"window_width":0,"ui_scale_percent":500,
        "git_executable_path":"quillmere-path-bytes:2f746d70","theme_mode":" dark ","history_show_sha":true,
        "default_history_mode":"first_parent","tab_groups":[{"id":7,"name":"A","color":" red ","collapsed":false},
        {"id":7,"name":"dup","color":"blue","collapsed":true}],"repo_tab_group":{"/home/u/repo":7,"/x":9},
        "external_code_editor":{"kind":"custom","executable":"  /usr/bin/ed ","arguments":"   "}})");
    auto s = session::load_from_path(dir / "session.json");
    EXPECT_EQ(s.open_repos, (std::vector<fs::path> { "/home/u/repo", "/b" }));
    EXPECT_EQ(s.active_repo, fs::path("/home/u/repo/"));
    EXPECT_EQ(s.recent_repos, std::vector<fs::path> { "/r" });
    EXPECT_EQ(s.window_width, 0u);
    EXPECT_EQ(s.ui_scale_percent, 500u);
    EXPECT_EQ(s.git_executable_path, fs::path("/tmp"));
    EXPECT_EQ(s.theme_mode, " dark ");
    EXPECT_EQ(s.history_show_sha, true);
    EXPECT_FALSE(s.sidebar_collapsed);
    EXPECT_EQ(s.default_history_mode, session::HistoryModeSetting::FirstParent);
    ASSERT_EQ(s.tab_groups.size(), 1u);
    EXPECT_EQ(s.tab_groups[0].color, tab_group::TabGroupColor::Red);
    EXPECT_EQ(s.repo_tab_group.size(), 1u);
    ASSERT_TRUE(s.external_code_editor);
    auto custom = std::get<external_editor_setting::Custom>(*s.external_code_editor);
    EXPECT_EQ(custom.executable, fs::path("/usr/bin/ed"));
    EXPECT_FALSE(custom.arguments);
}

TEST(SessionLoad, UnreadableFilesGiveTheEmptySessionAndStayInPlace)
{
    test_support::TempDir dir;
    for (auto text : { "not json", R"({"version":4,"open_repos":["/a"]})",
             R"({"version":3,"open_repos":["/a"],"repo_history_modes":{"/a":"sideways"}})" }) {
        SCOPED_TRACE(text);
        write(dir / "session.json", text);
        EXPECT_TRUE(session::load_from_path(dir / "session.json").open_repos.empty());
        EXPECT_EQ(files_in(dir.path()), 1u);
    }
    write(dir / "session.json", R"({"version":1,"open_repos":["/a"],"active_repo":"/a","theme_mode":"x"})");
    auto v1 = session::load_from_path(dir / "session.json");
    EXPECT_EQ(v1.active_repo, fs::path("/a"));
    EXPECT_FALSE(v1.theme_mode);
    write(dir / "session.json", R"({"version":2,"open_repos":[],"ui_scale_percent":150,"sidebar_width":300})");
    EXPECT_EQ(session::load_from_path(dir / "session.json").sidebar_width, 200u);
}

TEST(SettingsPatch, ChangesOnlyWhatItNamesAndMovesUnreadableFilesAside)
{
    test_support::TempDir dir;
    auto path = dir / "session.json";
    write(path, R"({"version":3,"open_repos":["/keep"],"pinned_repos":["/p"],"window_width":10,"window_height":20,
        "repo_history_solo":{"/keep":["main"]}})");
    UiSettings half;
    half.window_width = 1200;
    half.terminal_external_args = std::vector<std::string> { "-x", "   ", "  y  " };
    half.repo_picker_collapsed_sections = std::set<std::string> {};
    half.tab_groups = std::vector<tab_group::TabGroup> {};
    half.git_executable_path = std::optional<fs::path> {};
    tab_group::Memberships members;
    members[fs::path(std::string("/r\xff"))] = tab_group::TabGroupId { 1 };
    half.repo_tab_group = members;
    ASSERT_TRUE(settings::persist_ui_settings_to_path(half, path));
    auto r = read_json(path);
    EXPECT_EQ(r["window_width"], 10);
    EXPECT_EQ(r["terminal_external_args"], json({ "-x", "y" }));
    EXPECT_EQ(r["repo_picker_collapsed_sections"], json::array());
    EXPECT_TRUE(r["tab_groups"].is_null());
    EXPECT_EQ(r["repo_tab_group"], json({ { "quillmere-path-bytes:2f72ff", 1 } }));
    EXPECT_EQ(r["open_repos"], json({ "/keep" }));
    EXPECT_EQ(r["pinned_repos"], json({ "/p" }));
    EXPECT_EQ(r["repo_history_solo"], json({ { "/keep", { "main" } } }));
    EXPECT_EQ(r.size(), 85u);

    write(path, "{ broken");
    UiSettings sizes;
    sizes.window_width = 1200;
    sizes.window_height = 800;
    ASSERT_TRUE(settings::persist_ui_settings_to_path(sizes, path));
    EXPECT_EQ(read_json(path)["window_height"], 800);
    EXPECT_EQ(read_json(path)["open_repos"], json::array());
    EXPECT_EQ(files_in(dir.path()), 2u);
}

TEST(SettingsPatch, ConcurrentWritersLoseNothing)
{
    test_support::TempDir dir;
    auto path = dir / "session.json";
    std::vector<std::thread> threads;
    threads.emplace_back([&] {
        for (int i = 0; i < 30; ++i) {
            UiSettings patch;
            patch.theme_mode = "dark";
            ASSERT_TRUE(settings::persist_ui_settings_to_path(patch, path));
        }
    });
    threads.emplace_back([&] {
        for (int i = 0; i < 30; ++i)
            ASSERT_TRUE(repos::persist_pinned_repo_to_path("/pin" + std::to_string(i), path));
    });
    for (auto& t : threads)
        t.join();
    auto r = read_json(path);
    EXPECT_EQ(r["theme_mode"], "dark");
    EXPECT_EQ(r["pinned_repos"].size(), 30u);
    EXPECT_EQ(files_in(dir.path()), 1u);
}

TEST(Repos, PinningUnpinningAndRecentLists)
{
    test_support::TempDir dir;
    auto path = dir / "session.json";
    write(path, R"({"version":3,"open_repos":[],"pinned_repos":[" /r ","  "]})");
    ASSERT_TRUE(repos::persist_pinned_repo_to_path("/r", path));
    EXPECT_EQ(read_json(path)["pinned_repos"], json({ " /r " }));
    ASSERT_TRUE(repos::persist_pinned_repo_to_path(fs::path(std::string("/o\xff")), path));
    EXPECT_EQ(read_json(path)["pinned_repos"][1], "quillmere-path-bytes:2f6fff");
    ASSERT_TRUE(repos::remove_pinned_repo_to_path(fs::path(std::string("/o\xff")), path));
    EXPECT_EQ(read_json(path)["pinned_repos"], json({ " /r " }));

    fs::create_directories(dir / "repo");
    fs::create_directory_symlink(dir / "repo", dir / "link");
    auto canonical = fs::canonical(dir / "repo").string();
    json recent = { canonical, "relative", "  ", "/other" };
    auto r = read_json(path);
    r["recent_repos"] = recent;
    write(path, r.dump());
    ASSERT_TRUE(repos::remove_recent_repo_to_path(dir / "link", path));
    EXPECT_EQ(read_json(path)["recent_repos"], json({ "relative", "  ", "/other" }));

    std::vector<fs::path> list;
    for (int i = 0; i < 15; ++i)
        list.push_back("/r" + std::to_string(i));
    repos::promote_recent_repo(list, "/new");
    EXPECT_EQ(list.size(), 15u);
    EXPECT_EQ(list.front(), fs::path("/new"));
    EXPECT_EQ(list.back(), fs::path("/r13"));
    repos::promote_recent_repo(list, "/r1/");
    EXPECT_EQ(list.front(), fs::path("/r1/"));
    EXPECT_EQ(list.size(), 15u);
}

TEST(Repos, PreferencesByExactKey)
{
    test_support::TempDir dir;
    write(dir / "session.json", R"({"version":3,"open_repos":[],"repo_history_modes":{"/a":"no_merges"},
        "repo_history_scopes":{"/a":"current_branch","/b":"current_branch"},"repo_history_author_filters":{"/a":null},
        "repo_fetch_prune_deleted_remote_tracking_branches":{"/a":false},"default_history_mode":null})");
    auto prefs = repos::load_repo_session_preferences_from_path(dir / "session.json");
    EXPECT_EQ(prefs.repo_history_modes.at("/a"), foundation::HistoryMode::NoMerges);
    EXPECT_EQ(prefs.repo_history_scopes.at("/b"), foundation::HistoryMode::FirstParent);
    EXPECT_FALSE(prefs.repo_history_author_filters.at("/a"));
    EXPECT_FALSE(prefs.repo_fetch_prune_deleted_remote_tracking_branches.at("/a"));
    EXPECT_FALSE(prefs.default_history_mode);
    EXPECT_FALSE(prefs.repo_history_modes.contains("/a/"));
}

TEST(ProfileActivation, WritesTheProfileAndItsWorkspaceIntoTheSession)
{
    test_support::TempDir dir;
    profile::ProfilesFile file;
    profile::Profile p;
    p.id = 4;
    p.name = "Work";
    p.repositories = { "/w1", "/w2" };
    p.open_repos = { "/w1", "/w2" };
    p.tab_groups = { { 2, "G", "nonsense", false } };
    p.repo_tab_group = { { "/w2", 2 } };
    file.profiles = { p };
    ASSERT_TRUE(profile::persist_profiles_to_path(file, dir / "profiles.json"));
    write(dir / "session.json", R"({"version":3,"open_repos":["/old"],"theme_mode":"light"})");

    ASSERT_TRUE(profile::activate_profile_without_a_window_at(9, dir / "profiles.json", dir / "session.json"));
    EXPECT_EQ(read_json(dir / "session.json")["open_repos"], json({ "/old" }));

    ASSERT_TRUE(profile::activate_profile_without_a_window_at(4, dir / "profiles.json", dir / "session.json"));
    auto r = read_json(dir / "session.json");
    EXPECT_EQ(r["open_repos"], json({ "/w1", "/w2" }));
    EXPECT_EQ(r["active_repo"], "/w1");
    EXPECT_EQ(r["theme_mode"], "light");
    EXPECT_EQ(r["tab_groups"][0]["color"], "blue");
    EXPECT_EQ(r["repo_tab_group"], json({ { "/w2", 2 } }));
    EXPECT_EQ(profile::load_profiles_from_path(dir / "profiles.json").active_profile_id, 4u);
}
