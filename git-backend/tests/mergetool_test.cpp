// Launching the user's merge tool on a conflicted file of a real repository:
// the tools here are small shell commands (or scripts standing in for the
// built-in tools on a private PATH), and every outcome is checked with git.

#include "foundation/services/command.h"
#include "git-backend/backend_git.h"
#include "git-backend/repo/backend_repo.h"
#include "git-backend/repo/mergetool/config.h"
#include "git-backend/repo/mergetool/stages.h"
#include "git-backend/tests/repo_fixture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

using namespace git_backend;
using git_backend::test_util::PrivateGlobalConfig;
using git_backend::test_util::ScopedEnv;
using test_support::TempDir;
using test_support::TestRepo;

namespace {

std::string const conflict_path = "src/conflict.txt";
std::string const ours = "line 1\nmain's change\nline 3\n";
std::string const theirs = "line 1\nside's change\nline 3\n";
std::string const base = "line 1\nshared line\nline 3\n";

std::shared_ptr<foundation::GitRepository> open_repo(std::filesystem::path const& path)
{
    return MUST(BackendGit().open(path));
}

// A repository stopped in a merge with `src/conflict.txt` conflicted, and no display.
struct ConflictedRepo {
    PrivateGlobalConfig global;
    ScopedEnv no_display { "DISPLAY", std::nullopt };
    ScopedEnv no_wayland { "WAYLAND_DISPLAY", std::nullopt };
    TestRepo repo = TestRepo::init();
    TempDir scratch;

    ConflictedRepo() { repo.make_conflict(conflict_path); }

    void global_config(std::string const& key, std::string const& value) { repo.git({ "config", "--global", key, value }); }
    void local_config(std::string const& key, std::string const& value) { repo.git({ "config", key, value }); }
    std::string unmerged() { return repo.git({ "ls-files", "-u" }); }
    std::string staged() { return repo.git({ "show", ":" + conflict_path }); }
    std::string untracked() { return repo.git({ "ls-files", "--others", "--exclude-standard" }); }
    std::string consent_key(std::string const& tool)
    {
        return repo::mergetool::config::consent_key(repo.path(), tool);
    }
    std::filesystem::path marker() const { return scratch / "ran"; }
    // A command that notes it ran and writes `text` as the merge result.
    std::string command_writing(std::string const& text) const
    {
        return "touch '" + marker().string() + "'; printf '" + text + "' > \"$MERGED\"";
    }
};

bool on_disk(std::filesystem::path const& path)
{
    return std::filesystem::exists(path);
}

}

TEST(LaunchMergetool, ExternalCommandOutcomes)
{
    struct Case {
        char const* name;
        char const* command;
        std::optional<std::pair<char const*, char const*>> trust; // a trustExitCode key and its value
        bool resolved;
        std::optional<std::string> merged; // the staged and returned bytes when resolved
        std::optional<std::string> error;
    };
    std::string const markers_error = "Mergetool 'fake' left unresolved conflict markers in src/conflict.txt (3 marker lines); refusing to stage";
    Case const cases[] = {
        { "writes a result", "printf 'merged\\n' > \"$MERGED\"", std::nullopt, true, "merged\n", std::nullopt },
        { "sees the three stages", "cat \"$BASE\" \"$LOCAL\" \"$REMOTE\" > \"$MERGED\"", std::nullopt, true, base + ours + theirs, std::nullopt },
        { "changes the file and exits 1", "printf 'merged\\n' > \"$MERGED\"; exit 1", std::pair { "mergetool.fake.trustExitCode", "false" }, true, "merged\n", std::nullopt },
        { "exits 0 without changing the file", "true", std::pair { "mergetool.fake.trustExitCode", "off" }, false, std::nullopt, std::nullopt },
        { "trusted exit 1 after changing the file", "printf 'half done\\n' > \"$MERGED\"; exit 1", std::pair { "mergetool.trustExitCode", "true" }, false, std::nullopt, std::nullopt },
        { "trusted exit 0 leaving the markers", "true", std::pair { "mergetool.fake.trustExitCode", "yes" }, false, std::nullopt, markers_error },
        { "trust setting that is not a boolean", "printf 'merged\\n' > \"$MERGED\"", std::pair { "mergetool.fake.trustExitCode", "maybe" }, false, std::nullopt,
            "Invalid boolean value for git config \"mergetool.fake.trustExitCode\": \"maybe\". Expected true/false, yes/no, on/off, or 1/0." },
        { "writes new markers", "printf '<<<<<<< a\\nx\\n=======\\ny\\n>>>>>>> b\\n' > \"$MERGED\"", std::nullopt, false, std::nullopt, markers_error },
        { "deletes the file", "rm \"$MERGED\"", std::nullopt, true, std::nullopt, std::nullopt },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        ConflictedRepo fixture;
        fixture.global_config("merge.tool", "fake");
        fixture.global_config("mergetool.fake.cmd", c.command);
        if (c.trust)
            fixture.global_config(c.trust->first, c.trust->second);
        std::string const before = fixture.repo.read(conflict_path);

        auto result = open_repo(fixture.repo.path())->launch_mergetool(conflict_path);

        if (c.error) {
            ASSERT_FALSE(result);
            EXPECT_EQ(result.error().display_text(), *c.error);
        } else {
            ASSERT_TRUE(result) << result.error().display_text();
            EXPECT_EQ(result->tool_name, "fake");
            EXPECT_EQ(result->command, "mergetool (fake)");
            EXPECT_EQ(result->resolved, c.resolved);
        }
        // The three stage files never outlive the launch.
        EXPECT_EQ(fixture.untracked(), "");
        if (c.resolved) {
            EXPECT_EQ(fixture.unmerged(), "");
            EXPECT_EQ(result->merged, c.merged);
            if (c.merged) {
                EXPECT_EQ(fixture.staged(), *c.merged);
            } else {
                EXPECT_EQ(fixture.repo.git({ "ls-files", "--", conflict_path }), "");
            }
        } else {
            // Nothing is staged and the file keeps what it had or what the tool wrote.
            EXPECT_NE(fixture.unmerged(), "");
            EXPECT_TRUE(on_disk(fixture.repo / conflict_path));
            if (std::string(c.command) == "true") {
                EXPECT_EQ(fixture.repo.read(conflict_path), before);
            }
            if (result) {
                EXPECT_EQ(result->merged, std::nullopt);
            }
        }
    }
}

