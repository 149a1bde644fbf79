#include "state/links/link_store.h"
#include "state/name_summary/name_summary.h"
#include "state/session/dirs.h"

#include "test-support/temp_dir.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace state::links;
namespace fs = std::filesystem;

namespace {

void write(fs::path const& path, std::string const& text) { std::ofstream(path, std::ios::binary) << text; }

std::string read(fs::path const& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

}

TEST(LinkStore, OnlyTheTokensHashIsKept)
{
    EXPECT_EQ(hash_token(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(hash_token("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");

    test_support::TempDir dir;
    LinkStore store;
    store.apps.push_back({ "vintrel", "Vintrel", hash_token("secret-token"), "1", -5 });
    ASSERT_TRUE(store.save(dir / "new/folder"));
    auto text = read(dir / "new/folder/links.json");
    EXPECT_EQ(text.find("secret-token"), std::string::npos);
    EXPECT_EQ(text, "{\n  \"apps\": [\n    {\n      \"client\": \"vintrel\",\n      \"name\": \"Vintrel\",\n"
                    "      \"token_hash\": \"" + hash_token("secret-token") + "\",\n      \"profile\": \"1\",\n"
                    "      \"linked_at_ms\": -5\n    }\n  ]\n}");
    EXPECT_EQ(LinkStore::load(dir / "new/folder"), store);

    ASSERT_TRUE(LinkStore {}.save(dir.path()));
    EXPECT_EQ(read(dir / "links.json"), "{\n  \"apps\": []\n}");
}

TEST(LinkStore, InvalidFilesReadAsEmpty)
{
    std::string app = R"({"client":"c","name":"n","token_hash":"h","profile":"p","linked_at_ms":1})";
    struct Case {
        std::string text;
        size_t apps;
    };
    Case const cases[] = {
        { "{}", 0 },
        { R"({"apps":[]})", 0 },
        { R"({"apps":[)" + app + R"(],"more":1})", 1 },
        { R"([[["c","n","h","p",7]]])", 1 },
        { R"({"apps":[{"client":"c","name":"n","token_hash":"h","linked_at_ms":1}]})", 0 },
        { R"({"apps":[{"client":"c","name":"n","token_hash":"h","profile":"p","linked_at_ms":"1"}]})", 0 },
        { R"({"apps":[{"client":"c","name":"n","token_hash":"h","profile":"p","linked_at_ms":1.5}]})", 0 },
        { R"({"apps":[]} trailing)", 0 },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.text);
        test_support::TempDir dir;
        write(dir / "links.json", c.text);
        EXPECT_EQ(LinkStore::load(dir.path()).apps.size(), c.apps);
        EXPECT_TRUE(fs::exists(dir / "links.json"));
    }
}

TEST(LinkStore, ParseSaysWhatDoesNotFit)
{
    struct Case {
        std::string text;
        std::string message;
    } const cases[] = {
        { R"({"apps":[{"client":"c","name":"n","token_hash":"h","linked_at_ms":1}]})", "a linked app has no \"profile\"" },
        { R"({"apps":[{"client":"c","name":"n","token_hash":"h","profile":"p","linked_at_ms":1.5}]})",
            "\"linked_at_ms\" is not a signed 64-bit integer" },
        { R"({"apps":[["c","n","h"]]})", "a linked app in array form does not have 5 fields" },
        { R"({"apps":{}})", "\"apps\" is not a list" },
        { R"({"apps":[]} trailing)", "not one JSON value with unique keys" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.text);
        auto parsed = LinkStore::parse(c.text);
        ASSERT_FALSE(parsed);
        EXPECT_EQ(parsed.error().message, c.message);
    }
}

TEST(NameSummary, AtMostEightNames)
{
    using state::name_summary::elide_names;
    EXPECT_EQ(elide_names({}), "");
    EXPECT_EQ(elide_names({ "a", "", "b" }), "a  b");
    std::vector<std::string> twenty;
    for (int i = 0; i < 20; ++i)
        twenty.push_back("n" + std::to_string(i));
    EXPECT_EQ(elide_names(twenty), "n0 n1 n2 n3 n4 n5 n6 n7 \u2026and 12 more");
}

TEST(Dirs, OverridesAndFallbacks)
{
    setenv("QUILLMERE_APP_DIR", "/tmp/qm", 1);
    EXPECT_EQ(state::dirs::app_data_dir(), fs::path("/tmp/qm"));
    EXPECT_EQ(state::dirs::app_state_dir(), fs::path("/tmp/qm"));
    unsetenv("QUILLMERE_APP_DIR");
    setenv("XDG_DATA_HOME", "", 1);
    setenv("HOME", "/home/u", 1);
    EXPECT_EQ(state::dirs::app_data_dir(), fs::path("/home/u/.local/share/quillmere"));
    EXPECT_TRUE(state::dirs::running_under_test_harness());
    EXPECT_FALSE(state::dirs::updates_dir());
    EXPECT_FALSE(state::dirs::shortcuts_file());
    setenv("QUILLMERE_SHORTCUTS_FILE", "/s.json", 1);
    EXPECT_EQ(state::dirs::shortcuts_file(), fs::path("/s.json"));
    unsetenv("QUILLMERE_SHORTCUTS_FILE");
}
