#include "state/session/parse.h"
#include "state/session/path_keys.h"

#include <gtest/gtest.h>

using namespace state;
namespace fs = std::filesystem;

TEST(PathKeys, StorageKeysRoundTripBytesThatAreNotUtf8)
{
    fs::path odd(std::string("/tmp/a\xff"));
    EXPECT_EQ(paths::storage_key(odd), "quillmere-path-bytes:2f746d702f61ff");
    EXPECT_EQ(paths::path_from_storage_key(paths::storage_key(odd)), odd);
    EXPECT_EQ(paths::path_from_storage_key("quillmere-path-bytes:2f746d70"), fs::path("/tmp"));
    EXPECT_EQ(paths::path_from_storage_key("quillmere-path-bytes:2f7"), fs::path("quillmere-path-bytes:2f7"));
    EXPECT_EQ(paths::path_from_storage_key("quillmere-path-bytes:zz"), fs::path("quillmere-path-bytes:zz"));
    EXPECT_EQ(paths::path_from_storage_key("quillmere-path-bytes:"), fs::path(""));
    EXPECT_EQ(paths::storage_key("/home/u/r\u00e9po"), "/home/u/r\u00e9po");
}

TEST(PathKeys, PathsCompareByComponents)
{
    EXPECT_TRUE(paths::paths_equal("/a/b", "/a//b"));
    EXPECT_TRUE(paths::paths_equal("/a/b", "/a/./b/"));
    EXPECT_FALSE(paths::paths_equal("/a/b", "a/b"));
    EXPECT_TRUE(paths::PathLess {}("/a/b", "/a-b"));
    EXPECT_TRUE(paths::PathLess {}("/a", "/a/b"));
    EXPECT_FALSE(paths::PathLess {}("/a/", "/a"));
}

TEST(PathKeys, PathListDecoding)
{
    auto list = parse::parse_path_list({ "  /a \t", "", "/a/", "/b", "quillmere-path-bytes:2f746d70" });
    EXPECT_EQ(list, (std::vector<fs::path> { "/a", "/b", "/tmp" }));
}

TEST(PathKeys, KeyedSetsDecodeAndEncode)
{
    auto sets = parse::parse_path_keyed_string_sets(
        { { " /r ", { " x ", "x", "" } }, { "/r/", { "y" } }, { "  ", { "z" } }, { "/blank", { " " } } });
    ASSERT_EQ(sets.size(), 1u);
    EXPECT_EQ(sets.begin()->first, fs::path("/r"));
    EXPECT_EQ(sets.begin()->second, (std::set<std::string> { "x", "y" }));

    parse::PathKeyedStringSets to_store;
    to_store["/r"] = { " b ", "b", " " };
    to_store["/empty"] = { "  " };
    auto stored = parse::path_keyed_string_sets_to_storage(to_store);
    EXPECT_EQ(stored, (std::map<std::string, std::set<std::string>> { { "/r", { "b" } } }));
    EXPECT_TRUE(parse::path_keyed_string_sets_to_storage({}).empty());
}