TEST(LaunchMergetool, ToolOutputAndExitCodeAreReported)
{
    ConflictedRepo fixture;
    fixture.global_config("merge.tool", "fake");
    fixture.global_config("mergetool.fake.cmd", "echo out; echo err >&2; printf 'done\\n' > \"$MERGED\"; exit 3");
    auto result = open_repo(fixture.repo.path())->launch_mergetool(conflict_path);
    ASSERT_TRUE(result) << result.error().display_text();
    EXPECT_EQ(result->stdout_text, "out\n");
    EXPECT_EQ(result->stderr_text, "err\n");
    EXPECT_EQ(result->exit_code, 3);
    EXPECT_TRUE(result->resolved);
}

TEST(LaunchMergetool, RepositoryLocalCommandNeedsGlobalConsent)
{
    ConflictedRepo fixture;
    fixture.global_config("merge.tool", "meld");
    std::string const local = fixture.command_writing("from the repository\\n");
    fixture.local_config("mergetool.meld.cmd", local);
    auto repo = open_repo(fixture.repo.path());
    std::string const key = fixture.consent_key("meld");

    // Refused, though meld is a built-in tool: nothing runs, nothing changes.
    auto refused = repo->launch_mergetool(conflict_path);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().display_text(),
        "Refusing to execute repository-local mergetool command for 'meld' without explicit consent.\n"
        "Blocked command from repository config:\n"
            + local + "\nTo allow this command for this repository and tool, run:\ngit config --global " + key + " true");
    EXPECT_FALSE(on_disk(fixture.marker()));
    EXPECT_NE(fixture.unmerged(), "");
    EXPECT_EQ(fixture.untracked(), "");

    // A consent in the repository's own configuration does not count.
    fixture.local_config(key, "true");
    EXPECT_FALSE(repo->launch_mergetool(conflict_path));
    EXPECT_FALSE(on_disk(fixture.marker()));

    // With a global command and no consent, the global command runs instead.
    fixture.global_config("mergetool.meld.cmd", "printf 'from the user\\n' > \"$MERGED\"");
    auto global = repo->launch_mergetool(conflict_path);
    ASSERT_TRUE(global) << global.error().display_text();
    EXPECT_EQ(global->merged, "from the user\n");
    EXPECT_FALSE(on_disk(fixture.marker()));

    // With the recorded global consent, the repository's command runs.
    fixture.repo.git({ "checkout", "-q", "-m", "--", conflict_path });
    fixture.repo.git({ "config", "--global", key, "true" });
    auto consented = repo->launch_mergetool(conflict_path);
    ASSERT_TRUE(consented) << consented.error().display_text();
    EXPECT_TRUE(on_disk(fixture.marker()));
    EXPECT_EQ(consented->merged, "from the repository\n");
    EXPECT_EQ(fixture.staged(), "from the repository\n");
}

