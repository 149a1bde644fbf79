#include "state/profile/profile.h"
#include "state/profile/profile_selection.h"

#include "test-support/temp_dir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <thread>

using namespace state::profile;
using state::tab_group::TabGroup;
using state::tab_group::TabGroupColor;
using state::tab_group::TabGroupId;
namespace fs = std::filesystem;

namespace {

void write(fs::path const& path, std::string const& text) { std::ofstream(path, std::ios::binary) << text; }

std::string read(fs::path const& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

size_t moved_aside_count(fs::path const& dir)
{
    size_t n = 0;
    for (auto const& entry : fs::directory_iterator(dir))
        n += entry.path().filename().string().starts_with("profiles.json.unreadable-") ? 1 : 0;
    return n;
}

Profile named(ProfileId id, std::string name)
{
    Profile profile;
    profile.id = id;
    profile.name = std::move(name);
    return profile;
}

}

TEST(ProfilesFile, DefaultsAndMinimalProfiles)
{
    test_support::TempDir dir;
    auto missing = load_profiles_from_path(dir / "profiles.json");
    EXPECT_EQ(missing, ProfilesFile {});
    EXPECT_FALSE(fs::exists(dir / "profiles.json"));

    write(dir / "profiles.json",
        R"({"profiles":[{"id":3,"name":"Work","git_identity":{"name":"W","email":"w@x"}}],"extra":[1,{"a":2}]})");
    auto file = load_profiles_from_path(dir / "profiles.json");
    ASSERT_EQ(file.profiles.size(), 1u);
    auto const& p = file.profiles[0];
    EXPECT_EQ(p.id, 3u);
    EXPECT_TRUE(std::holds_alternative<profile_icon::Monogram>(p.icon));
    EXPECT_EQ(p.icon_color, TabGroupColor::Blue);
    EXPECT_FALSE(p.github_account);
    EXPECT_TRUE(file.keep_gitconfig_updated);
    EXPECT_EQ(moved_aside_count(dir.path()), 0u);
}

TEST(ProfilesFile, ARepeatedPathInTheTabGroupMapKeepsTheLaterValue)
{
    struct Case {
        char const* map;
        std::map<fs::path, uint64_t> expected;
    } const cases[] = {
        { R"({"/r":1,"/r":2})", { { "/r", 2 } } },
        { R"({"/r":1,"/s":3,"/r":2})", { { "/r", 2 }, { "/s", 3 } } },
        { R"({"/r":1})", { { "/r", 1 } } },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.map);
        test_support::TempDir dir;
        write(dir / "profiles.json",
            std::string(R"({"profiles":[{"id":1,"name":"a","git_identity":{"name":"n","email":"e"},"repo_tab_group":)")
                + c.map + "}]}");
        auto file = load_profiles_from_path(dir / "profiles.json");
        ASSERT_EQ(file.profiles.size(), 1u);
        auto const& map = file.profiles[0].repo_tab_group;
        EXPECT_EQ((std::map<fs::path, uint64_t>(map.begin(), map.end())), c.expected);
        EXPECT_EQ(moved_aside_count(dir.path()), 0u);
    }
}

TEST(ProfilesFile, InvalidContentIsMovedAsideAndUnreadableContentIsLeft)
{
    struct Case {
        std::string text;
        bool moved;
    };
    Case const cases[] = {
        { "", true },
        { "  \n", true },
        { R"({"profiles":null})", true },
        { R"({"profiles":[{"id":1,"name":"a"}]})", true },
        { R"({"profiles":[{"id":1,"name":"a","git_identity":{"name":"n"}}]})", true },
        { R"({"profiles":[{"id":1,"name":"a","git_identity":{"name":"n","email":"e"},"icon_color":"teal"}]})", true },
        { R"({"profiles":[{"id":1,"name":"a","git_identity":{"name":"n","email":"e"},"icon":"monogram"}]})", true },
        { R"({"profiles":[{"id":1,"name":"a","git_identity":{"name":"n","email":"e"},"github_account":{}}]})", true },
        { R"({"profiles":[],"profiles":[]})", true },
        { R"({"profiles":[{"id":-1,"name":"a","git_identity":{"name":"n","email":"e"}}]})", true },
        { R"({} x)", true },
        { R"({"profiles":[{"id":1,"name":"a","git_identity":{"name":"n","email":"e"},"tab_groups":[{"id":1,"id":2}]}]})", true },
        { R"({"profiles":[{"id":1,"name":"a","git_identity":{"name":"n","email":"e","name":"m"}}]})", true },
        { "\xff\xfe", false },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.text);
        test_support::TempDir dir;
        write(dir / "profiles.json", c.text);
        EXPECT_EQ(load_profiles_from_path(dir / "profiles.json"), ProfilesFile {});
        EXPECT_EQ(moved_aside_count(dir.path()), c.moved ? 1u : 0u);
        EXPECT_EQ(fs::exists(dir / "profiles.json"), !c.moved);
    }
}

