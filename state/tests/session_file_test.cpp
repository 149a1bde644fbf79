#include "state/session/dirs.h"
#include "state/session/file.h"
#include "state/session/load.h"
#include "state/session/path_keys.h"
#include "test-support/temp_dir.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <sys/stat.h>

using namespace state::session;

namespace {

std::optional<UiSessionFile> load(std::string_view text) { return load_text(text); }

std::string read(std::filesystem::path const& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void write(std::filesystem::path const& path, std::string_view text)
{
    std::ofstream out(path, std::ios::binary);
    out << text;
}

}

TEST(SessionFile, MinimalRecordWritesEveryKey)
{
    auto record = load(R"({"version":3,"open_repos":[]})");
    ASSERT_TRUE(record);
    EXPECT_EQ(*record, UiSessionFile {});
    std::string text = encode_session_file(*record);
    EXPECT_TRUE(text.starts_with(R"({"version":3,"open_repos":[],"active_repo":null,"recent_repos":null,)"));
    EXPECT_TRUE(text.ends_with(R"("repo_external_code_editor":null})"));
    auto document = nlohmann::json::parse(text);
    EXPECT_EQ(document.size(), 85u);
    EXPECT_EQ(text.find(' '), std::string::npos);
    EXPECT_EQ(text.find('\n'), std::string::npos);
}

TEST(SessionFile, StrictDecoding)
{
    struct Case {
        char const* text;
        bool usable;
    };
    Case const cases[] = {
        { R"({"open_repos":[]})", false },
        { R"({"version":3})", false },
        { R"({"version":3,"open_repos":null})", false },
        { R"({"Version":3,"version":3,"open_repos":[]})", true },
        { R"({"version":3,"open_repos":[],"window_width":4294967295})", true },
        { R"({"version":3,"open_repos":[],"window_width":4294967296})", false },
        { R"({"version":3,"open_repos":[],"window_width":-1})", false },
        { R"({"version":3,"open_repos":[],"window_width":1.5})", false },
        { R"({"version":3,"open_repos":[],"window_width":800.0})", false },
        { R"({"version":3,"open_repos":[],"auto_fetch_interval":"one_minute"})", true },
        { R"({"version":3,"open_repos":[],"auto_fetch_interval":"One_Minute"})", false },
        { R"({"version":3,"open_repos":[],"auto_fetch_interval":{"one_minute":null}})", true },
        { R"({"version":3,"open_repos":[],"tab_groups":[{"id":1,"name":"","color":"red"}]})", false },
        { R"({"version":3,"open_repos":[],"tab_groups":[{"id":1,"name":"","color":"red","collapsed":false,"extra":1}]})", true },
        { R"({"version":3,"open_repos":[],"theme_mode":"no such theme"})", true },
        { R"({"version":3,"open_repos":[],"repo_history_scopes":{"/r":"full_reachable"}})", false },
        { R"({"version":3,"open_repos":[],"external_code_editor":{"kind":"detected","id":"x"}})", false },
        { R"({"version":3,"open_repos":[],"external_code_editor":{"kind":7}})", false },
        { R"({"version":3,"open_repos":[],"external_code_editor":{"kind":"vim"}})", true },
        { R"({"version":4,"open_repos":[]})", false },
        { R"({"version":"3","open_repos":[]})", false },
        { R"({"version":3.0,"open_repos":[]})", false },
        { R"({})", false },
        { "", false },
        { "not json", false },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(load(c.text).has_value(), c.usable);
    }
}

TEST(SessionFile, SetsMapsAndUnknownKeysRoundTrip)
{
    auto record = load(R"({"version":3,"open_repos":["/b","/a","/b"],"active_repo":null,"unknown":1,
        "repo_picker_collapsed_sections":["b","a","a"],"repo_tab_group":{"/b":2,"/a":1,"/a":3},
        "tab_groups":[{"collapsed":true,"id":3,"name":"Work","color":"blue"}],
        "external_code_editor":{"kind":"custom","executable":"/bin/ed","arguments":null},
        "repo_history_author_filters":{"/a":null,"/b":"me"}})");
    ASSERT_TRUE(record);
    EXPECT_EQ(record->open_repos, (StringList { "/b", "/a", "/b" }));
    EXPECT_EQ(record->repo_tab_group->at("/a"), 3u);
    std::string text = encode_session_file(*record);
    EXPECT_NE(text.find(R"("repo_picker_collapsed_sections":["a","b"])"), std::string::npos);
    EXPECT_NE(text.find(R"("repo_tab_group":{"/a":3,"/b":2})"), std::string::npos);
    EXPECT_NE(text.find(R"("tab_groups":[{"id":3,"name":"Work","color":"blue","collapsed":true}])"), std::string::npos);
    EXPECT_NE(text.find(R"("external_code_editor":{"kind":"custom","executable":"/bin/ed"})"), std::string::npos);
    EXPECT_NE(text.find(R"("repo_history_author_filters":{"/a":null,"/b":"me"})"), std::string::npos);
    EXPECT_EQ(text.find("unknown"), std::string::npos);
    EXPECT_EQ(load(text), record);
}

