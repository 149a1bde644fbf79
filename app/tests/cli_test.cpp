#include "app/cli/command_line.h"
#include "app/cli/compat_reader.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace app::cli;

namespace {

std::vector<std::string> argv(std::initializer_list<std::string> rest)
{
    std::vector<std::string> out { "quillmere" };
    out.insert(out.end(), rest);
    return out;
}

Command parse_command(std::initializer_list<std::string> rest)
{
    auto outcome = parse(argv(rest));
    auto* cli = std::get_if<Cli>(&outcome);
    if (!cli) {
        ADD_FAILURE() << "parse failed: " << std::get<ParseFailed>(outcome).text;
        return SetupArgs {};
    }
    EXPECT_TRUE(cli->command.has_value());
    return cli->command.value_or(SetupArgs {});
}

}

TEST(CommandLine, NoArgumentsIsTheWindowedModeWithoutPath)
{
    auto outcome = parse(argv({}));
    auto& cli = std::get<Cli>(outcome);
    EXPECT_FALSE(cli.repository_path);
    EXPECT_FALSE(cli.background);
    EXPECT_FALSE(cli.command);

    auto with_path = std::get<Cli>(parse(argv({ "some/repo", "--background" })));
    EXPECT_EQ(with_path.repository_path, std::filesystem::path("some/repo"));
    EXPECT_TRUE(with_path.background);
}

TEST(CommandLine, MergedHasFourSpellings)
{
    for (auto flag : { "-o", "--output", "--out", "--merged" }) {
        SCOPED_TRACE(flag);
        auto args = std::get<MergetoolArgs>(parse_command({ "mergetool", flag, "out.txt" }));
        EXPECT_EQ(args.merged, std::filesystem::path("out.txt"));
    }
}

TEST(CommandLine, MergetoolAliasesSetTheSameFields)
{
    auto args = std::get<MergetoolArgs>(
        parse_command({ "mergetool", "--L1", "B", "--L2", "O", "--L3", "T", "--auto-merge", "--marker-size", "0" }));
    EXPECT_EQ(args.label_base, "B");
    EXPECT_EQ(args.label_local, "O");
    EXPECT_EQ(args.label_remote, "T");
    EXPECT_TRUE(args.auto_);
    EXPECT_EQ(args.marker_size, 0u);
    EXPECT_FALSE(args.local);
}

TEST(CommandLine, DefaultsOfExtractMergeFixtures)
{
    auto args = std::get<ExtractMergeFixturesArgs>(parse_command({ "extract-merge-fixtures", "--out", "fx" }));
    EXPECT_EQ(args, (ExtractMergeFixturesArgs { ".", "fx", 20, 5 }));
}

TEST(CommandLine, GitCredentialTakesProfileAndOperation)
{
    auto args = std::get<GitCredentialArgs>(parse_command({ "git-credential", "--profile", "18446744073709551615", "get" }));
    EXPECT_EQ(args.profile, 18446744073709551615ull);
    EXPECT_EQ(args.operation, "get");
}

TEST(CommandLine, RefusedArgumentLists)
{
    struct Case {
        std::vector<std::string> args;
        std::string message_part;
    };
    Case const cases[] = {
        { { "mergetool", "--marker-size", "seven" }, "--marker-size" },
        { { "mergetool", "--marker-size", "0x10" }, "not an unsigned decimal integer" },
        { { "extract-merge-fixtures" }, "--out is required" },
        { { "git-credential", "get" }, "--profile is required" },
        { { "git-credential", "--profile", "3" }, "OPERATION is required" },
        { { "difftool", "--label-left", "\xff" }, "not valid UTF-8" },
        { { "--bogus" }, "--bogus" },
    };
    for (auto const& c : cases) {
        auto full = argv({});
        full.insert(full.end(), c.args.begin(), c.args.end());
        SCOPED_TRACE(full[1]);
        auto outcome = parse(full);
        auto* failed = std::get_if<ParseFailed>(&outcome);
        ASSERT_TRUE(failed);
        EXPECT_NE(failed->text.find(c.message_part), std::string::npos) << failed->text;
    }
}

TEST(CommandLine, HelpListsEverySubcommandAndDescribesEveryOption)
{
    auto help = std::get<HelpRequested>(parse(argv({ "--help" }))).text;
    for (auto name : { "difftool", "mergetool", "setup", "uninstall", "extract-merge-fixtures", "git-credential" })
        EXPECT_NE(help.find(name), std::string::npos) << name;
    EXPECT_EQ(help.find("PATH PATH"), std::string::npos) << help;
    // Every option line of every level carries a description, and no text points at a missing file.
    for (auto level : { "", "difftool", "mergetool", "setup", "uninstall", "extract-merge-fixtures", "git-credential" }) {
        SCOPED_TRACE(level);
        auto text = std::get<HelpRequested>(parse(*level ? argv({ level, "--help" }) : argv({ "--help" }))).text;
        EXPECT_EQ(text.find("docs/"), std::string::npos) << text;
        EXPECT_EQ(text.find("OPERATION OPERATION"), std::string::npos) << text;
        std::istringstream lines(text);
        std::string line;
        while (std::getline(lines, line)) {
            if (!line.starts_with("  -") && !line.starts_with("  --"))
                continue;
            // The option's names end at two blanks or more, then its description starts on that line or the next.
            auto gap = line.find("  ", 2);
            bool described = gap != std::string::npos && line.find_first_not_of(' ', gap) != std::string::npos;
            if (!described) {
                std::string next;
                described = std::getline(lines, next) && next.find_first_not_of(' ') != std::string::npos
                    && next.starts_with("                ");
            }
            EXPECT_TRUE(described) << line;
        }
    }
    EXPECT_EQ(std::get<HelpRequested>(parse(argv({ "-V" }))).text, "quillmere 1.1.1\n");
}

