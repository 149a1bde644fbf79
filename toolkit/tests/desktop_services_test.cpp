// Links the application may open, the chooser programs' argument vectors and
// answers, and the views' entry to the services on the headless backend.

#include "fake_program.h"
#include "toolkit/services/app_services.h"
#include "toolkit/services/dialog_programs.h"
#include "toolkit/services/openable_url.h"
#include "toolkit/testing/headless_platform.h"

#include "test-support/temp_dir.h"

#include <gtest/gtest.h>

using namespace toolkit;
using namespace toolkit::testing;
using Paths = std::vector<std::filesystem::path>;

TEST(OpenableUrl, AcceptsWebMailAndLocalFolders)
{
    test_support::TempDir folder;
    struct Case {
        std::string text;
        std::string url;
        UrlKind kind;
    };
    Case const cases[] = {
        { "https://example.com/a?b=c#d", "https://example.com/a?b=c#d", UrlKind::Web },
        { " \tHTTP://example.com\n", "HTTP://example.com", UrlKind::Web },
        { "mailto:ada@example.com", "mailto:ada@example.com", UrlKind::Mail },
        { "file://" + folder.path().native(), "file://" + folder.path().native(), UrlKind::LocalFolder },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.text);
        auto checked = check_openable_url(c.text);
        ASSERT_TRUE(checked.has_value()) << checked.error().message;
        EXPECT_EQ(checked->text, c.url);
        EXPECT_EQ(checked->kind, c.kind);
    }
    EXPECT_EQ(check_openable_url("file://" + folder.path().native())->folder, folder.path());
}

TEST(OpenableUrl, RefusesEverythingElseWithAReason)
{
    test_support::TempDir folder;
    auto file = folder / "notes.txt";
    std::ofstream(file) << "x";
    struct Case {
        std::string text;
        char const* error;
    };
    Case const cases[] = {
        { "", "URL is empty" },
        { "  \n", "URL is empty" },
        { "example.com/path", "URL is missing a scheme" },
        { "javascript:alert(1)", "URL scheme is not allowed" },
        { "data:text/html,hi", "URL scheme is not allowed" },
        { "ftp://example.com", "URL scheme is not allowed" },
        { "x-scheme-handler://run", "URL scheme is not allowed" },
        { "1http://example.com", "URL scheme is not allowed" },
        { "https:example.com", "URL scheme is not allowed" },
        { "https://", "URL scheme is not allowed" },
        { "mailto:", "URL scheme is not allowed" },
        { "file://" + file.native(), "URL is not a local folder" },
        { "file://" + (folder / "missing").native(), "URL is not a local folder" },
        { "file://server/share", "URL is not a local folder" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.text);
        auto checked = check_openable_url(c.text);
        ASSERT_FALSE(checked.has_value());
        EXPECT_EQ(checked.error().message, c.error);
    }
}

TEST(OpenableUrl, FileUrisDecodeToLocalPathBytes)
{
    struct Case {
        char const* uri;
        std::optional<std::string> path;
    };
    Case const cases[] = {
        { "file:///home/ada/My%20Repo", "/home/ada/My Repo" },
        { "FILE://LOCALHOST/srv/x", "/srv/x" },
        { "file:///tmp/%ff%FEraw", "/tmp/\xFF\xFEraw" },
        { "file:///a/b%3Fc%23d?query#fragment", "/a/b?c#d" },
        { "file://server/share", std::nullopt },
        { "file:relative", std::nullopt },
        { "file:///bad%2", std::nullopt },
        { "file:///bad%zz", std::nullopt },
        { "file:///nul%00byte", std::nullopt },
        { "https://example.com/", std::nullopt },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.uri);
        auto path = file_uri_to_path(c.uri);
        if (c.path) {
            ASSERT_TRUE(path.has_value());
            EXPECT_EQ(path->native(), *c.path);
        } else {
            EXPECT_FALSE(path.has_value()) << path->native();
        }
    }
}