TEST(SessionFile, PositionalFormAndVersionOne)
{
    auto v1 = load(R"([7,["/repo"],null])");
    ASSERT_TRUE(v1);
    EXPECT_EQ(v1->open_repos, StringList { "/repo" });
    EXPECT_FALSE(v1->active_repo);
    auto empty_v1 = load(R"({"version":1,"open_repos":[],"window_width":5})");
    ASSERT_TRUE(empty_v1);
    EXPECT_EQ(*empty_v1, UiSessionFile {});

    nlohmann::json positional = nlohmann::json::array({ 3, nlohmann::json::array() });
    for (int i = 2; i < 85; ++i)
        positional.push_back(nullptr);
    EXPECT_TRUE(decode_session_file(positional));
    positional.push_back(nullptr);
    EXPECT_FALSE(decode_session_file(positional));
}

TEST(SessionFile, VersionTwoPaneSizesAreUnscaled)
{
    struct Case {
        char const* extra;
        std::optional<uint32_t> sidebar;
    };
    Case const cases[] = {
        { R"("ui_scale_percent":150,"sidebar_width":300)", 200 },
        { R"("ui_scale_percent":50,"sidebar_width":300)", 375 },
        { R"("sidebar_width":300)", 300 },
        { R"("sidebar_width":0)", std::nullopt },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.extra);
        auto record = load(std::string(R"({"version":2,"open_repos":[],"window_width":300,)") + c.extra + "}");
        ASSERT_TRUE(record);
        EXPECT_EQ(record->sidebar_width, c.sidebar);
        EXPECT_EQ(record->window_width, 300u);
        EXPECT_EQ(record->version, 3u);
    }
}

TEST(SessionFile, WritersMoveUnusableFilesAsideAndWriteAtomically)
{
    test_support::TempDir dir;
    auto path = dir / "state" / "session.json";
    ASSERT_TRUE(update_session_file(path, [](UiSessionFile& record) {
        record.window_width = 1200;
        return Changed::Yes;
    }));
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(load_file(path)->window_width, 1200u);

    write(path, "{broken");
    ASSERT_TRUE(update_session_file(path, [](UiSessionFile& record) {
        record.theme_mode = "dark";
        return Changed::Yes;
    }));
    auto reloaded = load_file(path);
    ASSERT_TRUE(reloaded);
    EXPECT_FALSE(reloaded->window_width);
    EXPECT_EQ(reloaded->theme_mode, "dark");
    size_t aside = 0, temporary = 0;
    for (auto const& entry : std::filesystem::directory_iterator(path.parent_path())) {
        auto name = entry.path().filename().string();
        if (name.starts_with("session.json.unreadable-")) {
            ++aside;
            EXPECT_EQ(read(entry.path()), "{broken");
        }
        temporary += name.starts_with(".tmp");
    }
    EXPECT_EQ(aside, 1u);
    EXPECT_EQ(temporary, 0u);

    std::string const before = read(path);
    ASSERT_TRUE(update_session_file(path, [](UiSessionFile&) { return Changed::No; }));
    EXPECT_EQ(read(path), before);
}

