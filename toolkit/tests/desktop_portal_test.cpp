// The desktop services against a portal of our own on a private session bus,
// and their fallbacks (chooser and opener programs) when no portal answers.

#include "fake_desktop_portal.h"
#include "fake_program.h"
#include "threaded_platform.h"
#include "toolkit/app/app.h"
#include "toolkit/services/app_services.h"
#include "toolkit/services/system_desktop_services.h"

#include "test-support/temp_dir.h"

#include <gtest/gtest.h>

#include <future>
#include <thread>

using namespace toolkit;
using namespace toolkit::testing;
using namespace std::chrono_literals;
using Paths = std::vector<std::filesystem::path>;

namespace {

struct PortalFixture : ::testing::Test {
    PrivateSessionBus bus;
    test_support::TempDir programs { "quillmere-programs-" };
    SystemServicesSettings settings;

    void SetUp() override
    {
        ASSERT_FALSE(bus.address().empty()) << bus.error();
        settings.portal.bus_address = bus.address();
        // No chooser or opener program exists unless a test provides one.
        settings.dialog_programs = {};
        settings.openers = {};
    }

    FakeProgram fake_zenity(std::string_view output, int exit_code)
    {
        FakeProgram program(programs.path(), "zenity", output, exit_code);
        settings.dialog_programs = { { DialogProgramKind::Zenity, program.program() } };
        return program;
    }
};

PathPromptOptions one_folder(char const* prompt)
{
    return { .files = false, .directories = true, .multiple = false, .prompt = prompt };
}

}

TEST_F(PortalFixture, ChosenUrisBecomePathsByteForByte)
{
    FakeDesktopPortal portal(bus.address());
    portal.script({ PortalBehaviour::Answer, 0, { "file:///home/ada/My%20Repo", "file://localhost/srv/caf%C3%A9", "file:///tmp/raw%FF%FEname" } });

    auto answer = choose_paths_blocking(settings, { .files = true, .directories = false, .multiple = true, .prompt = "Select patch file" });

    ASSERT_TRUE(answer.has_value()) << answer.error().message;
    ASSERT_TRUE(answer->has_value());
    EXPECT_EQ(**answer, (Paths { "/home/ada/My Repo", "/srv/caf\xC3\xA9", "/tmp/raw\xFF\xFEname" }));

    auto calls = portal.calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].method, "OpenFile");
    EXPECT_EQ(calls[0].title_or_uri, "Select patch file");
    EXPECT_EQ(calls[0].accept_label, "Select patch file");
    EXPECT_EQ(calls[0].directory, false);
    EXPECT_EQ(calls[0].multiple, true);
    EXPECT_EQ(calls[0].modal, true);
    EXPECT_TRUE(calls[0].handle_token.has_value());
}

TEST_F(PortalFixture, FolderPromptAsksForOneDirectory)
{
    FakeDesktopPortal portal(bus.address());
    portal.script({ PortalBehaviour::Answer, 0, { "file:///work/repo" } });

    auto answer = choose_paths_blocking(settings, one_folder("Open Git Repository"));

    ASSERT_TRUE(answer && *answer);
    EXPECT_EQ(**answer, Paths { "/work/repo" });
    auto calls = portal.calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].directory, true);
    EXPECT_EQ(calls[0].multiple, false);
    EXPECT_EQ(calls[0].accept_label, "Open Git Repository");
}