TEST(LaunchMergetool, ConsentKeysNameTheRepositoryAndTheTool)
{
    ConflictedRepo fixture;
    auto clone = TestRepo::clone(fixture.repo.path().string());
    std::string const key = fixture.consent_key("meld");
    EXPECT_TRUE(key.starts_with("quillmere.mergetool.allowrepolocalcmd-"));
    EXPECT_EQ(key.size(), std::string("quillmere.mergetool.allowrepolocalcmd-").size() + 16);
    EXPECT_NE(key, fixture.consent_key("vimdiff"));
    EXPECT_NE(key, repo::mergetool::config::consent_key(clone.path(), "meld"));
    // The same repository reached through another spelling of its path.
    EXPECT_EQ(key, repo::mergetool::config::consent_key(fixture.repo.path() / "src" / "..", "meld"));

    fixture.global_config("merge.tool", "meld");
    fixture.local_config("mergetool.meld.cmd", "true");
    fixture.global_config(key, "maybe");
    auto result = open_repo(fixture.repo.path())->launch_mergetool(conflict_path);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().display_text(),
        "Invalid boolean value for git config \"" + key + "\": \"maybe\". Expected true/false, yes/no, on/off, or 1/0.");
}

TEST(LaunchMergetool, RepositoryLocalProgramPathNeedsConsentToo)
{
    ConflictedRepo fixture;
    fixture.global_config("merge.tool", "meld");
    std::filesystem::path script = fixture.scratch / "local-meld";
    {
        std::ofstream out(script);
        out << "#!/bin/sh\ntouch '" << fixture.marker().string() << "'\n";
    }
    ::chmod(script.c_str(), 0755);
    fixture.local_config("mergetool.meld.path", script.string());
    auto refused = open_repo(fixture.repo.path())->launch_mergetool(conflict_path);
    ASSERT_FALSE(refused);
    EXPECT_TRUE(refused.error().display_text().starts_with("Refusing to execute repository-local mergetool path for 'meld' without explicit consent."));
    EXPECT_FALSE(on_disk(fixture.marker()));

    fixture.global_config(fixture.consent_key("meld"), "yes");
    auto ran = open_repo(fixture.repo.path())->launch_mergetool(conflict_path);
    ASSERT_TRUE(ran) << ran.error().display_text();
    EXPECT_TRUE(on_disk(fixture.marker()));
    EXPECT_FALSE(ran->resolved);
}

