#include "app/cli/command_line.h"

#include "app/version.h"
#include "foundation/util/decimal.h"
#include "foundation/util/text_utils.h"

#include <CLI/CLI.hpp>


namespace app::cli {

namespace {

std::string utf8_check(std::string const& value)
{
    if (!foundation::text_utils::is_utf8(value))
        return "value is not valid UTF-8 text";
    return {};
}

std::string decimal_check(std::string const& value)
{
    if (!foundation::parse_decimal<uint64_t>(value))
        return "value '" + value + "' is not an unsigned decimal integer";
    return {};
}

uint64_t parse_decimal(std::string const& value)
{
    return foundation::parse_decimal<uint64_t>(value).value_or(0);
}

// Values are collected as text first, so a missing option stays absent and
// numbers are read as decimal only (the parser's own integer reading takes
// hexadecimal and wraps negative numbers).
struct Slot {
    std::string value;
    CLI::Option* option = nullptr;

    bool given() const { return option && option->count() > 0; }
    std::optional<std::string> text() const { return given() ? std::optional(value) : std::nullopt; }
    std::optional<std::filesystem::path> path() const
    {
        return given() ? std::optional(std::filesystem::path(value)) : std::nullopt;
    }
};

CLI::Option* text_option(CLI::App& app, std::string names, Slot& slot, std::string help, std::string value_name)
{
    slot.option = app.add_option(std::move(names), slot.value, std::move(help));
    slot.option->type_name(std::move(value_name))->check(CLI::Validator(utf8_check, "", "UTF-8"));
    return slot.option;
}

CLI::Option* path_option(CLI::App& app, std::string names, Slot& slot, std::string help, std::string value_name)
{
    slot.option = app.add_option(std::move(names), slot.value, std::move(help));
    slot.option->type_name(std::move(value_name));
    return slot.option;
}

CLI::Option* count_option(CLI::App& app, std::string names, Slot& slot, std::string value_name)
{
    slot.option = app.add_option(std::move(names), slot.value);
    slot.option->type_name(std::move(value_name))->check(CLI::Validator(decimal_check, "", "COUNT"));
    return slot.option;
}

}

std::vector<std::string> normalise_arguments(std::vector<std::string> args)
{
    if (args.empty())
        return args;
    std::vector<std::string> out { args[0] };
    bool seen_mergetool = false;
    for (size_t i = 1; i < args.size(); ++i) {
        auto const& arg = args[i];
        if (!seen_mergetool) {
            seen_mergetool = arg == "mergetool";
            out.push_back(arg);
            continue;
        }
        if (arg == "--base=")
            continue;
        if (arg == "--base" && i + 1 < args.size() && args[i + 1].empty()) {
            ++i;
            continue;
        }
        out.push_back(arg);
    }
    return out;
}

ParseOutcome parse(std::vector<std::string> const& args)
{
    CLI::App app { "Quillmere, a fast desktop Git client", PRODUCT_NAME };
    app.set_version_flag("-V,--version", std::string(PRODUCT_NAME) + " " + VERSION);
    app.require_subcommand(0, 1);

    Slot repository_path;
    bool background = false;
    // Positionals show their name once, without a value name beside it.
    repository_path.option
        = app.add_option("PATH", repository_path.value, "A repository to open, for the windowed mode")->type_name("");
    app.add_flag("--background", background,
        "Start with no window shown: behind the tray or menu-bar icon where there is one, minimised where "
        "there is not. For another application to start Quillmere and reach it over its socket "
        "without putting a window in front of the user. Does nothing when Quillmere is already running");

    // difftool
    auto* difftool = app.add_subcommand("difftool", "Show one diff, as `git difftool` invokes it");
    Slot d_local, d_remote, d_path, d_label_left, d_label_right;
    bool d_gui = false;
    path_option(*difftool, "--local", d_local, "The left-hand side", "LOCAL");
    path_option(*difftool, "--remote", d_remote, "The right-hand side", "REMOTE");
    // Bytes as git hands them: a file name need not be UTF-8.
    path_option(*difftool, "--path", d_path,
        "What to call the file being compared, which is neither side's temporary name", "PATH");
    text_option(*difftool, "--label-left", d_label_left, "What the left-hand side is called in the diff's header",
        "LABEL_LEFT");
    text_option(*difftool, "--label-right", d_label_right,
        "What the right-hand side is called in the diff's header", "LABEL_RIGHT");
    difftool->add_flag("--gui", d_gui, "Open a window instead of printing");

    // mergetool
    auto* mergetool = app.add_subcommand("mergetool", "Resolve one conflict, as `git mergetool` invokes it");
    Slot m_merged, m_local, m_remote, m_base, m_label_base, m_label_local, m_label_remote, m_style, m_algorithm,
        m_marker_size;
    bool m_auto = false, m_gui = false;
    path_option(*mergetool, "-o,--merged,--output,--out", m_merged,
        "Where the answer goes.\n\nThe aliases are what other tools call it, and are accepted because a "
        "configuration written for one of them should keep working.",
        "MERGED");
    path_option(*mergetool, "--local", m_local, "Our side", "LOCAL");
    path_option(*mergetool, "--remote", m_remote, "Theirs", "REMOTE");
    path_option(*mergetool, "--base", m_base,
        "What both sides came from, which a conflict need not have: two branches that each added the same file "
        "have no common ancestor for it",
        "BASE");
    text_option(*mergetool, "--label-base,--L1", m_label_base,
        "What the base is called in the conflict markers. The numbered aliases are the spelling of merge tools "
        "that number their labels",
        "LABEL_BASE");
    text_option(*mergetool, "--label-local,--L2", m_label_local, "What our side is called in the conflict markers",
        "LABEL_LOCAL");
    text_option(*mergetool, "--label-remote,--L3", m_label_remote, "What their side is called in the conflict markers",
        "LABEL_REMOTE");
    text_option(*mergetool, "--conflict-style", m_style,
        "How to write the conflict: merge, diff3, or zdiff3. By default the repository's merge.conflictStyle, "
        "else merge",
        "STYLE");
    text_option(*mergetool, "--diff-algorithm", m_algorithm,
        "How to line up the versions: myers or histogram. By default the repository's diff.algorithm, else myers",
        "ALGORITHM");
    count_option(*mergetool, "--marker-size", m_marker_size, "N")
        ->description("How wide the conflict markers are. Seven by default, which is git's; at most 2147483647");
    mergetool->add_flag("--auto,--auto-merge", m_auto,
        "Resolve what can be resolved without asking.\n\nAfter the merge itself, the passes a person would do by "
        "hand: taking a side where only one changed, normalising whitespace-only differences, splitting a "
        "conflict into the parts that really overlap. Everything resolved means exit nought; anything left means "
        "the markers are written and exit one, as usual.\n\nWorth combining with `--conflict-style diff3`, since "
        "several of those passes need to know what both sides came from.\n\nThe alias is the spelling other merge "
        "tools use.");
    mergetool->add_flag("--gui", m_gui, "Open a window instead of merging in place");

    // setup and uninstall
    auto* setup = app.add_subcommand("setup",
        "Write the git configuration (the user's global one, or with --local this repository's) that makes "
        "`git difftool` and `git mergetool` run this executable");
    bool s_dry_run = false, s_local = false;
    setup->add_flag("--dry-run", s_dry_run, "Print what would be run without running it");
    setup->add_flag("--local", s_local, "Write to this repository's configuration rather than the user's");
    auto* uninstall = app.add_subcommand("uninstall",
        "Take that configuration out again, restoring what setup replaced where the user has not changed it since");
    bool u_dry_run = false, u_local = false;
    uninstall->add_flag("--dry-run", u_dry_run, "Print what would be run without running it");
    uninstall->add_flag("--local", u_local, "Take it out of this repository's configuration rather than the user's");

    // extract-merge-fixtures
    auto* extract
        = app.add_subcommand("extract-merge-fixtures", "Take real merges out of a repository as test fixtures");
    Slot x_repo, x_out, x_max_merges, x_max_files;
    path_option(*extract, "--repo", x_repo, "The repository whose merges are read", "REPO")->default_val(".");
    path_option(*extract, "--out", x_out, "The folder the fixture files are written to", "OUT")->required();
    count_option(*extract, "--max-merges", x_max_merges, "MAX_MERGES")
        ->description("How many merges to read, newest first")
        ->default_val("20");
    count_option(*extract, "--max-files-per-merge", x_max_files, "MAX_FILES_PER_MERGE")
        ->description("How many files of one merge become fixtures")
        ->default_val("5");

    auto* credential = app.add_subcommand("git-credential",
        "Answer git's credential-helper protocol with a connected account, as the embedded terminal configures "
        "git to ask");
    Slot c_profile, c_operation;
    count_option(*credential, "--profile", c_profile, "PROFILE")
        ->description("The profile whose accounts answer")
        ->required();
    text_option(*credential, "OPERATION", c_operation, "What git asks for: `get`, `store` or `erase`", "")
        ->required();

    // The parser takes the arguments after the program name, last first.
    std::vector<std::string> reversed(args.rbegin(), args.rend());
    if (!reversed.empty())
        reversed.pop_back();
    try {
        app.parse(reversed);
    } catch (CLI::CallForHelp const&) {
        return HelpRequested { app.help() };
    } catch (CLI::CallForAllHelp const&) {
        return HelpRequested { app.help("", CLI::AppFormatMode::All) };
    } catch (CLI::CallForVersion const& e) {
        return HelpRequested { std::string(e.what()) + "\n" };
    } catch (CLI::ParseError const& e) {
        // A subcommand's --help surfaces as CallForHelp from that subcommand.
        return ParseFailed { std::string(e.what()) + "\nRun with --help for more information." };
    }

    Cli cli;
    cli.repository_path = repository_path.path();
    cli.background = background;
    if (difftool->parsed()) {
        cli.command = DifftoolArgs { d_local.path(), d_remote.path(), d_path.text(), d_label_left.text(),
            d_label_right.text(), d_gui };
    } else if (mergetool->parsed()) {
        MergetoolArgs m { m_merged.path(), m_local.path(), m_remote.path(), m_base.path(), m_label_base.text(),
            m_label_local.text(), m_label_remote.text(), m_style.text(), m_algorithm.text(), {}, m_auto, m_gui };
        if (m_marker_size.given())
            m.marker_size = static_cast<size_t>(parse_decimal(m_marker_size.value));
        cli.command = m;
    } else if (setup->parsed()) {
        cli.command = SetupArgs { s_dry_run, s_local };
    } else if (uninstall->parsed()) {
        cli.command = UninstallArgs { u_dry_run, u_local };
    } else if (extract->parsed()) {
        cli.command = ExtractMergeFixturesArgs { x_repo.value, x_out.value,
            static_cast<size_t>(parse_decimal(x_max_merges.value)),
            static_cast<size_t>(parse_decimal(x_max_files.value)) };
    } else if (credential->parsed()) {
        cli.command = GitCredentialArgs { parse_decimal(c_profile.value), c_operation.value };
    }
    return cli;
}

}