TEST(OpenableUrl, LocalPathsBecomeFileUrisThatReadBack)
{
    for (std::string path : { "/home/ada/repo", "/tmp/with space/b?c#d%", "/tmp/caf\xc3\xa9", "/" }) {
        auto const uri = path_to_file_uri(path);
        EXPECT_TRUE(uri.starts_with("file:///")) << uri;
        EXPECT_EQ(uri.find(' '), std::string::npos) << uri;
        EXPECT_EQ(file_uri_to_path(uri), std::filesystem::path(path)) << uri;
    }
}

TEST(DialogPrograms, ArgumentVectorsForEachRequest)
{
    test_support::TempDir dir;
    struct Case {
        char const* name;
        DialogProgramKind kind;
        std::optional<PathPromptOptions> open;
        NewPathRequest save;
        std::vector<std::string> args;
    };
    Case const cases[] = {
        { "zenity folder", DialogProgramKind::Zenity, PathPromptOptions { false, true, false, "Clone into folder" }, {},
            { "--file-selection", "--directory", "--title=Clone into folder" } },
        { "zenity files and folders", DialogProgramKind::Zenity, PathPromptOptions { true, true, false, std::nullopt }, {},
            { "--file-selection" } },
        { "zenity save in a folder", DialogProgramKind::Zenity, std::nullopt, { "/home/ada", "quillmere-shortcuts.json" },
            { "--file-selection", "--save", "--filename=/home/ada/quillmere-shortcuts.json" } },
        { "zenity save anywhere", DialogProgramKind::Zenity, std::nullopt, {}, { "--file-selection", "--save" } },
        { "kdialog folder", DialogProgramKind::KDialog, PathPromptOptions { false, true, true, "Select worktree folder" }, {},
            { "--getexistingdirectory", ".", "--title", "Select worktree folder" } },
        { "kdialog several files", DialogProgramKind::KDialog, PathPromptOptions { true, false, true, "Import Shortcuts" }, {},
            { "--getopenfilename", ".", "--multiple", "--separate-output", "--title", "Import Shortcuts" } },
        { "kdialog save", DialogProgramKind::KDialog, std::nullopt, { "/home/ada", std::nullopt }, { "--getsavefilename", "/home/ada/" } },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        FakeProgram program(dir.path(), "chooser", "/chosen\n", 0);
        std::vector<DialogProgram> programs { { c.kind, program.program() } };
        if (c.open) {
            auto answer = run_open_dialog(programs, *c.open);
            ASSERT_TRUE(answer && *answer);
            EXPECT_EQ(**answer, Paths { "/chosen" });
        } else {
            auto answer = run_save_dialog(programs, c.save);
            ASSERT_TRUE(answer && *answer);
            EXPECT_EQ(**answer, std::filesystem::path("/chosen"));
        }
        EXPECT_EQ(program.args(), c.args);
    }
}

TEST(DialogPrograms, AnswersFromExitStatusAndOutput)
{
    test_support::TempDir dir;
    PathPromptOptions one_file { true, false, false, "Select patch file" };

    FakeProgram several(dir.path(), "several", "/a\n/b\n", 0);
    auto first = run_open_dialog({ { DialogProgramKind::Zenity, several.program() } }, one_file);
    ASSERT_TRUE(first && *first);
    EXPECT_EQ(**first, Paths { "/a" }) << "a single choice keeps one path";

    FakeProgram broken(dir.path(), "broken", "", 5, "Gtk-WARNING: cannot open display\n");
    auto failed = run_open_dialog({ { DialogProgramKind::Zenity, (dir / "absent").native() }, { DialogProgramKind::KDialog, broken.program() } }, one_file);
    ASSERT_FALSE(failed.has_value());
    EXPECT_EQ(failed.error().kind, PromptErrorKind::Failed);
    EXPECT_EQ(failed.error().message, broken.program() + " failed (exit status: 5): Gtk-WARNING: cannot open display");
}

namespace {

struct HeadlessServices : ::testing::Test {
    HeadlessPlatform platform;
    App app { platform };
    ScriptedDesktopServices& services = platform.scripted_services();
};

}