TEST_F(PortalFixture, ResponsesOtherThanAChoice)
{
    struct Case {
        char const* name;
        PortalScript script;
        bool dismissed;
        std::string error;
    };
    Case const cases[] = {
        { "the user cancelled", { PortalBehaviour::Answer, 1, {} }, true, "" },
        { "the portal ended the request", { PortalBehaviour::Answer, 2, {} }, false, "The file chooser ended without a choice" },
        { "the portal refused the call", { PortalBehaviour::Refuse, 0, {} }, false, "The desktop portal refused the request: Not allowed by the test" },
        { "the portal left before answering", { PortalBehaviour::Vanish, 0, {} }, false, "The desktop portal stopped before answering" },
        { "a remote location was chosen", { PortalBehaviour::Answer, 0, { "sftp://host/repo" } }, false, "The chosen location is not a local path: sftp://host/repo" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        FakeDesktopPortal portal(bus.address());
        portal.script(c.script);
        // A chooser program is present: answers from the portal must not reach it.
        auto zenity = fake_zenity("/from/zenity\n", 0);

        auto answer = choose_paths_blocking(settings, one_folder("Open Git Repository"));

        if (c.dismissed) {
            ASSERT_TRUE(answer.has_value()) << answer.error().message;
            EXPECT_FALSE(answer->has_value());
        } else {
            ASSERT_FALSE(answer.has_value());
            EXPECT_EQ(answer.error().kind, PromptErrorKind::Failed);
            EXPECT_EQ(answer.error().message, c.error);
        }
        EXPECT_FALSE(zenity.ran());
    }
}

TEST_F(PortalFixture, ForgedResponseFromAnotherSenderIsIgnored)
{
    FakeDesktopPortal portal(bus.address());
    portal.script({ PortalBehaviour::ForgedFirst, 1, {} });

    auto answer = choose_paths_blocking(settings, one_folder("Open Git Repository"));

    ASSERT_TRUE(answer.has_value()) << answer.error().message;
    EXPECT_FALSE(answer->has_value()) << "the portal's own answer (cancelled) counts";
}

TEST_F(PortalFixture, ABusThatGoesAwayEndsTheWait)
{
    auto portal = std::make_unique<FakeDesktopPortal>(bus.address());
    portal->script({ PortalBehaviour::AcceptOnly, 0, {} });
    auto waiting = std::async(std::launch::async, [&] { return choose_paths_blocking(settings, one_folder("Open Git Repository")); });
    for (int i = 0; i < 3000 && portal->calls().empty(); ++i)
        std::this_thread::sleep_for(10ms);
    ASSERT_EQ(portal->calls().size(), 1u);

    bus.stop();

    ASSERT_EQ(waiting.wait_for(60s), std::future_status::ready) << "the chooser must not wait for ever";
    auto answer = waiting.get();
    ASSERT_FALSE(answer.has_value());
    EXPECT_EQ(answer.error().kind, PromptErrorKind::Failed);
    // The daemon may announce the portal's departure before it drops our connection.
    auto const& message = answer.error().message;
    EXPECT_TRUE(message.starts_with("The desktop portal connection broke: ") || message == "The desktop portal stopped before answering") << message;
}

TEST_F(PortalFixture, SaveAsksWithFolderAndSuggestedName)
{
    FakeDesktopPortal portal(bus.address());
    portal.script({ PortalBehaviour::Answer, 0, { "file:///home/ada/quillmere-shortcuts.json" } });
    auto folder = std::filesystem::path("/home/ada/d\xE9p\xF4t");

    auto answer = choose_new_path_blocking(settings, { folder, "quillmere-shortcuts.json" });

    ASSERT_TRUE(answer && *answer);
    EXPECT_EQ(**answer, std::filesystem::path("/home/ada/quillmere-shortcuts.json"));
    auto calls = portal.calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].method, "SaveFile");
    EXPECT_EQ(calls[0].current_name, "quillmere-shortcuts.json");
    EXPECT_EQ(calls[0].current_folder, folder.native()) << "the folder goes as NUL-terminated bytes";
    EXPECT_FALSE(calls[0].directory.has_value());
}

TEST_F(PortalFixture, UnansweredPortalFallsBackToTheChooserProgram)
{
    struct Case {
        char const* name;
        bool portal_present;
    };
    Case const cases[] = { { "the portal never replies", true }, { "nobody owns the portal name", false } };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<FakeDesktopPortal> portal;
        if (c.portal_present) {
            portal.emplace(bus.address());
            portal->script({ PortalBehaviour::Silent, 0, {} });
        }
        settings.portal.call_timeout = 300ms;
        auto zenity = fake_zenity("/home/ada/a b\n/home/ada/\xFF\n", 0);

        auto answer = choose_paths_blocking(settings, { .files = true, .directories = false, .multiple = true, .prompt = "Import Shortcuts" });

        ASSERT_TRUE(answer.has_value()) << answer.error().message;
        ASSERT_TRUE(answer->has_value());
        EXPECT_EQ(**answer, (Paths { "/home/ada/a b", "/home/ada/\xFF" }));
        EXPECT_EQ(zenity.args(), (std::vector<std::string> { "--file-selection", "--multiple", "--separator=\n", "--title=Import Shortcuts" }));
    }
}

TEST_F(PortalFixture, WithoutABusTheChooserProgramAnswersOrTheErrorSaysWhy)
{
    settings.portal.bus_address = "unix:path=" + (programs / "no-bus").native();

    auto none = choose_paths_blocking(settings, one_folder("Open Git Repository"));
    ASSERT_FALSE(none.has_value());
    EXPECT_EQ(none.error().kind, PromptErrorKind::Failed);
    EXPECT_EQ(none.error().message, no_chooser_text);

    auto zenity = fake_zenity("", 1);
    auto dismissed = choose_new_path_blocking(settings, { "/home/ada", "out.patch" });
    ASSERT_TRUE(dismissed.has_value()) << dismissed.error().message;
    EXPECT_FALSE(dismissed->has_value()) << "exit status 1 is the user's dismissal";
    EXPECT_EQ(zenity.args(), (std::vector<std::string> { "--file-selection", "--save", "--filename=/home/ada/out.patch" }));
}

