#include "foundation/gitignore/append.h"
#include "foundation/gitignore/gitignore.h"
#include "foundation/gitignore/pattern.h"

#include "test-support/test_repo.h"

#include <gtest/gtest.h>

using namespace foundation;
using namespace foundation::gitignore;

namespace {
using Line = std::optional<std::string>;
}

TEST(Gitignore, PatternForEachScope)
{
    struct Case {
        char const* path;
        Line file, folder, extension;
    };
    Case const cases[] = {
        { "src/main.rs", "/src/main.rs", "/src/", "*.rs" },
        { "README.md", "/README.md", std::nullopt, "*.md" },
        { ".env", "/.env", std::nullopt, std::nullopt },
        { "notes.", "/notes.", std::nullopt, std::nullopt },
        { "a[1].txt", "/a\\[1\\].txt", std::nullopt, "*.txt" },
        { "notes  ", "/notes\\ \\ ", std::nullopt, std::nullopt },
        { "x.md  ", "/x.md\\ \\ ", std::nullopt, "*.md\\ \\ " },
        { "dir*/what?.c\\", "/dir\\*/what\\?.c\\\\", "/dir\\*/", "*.c\\\\" },
        { "#a !b.txt", "/#a !b.txt", std::nullopt, "*.txt" },
        { "./docs/a.md", "/docs/a.md", "/docs/", "*.md" },
        { "docs//a.md", "/docs/a.md", "/docs/", "*.md" },
        { "archive.tar.gz", "/archive.tar.gz", std::nullopt, "*.gz" },
        { "../a.md", std::nullopt, std::nullopt, std::nullopt },
        { "docs/../a.md", std::nullopt, std::nullopt, std::nullopt },
        { "/etc/a.md", std::nullopt, std::nullopt, std::nullopt },
        { "line\nbreak.md", std::nullopt, std::nullopt, std::nullopt },
        { "carriage\r.md", std::nullopt, std::nullopt, std::nullopt },
        { "bad\xff.md", std::nullopt, std::nullopt, std::nullopt },
        { ".", std::nullopt, std::nullopt, std::nullopt },
        { "", std::nullopt, std::nullopt, std::nullopt },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(pattern_for(c.path, GitignoreScope::File), c.file);
        EXPECT_EQ(pattern_for(c.path, GitignoreScope::Folder), c.folder);
        EXPECT_EQ(pattern_for(c.path, GitignoreScope::Extension), c.extension);
    }
}

TEST(Gitignore, SharedPattern)
{
    std::vector<std::filesystem::path> same_folder { "src/a.rs", "src/b.c" };
    EXPECT_EQ(shared_pattern(same_folder, GitignoreScope::Folder), "/src/");
    EXPECT_EQ(shared_pattern(same_folder, GitignoreScope::Extension), std::nullopt);

    std::vector<std::filesystem::path> same_extension { "src/a.rs", "lib/b.rs" };
    EXPECT_EQ(shared_pattern(same_extension, GitignoreScope::Folder), std::nullopt);
    EXPECT_EQ(shared_pattern(same_extension, GitignoreScope::Extension), "*.rs");

    std::vector<std::filesystem::path> one { "src/a.rs" };
    EXPECT_EQ(shared_pattern(one, GitignoreScope::File), "/src/a.rs");
    EXPECT_EQ(shared_pattern({}, GitignoreScope::File), std::nullopt);

    std::vector<std::filesystem::path> with_bad { "src/a.rs", "../b.rs" };
    EXPECT_EQ(shared_pattern(with_bad, GitignoreScope::Extension), std::nullopt);
}

TEST(Gitignore, Suggestions)
{
    std::vector<std::filesystem::path> paths { "src/a.rs", "src/b.rs" };
    auto suggestions = suggestions_for(paths);
    ASSERT_TRUE(suggestions);
    EXPECT_EQ(suggestions->lines_for(GitignoreScope::File), (std::vector<std::string> { "/src/a.rs", "/src/b.rs" }));
    EXPECT_EQ(suggestions->lines_for(GitignoreScope::Folder), (std::vector<std::string> { "/src/" }));
    EXPECT_EQ(suggestions->lines_for(GitignoreScope::Extension), (std::vector<std::string> { "*.rs" }));
    EXPECT_EQ(suggestions->debug_text(),
        "GitignoreSuggestions { path_lines: [\"/src/a.rs\", \"/src/b.rs\"], folder_line: Some(\"/src/\"), "
        "extension_line: Some(\"*.rs\") }");

    auto top = suggestions_for(std::vector<std::filesystem::path> { "README.md", "src/a.rs" });
    ASSERT_TRUE(top);
    EXPECT_EQ(top->lines_for(GitignoreScope::Folder), std::vector<std::string> {});
    EXPECT_EQ(top->lines_for(GitignoreScope::Extension), std::vector<std::string> {});

    EXPECT_FALSE(suggestions_for(std::vector<std::filesystem::path> { "src/a.rs", "../outside.rs" }));
}

TEST(Gitignore, BuildingBlocks)
{
    EXPECT_EQ(pattern::escape_literal("a*b?c[d]e\\f g!#é"), "a\\*b\\?c\\[d\\]e\\\\f g!#é");
    std::vector<std::string_view> components { "a b", "c*" };
    EXPECT_EQ(pattern::anchored(components), "/a b/c\\*");
    EXPECT_EQ(pattern::escape_trailing_spaces("x \t "), "x \t\\ ");
    EXPECT_EQ(pattern::escape_trailing_spaces("plain"), "plain");
}

TEST(Gitignore, TrimTrailingSpaces)
{
    struct Case {
        std::string_view line, trimmed;
    };
    Case const cases[] = {
        { "build  ", "build" },
        { "build\\ ", "build\\ " },
        { "build\\", "build\\" },
        { "   ", "" },
        { "", "" },
        { "a\\  ", "a\\ " },
        { "a\\\\  ", "a\\\\" },
        { "a\t ", "a\t" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(append::trim_trailing_spaces(c.line), c.trimmed);
    }
}

TEST(Gitignore, LinesMatchExactlyTheSelectedPathsForGit)
{
    // The escaped lines must make git ignore the named files and nothing else.
    auto repo = test_support::TestRepo::init();
    std::vector<std::filesystem::path> named { "a[1].txt", "star*.txt", "notes  ", "dir/q?.md" };
    std::vector<std::filesystem::path> others { "a1.txt", "starry.txt", "notes", "dir/qq.md" };
    std::string ignore;
    for (auto const& path : named) {
        repo.write(path, "x\n");
        ignore += *pattern_for(path, GitignoreScope::File) + "\n";
    }
    for (auto const& path : others)
        repo.write(path, "x\n");
    repo.write(".gitignore", ignore);

    std::vector<std::string> args { "check-ignore", "--no-index", "--" };
    for (auto const& path : named)
        args.push_back(path.string());
    for (auto const& path : others)
        args.push_back(path.string());
    auto result = repo.try_git(args);
    EXPECT_EQ(result.out, "a[1].txt\nstar*.txt\nnotes  \ndir/q?.md\n");
}
