#include "app/setup/setup_table.h"

#include "run_quillmere.h"
#include "test-support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

using app_tests::run_quillmere;
namespace fs = std::filesystem;

namespace {

// A private home with its own global git configuration.
struct Home {
    test_support::TempDir dir;
    std::map<std::string, std::string> env { { "HOME", dir.path().string() },
        { "XDG_CONFIG_HOME", (dir / ".config").string() }, { "GIT_CONFIG_GLOBAL", (dir / ".gitconfig").string() },
        { "GIT_CONFIG_NOSYSTEM", "1" } };

    test_support::ProcessResult quillmere(std::vector<std::string> args)
    {
        return run_quillmere(std::move(args), { dir.path(), env, {} });
    }
    std::string git(std::vector<std::string> args)
    {
        args.insert(args.begin(), "git");
        return test_support::run_process(args, { dir.path(), env, {} }).out;
    }
    std::string config_file() const
    {
        std::ifstream in(dir / ".gitconfig", std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), {});
    }
    void write_config(std::string const& text) const { std::ofstream(dir / ".gitconfig", std::ios::binary) << text; }
};

}

TEST(SetupTable, EighteenRowsTenBackupsAndQuotedCommands)
{
    auto table = app::settings("/opt/it's/quillmere");
    ASSERT_EQ(table.size(), 18u);
    EXPECT_EQ(std::count_if(table.begin(), table.end(), [](auto const& s) { return s.backup_key != nullptr; }), 10);
    EXPECT_EQ(table[11].value,
        "'/opt/it'\"'\"'s/quillmere' mergetool --gui --base \"$BASE\" --local \"$LOCAL\" --remote \"$REMOTE\" "
        "--merged \"$MERGED\"");
    EXPECT_EQ(table[6].value, "'/opt/it'\"'\"'s/quillmere' difftool --local \"$LOCAL\" --remote \"$REMOTE\" --path \"$MERGED\"");
}

TEST(Setup, SetupThenUninstallRestoresAnEmptyConfiguration)
{
    Home home;
    home.write_config("[user]\n\tname = Someone\n");
    auto before = home.config_file();

    auto setup = home.quillmere({ "setup" });
    ASSERT_EQ(setup.exit_code, 0) << setup.err;
    EXPECT_TRUE(setup.out.starts_with("Configured quillmere as global diff/merge tool.\nBinary: ")) << setup.out;
    EXPECT_EQ(home.git({ "config", "--global", "quillmere.backup.merge-tool" }), "__quillmere_absent__\n");
    EXPECT_EQ(home.git({ "config", "--global", "merge.tool" }), "quillmere\n");

    auto uninstall = home.quillmere({ "uninstall" });
    ASSERT_EQ(uninstall.exit_code, 0) << uninstall.err;
    EXPECT_EQ(uninstall.out, "Unconfigured quillmere from global diff/merge tool.\nRestored 10 key(s) from backups; "
                             "preserved 0 user-edited key(s); removed 8 key(s); skipped 10.\n");
    EXPECT_EQ(home.config_file(), before);
}

TEST(Setup, UserValuesAreBackedUpRestoredAndExplained)
{
    Home home;
    home.write_config("[merge]\n\ttool = vimdiff\n[mergetool]\n\tprompt = false\n");
    auto before = home.config_file();
    ASSERT_EQ(home.quillmere({ "setup" }).exit_code, 0);
    EXPECT_EQ(home.git({ "config", "--global", "quillmere.backup.merge-tool" }), "vimdiff\n");
    EXPECT_EQ(home.git({ "config", "--global", "quillmere.backup.mergetool-prompt" }), "");
    // A second setup keeps the first run's backups.
    ASSERT_EQ(home.quillmere({ "setup" }).exit_code, 0);
    EXPECT_EQ(home.git({ "config", "--global", "quillmere.backup.merge-tool" }), "vimdiff\n");

    auto uninstall = home.quillmere({ "uninstall" });
    ASSERT_EQ(uninstall.exit_code, 0) << uninstall.err;
    EXPECT_TRUE(uninstall.out.ends_with("Safety skips:\n- Skipped merge.tool: value is 'vimdiff', expected "
                                        "'quillmere'\n- Skipped mergetool.prompt: merge.tool is 'vimdiff', expected "
                                        "'quillmere'\n"))
        << uninstall.out;
    EXPECT_EQ(home.config_file(), before);
}

TEST(Setup, ChangedSelectorIsPreserved)
{
    Home home;
    ASSERT_EQ(home.quillmere({ "setup" }).exit_code, 0);
    home.git({ "config", "--global", "merge.tool", "meld" });
    auto uninstall = home.quillmere({ "uninstall" });
    ASSERT_EQ(uninstall.exit_code, 0);
    EXPECT_NE(uninstall.out.find("preserved 1 user-edited key(s)"), std::string::npos) << uninstall.out;
    EXPECT_EQ(home.git({ "config", "--global", "merge.tool" }), "meld\n");
    EXPECT_EQ(home.git({ "config", "--global", "mergetool.prompt" }), "");
    EXPECT_EQ(home.git({ "config", "--global", "--get-regexp", "^quillmere\\." }), "");
}

TEST(Setup, AFailedSetupRollsBackWhatItWrote)
{
    Home home;
    // Setup's plain set of diff.tool fails on a key with two values, after five rows were written.
    home.write_config("[user]\n\tname = Someone\n[merge]\n\ttool = vimdiff\n[diff]\n\ttool = a\n\ttool = b\n");
    // Restored keys may move within the file; what they hold, and in which order, is what counts.
    auto settings = [&] {
        auto list = home.git({ "config", "--global", "--list" });
        std::vector<std::string> lines;
        std::istringstream in(list);
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        std::stable_sort(lines.begin(), lines.end(),
            [](auto const& a, auto const& b) { return a.substr(0, a.find('=')) < b.substr(0, b.find('=')); });
        return lines;
    };
    auto before = settings();

    auto setup = home.quillmere({ "setup" });
    EXPECT_EQ(setup.exit_code, 2);
    EXPECT_EQ(setup.out, "");
    EXPECT_TRUE(setup.err.starts_with("git config diff.tool quillmere failed: ")) << setup.err;
    EXPECT_TRUE(setup.err.ends_with("\nSetup was rolled back: the git configuration is as it was before.\n"))
        << setup.err;
    EXPECT_EQ(settings(), before);
}

TEST(Setup, DryRunsRunNoGitCommand)
{
    Home home;
    auto setup = home.quillmere({ "setup", "--dry-run" });
    EXPECT_EQ(setup.exit_code, 0);
    EXPECT_TRUE(setup.out.starts_with(
        "# Dry run: the following git config commands would be executed:\ngit config --global merge.tool 'quillmere'\n"));
    EXPECT_TRUE(setup.out.ends_with(
        "\n\n# Setup also stores backup values for 10 key(s) under quillmere.backup.* when needed.\n"));
    auto uninstall = home.quillmere({ "uninstall", "--dry-run", "--local" });
    EXPECT_EQ(uninstall.exit_code, 0);
    EXPECT_NE(uninstall.out.find("git config --local --unset-all mergetool.guiDefault  # only if value is 'auto' and "
                                 "merge.guitool is 'quillmere-gui'\n"),
        std::string::npos)
        << uninstall.out;
    EXPECT_FALSE(fs::exists(home.dir / ".gitconfig"));
}