TEST_F(PortalFixture, AnswersArriveThroughTheReplyFromAnotherThread)
{
    FakeDesktopPortal portal(bus.address());
    portal.script({ PortalBehaviour::Answer, 0, { "file:///work/repo" } });
    SystemDesktopServices services(settings);
    std::promise<PathPromptAnswer> delivered;
    auto answered = delivered.get_future();

    services.prompt_for_paths(one_folder("Open Git Repository"), PromptReply<Paths>([&](PathPromptAnswer answer) { delivered.set_value(std::move(answer)); }));

    ASSERT_EQ(answered.wait_for(30s), std::future_status::ready);
    auto answer = answered.get();
    ASSERT_TRUE(answer && *answer);
    EXPECT_EQ(**answer, Paths { "/work/repo" });
}

TEST_F(PortalFixture, LinksGoToThePortal)
{
    FakeDesktopPortal portal(bus.address());
    portal.script({ PortalBehaviour::Answer, 0, {} });
    portal.script({ PortalBehaviour::Answer, 0, {} });
    test_support::TempDir folder;
    SystemDesktopServices services(settings);

    auto web = services.open_url("  https://example.com/pr/1 ");
    auto local = services.open_url("file://" + folder.path().native());

    ASSERT_TRUE(web.has_value()) << web.error().message;
    ASSERT_TRUE(local.has_value()) << local.error().message;
    auto calls = portal.calls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].method, "OpenURI");
    EXPECT_EQ(calls[0].title_or_uri, "https://example.com/pr/1");
    EXPECT_EQ(calls[1].method, "OpenURI.OpenFile");
    EXPECT_EQ(calls[1].fd_target, folder.path().native()) << "a local folder goes by descriptor";
}

TEST_F(PortalFixture, LinksFallBackToTheOpenerPrograms)
{
    {
        SystemDesktopServices services(settings);
        auto opened = services.open_url("mailto:ada@example.com");
        ASSERT_FALSE(opened.has_value());
        EXPECT_EQ(opened.error().message, no_opener_text);
    }

    FakeProgram opener(programs.path(), "xdg-open", "", 0);
    settings.openers = { { (programs / "missing-opener").native() }, { opener.program(), "--flag" } };
    SystemDesktopServices services(settings);
    auto opened = services.open_url("mailto:ada@example.com");
    ASSERT_TRUE(opened.has_value()) << opened.error().message;
    // The opener is started, not waited for.
    for (int i = 0; i < 1000 && opener.args().size() < 2; ++i)
        std::this_thread::sleep_for(10ms);
    EXPECT_EQ(opener.args(), (std::vector<std::string> { "--flag", "mailto:ada@example.com" }));
}

TEST_F(PortalFixture, APortalThatRefusesALinkIsNotBypassed)
{
    FakeDesktopPortal portal(bus.address());
    portal.script({ PortalBehaviour::Refuse, 0, {} });
    FakeProgram opener(programs.path(), "xdg-open", "", 0);
    settings.openers = { { opener.program() } };
    SystemDesktopServices services(settings);

    auto opened = services.open_url("https://example.com");

    ASSERT_FALSE(opened.has_value());
    EXPECT_EQ(opened.error().message, "The desktop portal refused the request: Not allowed by the test");
    EXPECT_FALSE(opener.ran());
}

TEST_F(PortalFixture, ViewsGetThePortalsAnswerOnTheUiThread)
{
    FakeDesktopPortal portal(bus.address());
    portal.script({ PortalBehaviour::Answer, 0, { "file:///work/repo" } });
    SystemDesktopServices services(settings);
    ThreadedPlatform platform(&services);
    App app(platform);
    auto const ui_thread = std::this_thread::get_id();
    std::optional<PathPromptAnswer> received;
    std::thread::id delivered_on;

    auto task = prompt_for_paths(app, one_folder("Open Git Repository"), [&](PathPromptAnswer answer, App&) {
        received = std::move(answer);
        delivered_on = std::this_thread::get_id();
    });
    for (int i = 0; i < 3000 && !received; ++i) {
        app.run_once();
        std::this_thread::sleep_for(10ms);
    }

    ASSERT_TRUE(received && *received && **received);
    EXPECT_EQ(***received, Paths { "/work/repo" });
    EXPECT_EQ(delivered_on, ui_thread);
}