TEST(LaunchMergetool, ToolChoiceFollowsGuiDefaultAndDisplay)
{
    struct Case {
        std::optional<char const*> gui_default;
        std::optional<char const*> display;
        std::optional<char const*> wayland;
        std::optional<std::string> tool; // the tool chosen, or none for an error
    };
    Case const cases[] = {
        { std::nullopt, "", std::nullopt, "cli" },
        { "auto", "", std::nullopt, "gui" },
        { "AUTO", std::nullopt, "wayland-0", "gui" },
        { "auto", std::nullopt, std::nullopt, "cli" },
        { " auto ", ":0", std::nullopt, std::nullopt },
        { "Yes", std::nullopt, std::nullopt, "gui" },
        { "1", std::nullopt, std::nullopt, "gui" },
        { " off ", ":0", std::nullopt, "cli" },
        { "", ":0", std::nullopt, "cli" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(std::string("guiDefault=") + c.gui_default.value_or("(unset)"));
        ConflictedRepo fixture;
        std::optional<ScopedEnv> display, wayland;
        if (c.display)
            display.emplace("DISPLAY", std::string(*c.display));
        if (c.wayland)
            wayland.emplace("WAYLAND_DISPLAY", std::string(*c.wayland));
        fixture.global_config("merge.tool", "cli");
        fixture.global_config("merge.guitool", "gui");
        fixture.global_config("mergetool.cli.cmd", "true");
        fixture.global_config("mergetool.gui.cmd", "true");
        if (c.gui_default)
            fixture.local_config("mergetool.guiDefault", *c.gui_default);
        auto result = open_repo(fixture.repo.path())->launch_mergetool(conflict_path);
        if (c.tool) {
            ASSERT_TRUE(result) << result.error().display_text();
            EXPECT_EQ(result->tool_name, *c.tool);
        } else {
            ASSERT_FALSE(result);
            EXPECT_EQ(result.error().display_text(), "Invalid value for mergetool.guiDefault: \" auto \". Expected true/false or auto.");
        }
    }

    ConflictedRepo unconfigured;
    auto none = open_repo(unconfigured.repo.path())->launch_mergetool(conflict_path);
    ASSERT_FALSE(none);
    EXPECT_EQ(none.error().display_text(),
        "No merge.tool or merge.guitool configured. Set one with: git config merge.tool <toolname> or git config merge.guitool <toolname>");
}

TEST(LaunchMergetool, StageFilesInAPrivateTemporaryDirectory)
{
    for (bool keep : { false, true }) {
        SCOPED_TRACE(keep ? "kept" : "removed");
        ConflictedRepo fixture;
        TempDir temp;
        ScopedEnv tmpdir("TMPDIR", temp.path().string());
        std::filesystem::path noted = fixture.scratch / "base-path";
        fixture.global_config("merge.tool", "fake");
        fixture.global_config("mergetool.fake.cmd", "printf '%s' \"$BASE\" > '" + noted.string() + "'; cat \"$LOCAL\" > \"$MERGED\"");
        fixture.global_config("mergetool.writeToTemp", "true");
        if (keep)
            fixture.global_config("mergetool.keepTemporaries", "true");
        auto result = open_repo(fixture.repo.path())->launch_mergetool(conflict_path);
        ASSERT_TRUE(result) << result.error().display_text();
        EXPECT_EQ(result->merged, ours);

        std::ifstream in(noted);
        std::filesystem::path base_file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        auto dir = base_file.parent_path();
        EXPECT_EQ(dir.parent_path(), temp.path());
        EXPECT_TRUE(dir.filename().string().starts_with("quillmere-mergetool-"));
        EXPECT_EQ(dir.filename().string().size(), std::string("quillmere-mergetool-").size() + 6);
        EXPECT_EQ(base_file.filename().string(), "conflict_BASE_" + std::to_string(::getpid()) + ".txt");
        EXPECT_EQ(on_disk(dir), keep);
        EXPECT_EQ(fixture.untracked(), "");
    }
}

TEST(LaunchMergetool, StageFileNames)
{
    struct Case {
        char const* path;
        bool temp;
        char const* base;
    };
    Case const cases[] = {
        { "src/main.c", false, "./src/main_BASE_4242.c" },
        { "archive.tar.gz", false, "./archive.tar_BASE_4242.gz" },
        { ".gitignore", false, "./.gitignore_BASE_4242" },
        { "a//b/./c.txt", false, "./a/b/c_BASE_4242.txt" },
        { "README", false, "./README_BASE_4242" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.path);
        auto rebuilt = repo::mergetool::stages::platform_path(c.path);
        auto files = MUST(repo::mergetool::stages::plan_stage_files("/work", rebuilt, c.temp, false, 4242));
        EXPECT_EQ(files.base.string(), c.base);
        EXPECT_TRUE(files.remove_files);
        files.remove_files = false;
    }
}

TEST(LaunchMergetool, ADeletedSideGivesAnEmptyStageFile)
{
    ConflictedRepo fixture;
    // Their side deleted the file: REMOTE is empty.
    fixture.repo.git({ "merge", "--abort" });
    fixture.repo.git({ "checkout", "-q", "-b", "remover", "HEAD~1" });
    fixture.repo.git({ "rm", "-q", conflict_path });
    fixture.repo.commit("delete");
    fixture.repo.checkout("main");
    ASSERT_FALSE(fixture.repo.merge("remover").ok());
    std::filesystem::path sizes = fixture.scratch / "sizes";
    fixture.global_config("merge.tool", "fake");
    fixture.global_config("mergetool.fake.cmd", "wc -c < \"$BASE\" > '" + sizes.string() + "'; wc -c < \"$REMOTE\" >> '" + sizes.string() + "'");
    auto result = open_repo(fixture.repo.path())->launch_mergetool(conflict_path);
    ASSERT_TRUE(result) << result.error().display_text();
    EXPECT_FALSE(result->resolved);
    std::ifstream in(sizes);
    size_t base_size = 0, remote_size = 1;
    in >> base_size >> remote_size;
    EXPECT_EQ(base_size, base.size());
    EXPECT_EQ(remote_size, 0u);
}

TEST(LaunchMergetool, OutsidePathsAreRefusedBeforeAnythingIsWritten)
{
    ConflictedRepo fixture;
    fixture.global_config("merge.tool", "fake");
    fixture.global_config("mergetool.fake.cmd", fixture.command_writing("x"));
    for (std::string path : { "../escape.txt", "/tmp/escape.txt" }) {
        SCOPED_TRACE(path);
        auto result = open_repo(fixture.repo.path())->launch_mergetool(path);
        ASSERT_FALSE(result);
        EXPECT_TRUE(result.error().display_text().starts_with("path '" + path + "' is outside repository workdir"));
        EXPECT_FALSE(on_disk(fixture.marker()));
    }
}
