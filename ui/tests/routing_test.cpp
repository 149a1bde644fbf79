// Routing a repository asked for from outside any window, and the link
// socket's answers that need no pairing.

#include "ui_fixture.h"

#include "test-support/temp_dir.h"
#include "test-support/test_repo.h"
#include "ui/app/link_server.h"
#include "ui/app/routing.h"

using namespace ui_tests;
using namespace ui::app;

TEST(Routing, PathsAreEqualByTheirComponents)
{
    struct Case {
        char const* a;
        char const* b;
        bool same;
    };
    Case const cases[] = { { "/r/x/", "/r/x", true }, { "/r/./x", "/r/x", true }, { "/r/x", "/r/y", false },
        { "/r/x/..", "/r", false }, { "r/x", "/r/x", false } };
    for (auto const& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " " + c.b);
        EXPECT_EQ(same_repo_path(c.a, c.b), c.same);
    }
}

TEST(Routing, WithNoWindowARepositoryOpensAWindowOfItsOwn)
{
    setenv("QUILLMERE_DISABLE_SESSION_PERSIST", "1", 1);
    setenv("QUILLMERE_DISABLE_PROFILES_PERSIST", "1", 1);
    UiFixture ui;
    auto repo = test_support::TestRepo::init();
    open_repository_in_existing_or_new_window(ui.app, ui.backend, repo.path());
    auto entries = quillmere_window_entries(ui.app);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_TRUE(ui.view(entries[0].window).config().initial_repository);
    EXPECT_TRUE(ui.view(entries[0].window).pending_open() || !ui.view(entries[0].window).state()->repos.empty());
    // A second request goes into that window instead of opening another.
    auto other = test_support::TestRepo::init();
    open_repository_in_existing_or_new_window(ui.app, ui.backend, other.path());
    EXPECT_EQ(quillmere_window_entries(ui.app).size(), 1u);
}

TEST(LinkServer, SocketPathFallsBackToTheTemporaryFolderWhenTooLong)
{
    EXPECT_EQ(link_socket_path_in("/home/u/.local/share/quillmere"), "/home/u/.local/share/quillmere/ipc.sock");
    std::string deep = "/" + std::string(100, 'd');
    setenv("TMPDIR", "/tmp/t", 1);
    setenv("USER", "ann", 1);
    EXPECT_EQ(link_socket_path_in(deep), "/tmp/t/quillmere-ann.sock");
    unsetenv("USER");
    EXPECT_EQ(link_socket_path_in(deep), "/tmp/t/quillmere-user.sock");
    unsetenv("TMPDIR");
}

TEST(LinkServer, AnswersThatNeedNoPairing)
{
    setenv("QUILLMERE_DISABLE_SESSION_PERSIST", "1", 1);
    UiFixture ui;
    ui.app.global<AppBackend>().backend = ui.backend;
    test_support::TempDir dir;
    struct Case {
        nlohmann::json request;
        nlohmann::json reply;
    };
    Case const cases[] = {
        { { { "request", "open_repository" }, { "path", (dir / "gone").string() } },
            { { "reply", "error" }, { "message", "that folder is not there" }, { "kind", "not_found" } } },
        { { { "request", "snapshot" }, { "token", "t" } },
            { { "reply", "error" }, { "message", "this build of Quillmere does not answer \"snapshot\" yet" }, { "kind", "other" } } },
        { { { "request", "show" } }, { { "reply", "ok" } } },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.request.dump());
        EXPECT_EQ(answer_in_app(ui.app, c.request), c.reply);
    }
    // "show" opened the main window.
    EXPECT_EQ(quillmere_window_entries(ui.app).size(), 1u);
}