TEST_F(HeadlessServices, ScriptedAnswerArrivesOnTheUiThreadInsideAnUpdate)
{
    services.script_paths(Paths { "/work/repo", "/work/other" });
    std::optional<PathPromptAnswer> received;
    bool inside_update = false;

    prompt_for_paths(app, { false, true, false, "Open Git Repository" }, [&](PathPromptAnswer answer, App& a) {
        received = std::move(answer);
        inside_update = a.is_updating();
    }).detach();

    EXPECT_FALSE(received.has_value()) << "the answer never arrives inside the asking call";
    app.run_until_parked();
    ASSERT_TRUE(received && *received && **received);
    EXPECT_EQ(***received, (Paths { "/work/repo", "/work/other" }));
    EXPECT_TRUE(inside_update);
    ASSERT_EQ(services.path_prompts().size(), 1u);
    EXPECT_EQ(services.path_prompts()[0], (PathPromptOptions { false, true, false, "Open Git Repository" }));
}

TEST_F(HeadlessServices, WaitingPromptsAreAnsweredDismissedOrDropped)
{
    std::vector<PathPromptAnswer> open_answers;
    std::vector<NewPathAnswer> save_answers;
    auto record_open = [&](PathPromptAnswer answer, App&) { open_answers.push_back(std::move(answer)); };
    prompt_for_paths(app, {}, record_open).detach();
    prompt_for_paths(app, {}, record_open).detach();
    prompt_for_new_path(app, { "/home/ada", "quillmere-shortcuts.json" }, [&](NewPathAnswer answer, App&) { save_answers.push_back(std::move(answer)); }).detach();
    app.run_until_parked();
    EXPECT_TRUE(open_answers.empty());
    EXPECT_EQ(services.waiting_prompts(), 3u);

    EXPECT_TRUE(services.answer_paths(std::optional<Paths> {}));
    services.drop_waiting_prompts();
    app.run_until_parked();

    ASSERT_EQ(open_answers.size(), 2u);
    ASSERT_TRUE(open_answers[0].has_value());
    EXPECT_FALSE(open_answers[0]->has_value()) << "dismissed";
    ASSERT_FALSE(open_answers[1].has_value());
    EXPECT_EQ(open_answers[1].error(), (PromptError { PromptErrorKind::NoAnswer, "oneshot canceled" }));
    ASSERT_EQ(save_answers.size(), 1u);
    EXPECT_EQ(save_answers[0].error().kind, PromptErrorKind::NoAnswer);
    EXPECT_EQ(services.new_path_prompts()[0], (NewPathRequest { "/home/ada", "quillmere-shortcuts.json" }));
    EXPECT_FALSE(services.answer_paths(Paths {})) << "nothing waits any more";
}

TEST_F(HeadlessServices, DroppedTaskDropsTheAnswer)
{
    services.script_new_path(std::optional<std::filesystem::path>("/tmp/out.patch"));
    bool delivered = false;
    {
        auto task = prompt_for_new_path(app, {}, [&](NewPathAnswer, App&) { delivered = true; });
    }
    app.run_until_parked();
    EXPECT_FALSE(delivered);
}

TEST_F(HeadlessServices, OpenUrlChecksTheLinkBeforeTheDesktopSeesIt)
{
    std::vector<UiResult<void>> results;
    auto record = [&](UiResult<void> result, App&) { results.push_back(std::move(result)); };
    open_url(app, " https://example.com/pr/7 ", record).detach();
    open_url(app, "javascript:alert(1)", record).detach();
    app.run_until_parked();
    services.set_open_url_error(UiError { "opener crashed" });
    open_url(app, "mailto:ada@example.com", record).detach();
    app.run_until_parked();

    ASSERT_EQ(results.size(), 3u);
    EXPECT_TRUE(results[0].has_value());
    EXPECT_EQ(results[1].error().message, "URL scheme is not allowed");
    EXPECT_EQ(results[2].error().message, "opener crashed");
    EXPECT_EQ(services.opened_urls(), std::vector<std::string> { "https://example.com/pr/7" });
}