TEST(ProfilesFile, ParseSaysWhatDoesNotFit)
{
    std::string const profile = R"("id":1,"name":"a","git_identity":{"name":"n","email":"e"})";
    struct Case {
        std::string text;
        std::string message;
    } const cases[] = {
        { R"({"profiles":null})", "\"profiles\" is not a list" },
        { R"({"profiles":[{"id":1,"name":"a"}]})", "missing key \"git_identity\"" },
        { R"({"profiles":[{)" + profile + R"(,"icon_color":"teal"}]})", "\"icon_color\" is not a colour key" },
        { R"({"profiles":[{)" + profile + R"(,"tab_groups":[{"id":-1}]}]})", "\"id\" is not an unsigned 64-bit integer" },
        { "[]", "the file is not an object" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.text);
        auto parsed = parse_profiles(c.text);
        ASSERT_FALSE(parsed);
        EXPECT_EQ(parsed.error().message, c.message);
    }
}

TEST(ProfilesFile, WritingIsCompactOrderedAndDropsOtherProfilesTabs)
{
    test_support::TempDir dir;
    EXPECT_TRUE(persist_profiles_to_path(ProfilesFile {}, dir / "sub/profiles.json"));
    EXPECT_EQ(read(dir / "sub/profiles.json"), R"({"profiles":[],"active_profile_id":null,"keep_gitconfig_updated":true})");

    ProfilesFile file;
    auto owner = named(1, "Owner");
    owner.repositories = { "/x" };
    auto other = named(2, "Other");
    other.open_repos = { "/x", "/y" };
    other.repo_tab_group = { { "/x", 5 } };
    other.tab_groups = { { 5, "g", "teal", false } };
    other.icon = profile_icon::GithubAvatar {};
    file.profiles = { owner, other };
    file.active_profile_id = 2;
    ASSERT_TRUE(persist_profiles_to_path(file, dir / "profiles.json"));
    EXPECT_EQ(file.profiles[1].open_repos.size(), 2u); // the caller's value is untouched

    auto text = read(dir / "profiles.json");
    EXPECT_NE(text.find(R"({"id":2,"name":"Other","git_identity":{"name":"","email":"","sign_commits":false},)"
                        R"("icon":{"kind":"github_avatar"},"icon_color":"blue","github_account":null,)"
                        R"("forge_accounts":[],"ssh_identity_file":null,"repositories":[],"open_repos":["/y"],)"
                        R"("tab_groups":[{"id":5,"name":"g","color":"teal","collapsed":false}],"repo_tab_group":{},)"
                        R"("default_external_code_editor":null})"),
        std::string::npos)
        << text;
    auto back = load_profiles_from_path(dir / "profiles.json");
    EXPECT_EQ(back.profiles[1].open_repos, std::vector<fs::path> { "/y" });
    EXPECT_EQ(back.active_profile_id, 2u);
    EXPECT_EQ(back.profiles[0], owner);
}

TEST(ProfilesFile, PathsThatAreNotUtf8FailTheWriteAndLeaveTheFile)
{
    test_support::TempDir dir;
    write(dir / "profiles.json", "{}");
    ProfilesFile file;
    auto p = named(1, "a");
    p.repositories = { fs::path(std::string("/r\xff")) };
    file.profiles = { p };
    auto written = persist_profiles_to_path(file, dir / "profiles.json");
    ASSERT_FALSE(written);
    EXPECT_EQ(read(dir / "profiles.json"), "{}");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
}

TEST(ProfilesFile, ConcurrentWritersLeaveOneCompleteFile)
{
    test_support::TempDir dir;
    std::vector<std::thread> writers;
    for (int t = 0; t < 8; ++t) {
        writers.emplace_back([&, t] {
            for (int i = 0; i < 20; ++i) {
                ProfilesFile file;
                file.profiles = { named(static_cast<ProfileId>(t), std::string(1000 + t, 'x')) };
                ASSERT_TRUE(persist_profiles_to_path(file, dir / "profiles.json"));
                auto seen = load_profiles_from_path(dir / "profiles.json");
                ASSERT_EQ(seen.profiles.size(), 1u);
            }
        });
    }
    for (auto& w : writers)
        w.join();
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
}

TEST(ProfilesFile, FileLocationFromTheEnvironment)
{
    setenv("QUILLMERE_PROFILES_FILE", "", 1);
    setenv("QUILLMERE_DISABLE_PROFILES_PERSIST", "", 1);
    EXPECT_FALSE(default_profiles_file_path());
    setenv("QUILLMERE_PROFILES_FILE", "p.json", 1);
    EXPECT_EQ(default_profiles_file_path(), fs::path("p.json"));
    EXPECT_EQ(avatars_dir(), fs::path("avatars"));
    unsetenv("QUILLMERE_PROFILES_FILE");
    unsetenv("QUILLMERE_DISABLE_PROFILES_PERSIST");
    EXPECT_FALSE(default_profiles_file_path()); // a test build never touches the user's file
}