TEST(SessionFile, OnlyARegularFileOfSaneSizeIsRead)
{
    struct Case {
        char const* name;
        std::function<void(std::filesystem::path const&)> make;
    } const cases[] = {
        { "link to an endless device", [](auto const& path) { std::filesystem::create_symlink("/dev/zero", path); } },
        { "FIFO nobody writes to", [](auto const& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); } },
        { "file over the size limit", [](auto const& path) {
             write(path, R"({"version":3})");
             std::filesystem::resize_file(path, max_session_file_bytes + 1);
         } },
        { "directory", [](auto const& path) { std::filesystem::create_directory(path); } },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        test_support::TempDir dir;
        auto path = dir / "session.json";
        c.make(path);
        EXPECT_FALSE(load_file(path));
    }
    test_support::TempDir dir;
    write(dir / "real.json", R"({"version":3,"open_repos":["/r"]})");
    std::filesystem::create_symlink(dir / "real.json", dir / "link.json");
    EXPECT_EQ(load_file(dir / "link.json")->open_repos, StringList { "/r" });
}

TEST(SessionFile, FailedWriteKeepsTheOldFile)
{
    test_support::TempDir dir;
    auto path = dir / "session.json";
    write(path, R"({"version":3,"open_repos":["/kept"]})");
    // A directory in place of the target makes the rename fail.
    auto blocked = dir / "blocked";
    std::filesystem::create_directories(blocked / "inside");
    EXPECT_FALSE(persist_to_path(blocked, UiSessionFile {}));
    EXPECT_EQ(load_file(path)->open_repos, StringList { "/kept" });
    for (auto const& entry : std::filesystem::directory_iterator(dir.path()))
        EXPECT_FALSE(entry.path().filename().string().starts_with(".tmp"));
}

TEST(SessionFile, StoreRepoSetting)
{
    std::optional<RepoSettingMap<HistoryModeSetting>> modes;
    EXPECT_TRUE(store_repo_setting(modes, "/r", HistoryModeSetting::FirstParent));
    EXPECT_FALSE(store_repo_setting(modes, "/r", HistoryModeSetting::FirstParent));
    EXPECT_TRUE(store_repo_setting(modes, "/r", HistoryModeSetting::NoMerges));
    EXPECT_EQ(modes->size(), 1u);
    std::optional<RepoSettingMap<HistoryModeSetting>> raw;
    EXPECT_TRUE(store_repo_setting(raw, std::filesystem::path(std::string("/f\xff", 3)), HistoryModeSetting::MergesOnly));
    EXPECT_EQ(raw->begin()->first, "quillmere-path-bytes:2f66ff");
}

TEST(SessionDirs, SessionFilePathFromTheEnvironment)
{
    auto with_env = [](std::vector<std::pair<char const*, char const*>> vars) {
        for (char const* name : { "QUILLMERE_SESSION_FILE", "QUILLMERE_DISABLE_SESSION_PERSIST", "QUILLMERE_APP_DIR", "XDG_STATE_HOME", "HOME" })
            ::unsetenv(name);
        for (auto [name, value] : vars)
            ::setenv(name, value, 1);
        return state::dirs::default_session_file_path();
    };
    using P = std::filesystem::path;
    EXPECT_EQ(with_env({ { "QUILLMERE_SESSION_FILE", "/s.json" }, { "QUILLMERE_DISABLE_SESSION_PERSIST", "1" } }), P("/s.json"));
    EXPECT_EQ(with_env({ { "QUILLMERE_SESSION_FILE", "" }, { "QUILLMERE_DISABLE_SESSION_PERSIST", "" }, { "HOME", "/h" } }), std::nullopt);
    // Test programs never touch the real state directory.
    EXPECT_EQ(with_env({ { "QUILLMERE_APP_DIR", "/d" } }), std::nullopt);
}