TEST(CommandLine, NormalisationDropsEmptyBaseAfterMergetoolOnly)
{
    EXPECT_EQ(normalise_arguments(argv({ "mergetool", "--base", "", "--local", "l", "--base=", "-o", "m" })),
        argv({ "mergetool", "--local", "l", "-o", "m" }));
    EXPECT_EQ(normalise_arguments(argv({ "--base", "", "mergetool", "--base" })),
        argv({ "--base", "", "mergetool", "--base" }));
    EXPECT_EQ(normalise_arguments(argv({ "mergetool", "--base", "b" })), argv({ "mergetool", "--base", "b" }));
}

TEST(CompatReader, MergeAndDiffInvocations)
{
    using compat::read_external_invocation;
    auto numbered = std::get<MergetoolArgs>(
        read_external_invocation({ "--L1", "x", "--L2", "y", "--L3", "z", "-o", "m", "B", "L", "R" }));
    EXPECT_EQ(numbered.base, std::filesystem::path("B"));
    EXPECT_EQ(numbered.local, std::filesystem::path("L"));
    EXPECT_EQ(numbered.remote, std::filesystem::path("R"));
    EXPECT_EQ(numbered.label_base, "x");
    EXPECT_EQ(numbered.label_local, "y");
    EXPECT_EQ(numbered.label_remote, "z");
    EXPECT_EQ(numbered.merged, std::filesystem::path("m"));

    auto plain = std::get<MergetoolArgs>(read_external_invocation({ "--auto-merge", "-o", "m", "B", "L", "R" }));
    EXPECT_EQ(plain.local, std::filesystem::path("B"));
    EXPECT_EQ(plain.base, std::filesystem::path("L"));
    EXPECT_EQ(plain.remote, std::filesystem::path("R"));
    EXPECT_TRUE(plain.auto_);

    auto diff = std::get<DifftoolArgs>(read_external_invocation({ "a", "b" }));
    EXPECT_EQ(diff.local, std::filesystem::path("a"));
    EXPECT_EQ(diff.remote, std::filesystem::path("b"));

    auto inline_labels = std::get<DifftoolArgs>(read_external_invocation({ "-L1=", "-L22", "a", "b" }));
    EXPECT_EQ(inline_labels.label_left, "");
    EXPECT_EQ(inline_labels.label_right, "2");

    auto raw_output = std::get<MergetoolArgs>(read_external_invocation({ "-o", "m\xff", "l", "r" }));
    EXPECT_EQ(raw_output.merged->native(), "m\xff");
}

TEST(CompatReader, Refusals)
{
    using compat::read_external_invocation;
    struct Case {
        std::vector<std::string> args;
        std::string error; // empty: no external invocation
    };
    Case const cases[] = {
        { { "-L", "a", "-L", "b", "-L", "c", "-L", "d" },
            "Invalid external invocation: too many label flags; expected at most 3 labels across --L1/--L2/--L3 and "
            "-L/--label." },
        { { "a", "-o" }, "Missing value for compatibility flag -o in external tool mode" },
        { { "--auto", "a", "b", "c" }, "Invalid external merge invocation: --auto requires -o/--output/--out <MERGED>." },
        { { "--base", "b", "x", "y" },
            "Invalid external diff invocation: --base is only valid for merge mode with -o/--output/--out." },
        { { "--L4", "x", "a", "b" }, "" },
        { { "only-one" }, "" },
        { { "--L1", "x", "only-one" }, "Invalid external diff invocation: expected 2 positional paths (LOCAL REMOTE)." },
        { { "--L3", "x", "-o", "m", "l", "r" },
            "Invalid external merge invocation: --L3 requires BASE input. Provide --base <BASE> or 3 positional paths "
            "(BASE LOCAL REMOTE)." },
        { { "-L", "\xfe", "a", "b" }, "Invalid external invocation: -L value is not valid UTF-8 text" },
        { { "-o", "m", "a", "b", "c", "d" },
            "Invalid external merge invocation: too many positional paths; expected 2 (LOCAL REMOTE) or 3 (BASE LOCAL "
            "REMOTE)." },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.args.front() + " ... " + c.args.back());
        auto outcome = read_external_invocation(c.args);
        if (c.error.empty()) {
            EXPECT_TRUE(std::holds_alternative<compat::NotExternal>(outcome));
        } else {
            ASSERT_TRUE(std::holds_alternative<std::string>(outcome));
            EXPECT_EQ(std::get<std::string>(outcome), c.error);
        }
    }
}