TEST(ProfileOperations, SetTabGroupsKeepsGroupsUsedOutsideTheWindow)
{
    auto p = named(1, "p");
    p.tab_groups = { { 1, "A", "red", false }, { 2, "B", "green", false } };
    p.repo_tab_group = { { "/x", 1 }, { "/y", 1 }, { "/z", 2 } };
    TabGroup c { TabGroupId { 3 }, "C", TabGroupColor::Cyan, false };
    p.set_tab_groups({ c }, { { "/z", TabGroupId { 3 } } }, { "/x", "/z" });
    ASSERT_EQ(p.tab_groups.size(), 2u);
    EXPECT_EQ(p.tab_groups[0].name, "C");
    EXPECT_EQ(p.tab_groups[1], (StoredTabGroup { 1, "A", "red", false }));
    EXPECT_EQ(p.repo_tab_group, (RepoTabGroupMap { { "/y", 1 }, { "/z", 3 } }));

    EXPECT_TRUE(p.put_repository_in_tab_group("/w", c));
    EXPECT_FALSE(p.put_repository_in_tab_group("/w/", c));
    p.delete_tab_group(TabGroupId { 3 });
    EXPECT_TRUE(p.tab_group_members(TabGroupId { 3 }).empty());
    EXPECT_EQ(p.restored_tab_groups().groups, (std::vector<TabGroup> { { TabGroupId { 1 }, "A", TabGroupColor::Red, false } }));
}

TEST(ProfileOperations, ForgeAccountsAndInitials)
{
    auto p = named(1, "ada  lovelace");
    p.connect_forge_account({ "gitlab", std::nullopt, std::nullopt, "a", std::nullopt, std::nullopt });
    p.connect_forge_account({ "gitlab", std::string("gl.example"), std::nullopt, "b", std::nullopt, std::nullopt });
    p.connect_forge_account({ "gitlab", std::nullopt, std::nullopt, "c", std::nullopt, std::nullopt });
    ASSERT_EQ(p.forge_accounts.size(), 2u);
    EXPECT_EQ(p.forge_accounts[0].username, "c");
    EXPECT_EQ(p.initials(), "AL");
    EXPECT_EQ(named(1, "grace").initials(), "GR");
    EXPECT_EQ(named(1, " -- ").initials(), "?");
    EXPECT_EQ(named(1, "x").initials(), "X");
    EXPECT_EQ(named(1, "-dash y").initials(), "-Y");
    struct Case {
        char const* name;
        char const* initials;
    } const cases[] = {
        { "ada", "AD" },
        { "", "?" },
        { "(ada) b", "(B" },
        { "\xC3\xA9mile zola", "\xC3\x89Z" },
        { "\xC3\x9F x", "SSX" },
        { "\xF0\x9F\x98\x80", "?" },
        { "\xC3\xA9\xC3\xA9", "\xC3\x89\xC3\x89" },
        { "\xD0\xBB\xD0\xB5\xD0\xB2\xE3\x80\x80\xD1\x82\xD0\xBE\xD0\xBB\xD1\x81\xD1\x82\xD0\xBE\xD0\xB9", "\xD0\x9B\xD0\xA2" },
        { "\xD9\xA3 x", "\xD9\xA3X" },
        { "\xC2\xBF? !", "?" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(named(1, c.name).initials(), c.initials);
    }
}

TEST(ProfileSelection, IdentityAndSwitch)
{
    auto a = named(1, "a");
    a.git_identity = { "A", "a@x", false };
    a.repositories = { "/r" };
    auto b = named(2, "b");
    b.git_identity = { "B", "", false };
    b.repositories = { "/r" };
    b.open_repos = { "/o" };
    auto empty = named(3, "c");
    empty.repositories = { "/e" };
    std::vector<Profile> profiles { a, b, empty };
    EXPECT_EQ(commit_identity(profiles, std::nullopt, "/r/"), (std::pair<std::string, std::string> { "A", "a@x" }));
    EXPECT_EQ(commit_identity(profiles, 2, "/elsewhere"), (std::pair<std::string, std::string> { "B", "" }));
    EXPECT_FALSE(commit_identity(profiles, std::nullopt, "/elsewhere"));
    EXPECT_FALSE(commit_identity(profiles, 1, "/e"));
    EXPECT_FALSE(profile_to_activate_for(profiles, 1, "/r"));
    EXPECT_EQ(profile_to_activate_for(profiles, 1, "/o"), 2u);
    EXPECT_FALSE(profile_to_activate_for(profiles, 1, "/nowhere"));
}
