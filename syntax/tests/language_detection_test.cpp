#include "syntax/language/diff_syntax_language.h"

#include <gtest/gtest.h>

using namespace syntax;
using L = DiffSyntaxLanguage;

namespace {

struct Case {
    std::string_view input;
    std::optional<L> expected;
};

void expect_cases(std::initializer_list<Case> cases, std::optional<L> (*detect)(std::string_view))
{
    for (auto const& c : cases) {
        SCOPED_TRACE(std::string(c.input));
        auto found = detect(c.input);
        EXPECT_EQ(found.has_value(), c.expected.has_value());
        if (found && c.expected) {
            EXPECT_EQ(diff_syntax_language_name(*found), diff_syntax_language_name(*c.expected));
        }
    }
}

}

TEST(DiffSyntaxLanguage, PathDetection)
{
    expect_cases(
        {
            { "Makefile", L::Make },
            { "makefile", L::Make },
            { "GNUmakefile", L::Make },
            { "Makefile.am", std::nullopt },
            { "src/a.C", L::Cpp },
            { "a.H", L::Cpp },
            { "a.c", L::C },
            { "a.h", L::C },
            { "a.CC", L::Cpp },
            { "x.S", L::Asm },
            { "x.s", L::Asm },
            { "x.R", L::R },
            { "x.m", L::ObjectiveC },
            { "x.v", L::V },
            { "/home/u/.bashrc", L::Bash },
            { ".env", L::DotEnv },
            { ".env.local", L::DotEnv },
            { ".envrc", L::DotEnv },
            { "prod.env", L::DotEnv },
            { "go.mod", L::GoMod },
            { "go.work", L::GoWork },
            { "x.mod", std::nullopt },
            { "index.html.j2", L::Jinja },
            { "base.j2", L::Jinja },
            { "values.yaml.j2", L::JinjaPlain },
            { "motd.txt.twig", L::JinjaPlain },
            { ".html.j2", L::Jinja },
            { "Dockerfile", L::Dockerfile },
            { "CMakeLists.txt", L::CMake },
            { "COMMIT_EDITMSG", L::GitCommit },
            { "PKGBUILD", L::Bash },
            { "dir/", std::nullopt },
            { "", std::nullopt },
            { "..", std::nullopt },
            { "x.json5", L::JavaScript },
            { "flake.lock", L::Json },
            { "unit.service", L::Ini },
            { "a.ts.", std::nullopt },
        },
        [](std::string_view path) { return diff_syntax_language_for_path(path); });
}

TEST(DiffSyntaxLanguage, IdentifierLookupIsExactAndBounded)
{
    expect_cases(
        {
            { "rust", L::Rust },
            { "Rust", std::nullopt },
            { "", std::nullopt },
            { "abcdefghijklmnopq", std::nullopt },
            { "commit_editmsg", L::GitCommit },
            { "console", L::Bash },
            { "cmakelists.txt", L::CMake },
        },
        diff_syntax_language_for_identifier);
}

TEST(DiffSyntaxLanguage, CodeFenceInfo)
{
    expect_cases(
        {
            { "  Rust,ignore ", L::Rust },
            { "{.python .numberLines}", L::Python },
            { "language-ts", L::TypeScript },
            { "Dockerfile", L::Dockerfile },
            { "foo.tsx", L::Tsx },
            { "main.C", L::C },
            { "", std::nullopt },
            { ",,,", std::nullopt },
            { "language-", std::nullopt },
            { "python title=x", L::Python },
            { "\xC2\xA0" "cpp\xE3\x80\x80", L::Cpp },
        },
        diff_syntax_language_for_code_fence_info);
}

TEST(DiffSyntaxLanguage, InjectionNames)
{
    expect_cases(
        {
            { "\"javascript\"", L::JavaScript },
            { "comment", std::nullopt },
            { " 'ts' ", L::TypeScript },
            { "``", std::nullopt },
            { "markdown_inline", L::MarkdownInline },
        },
        injection_language_from_name);
}
