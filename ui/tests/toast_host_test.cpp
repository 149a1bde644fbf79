// The toast host in a headless window with the fake clock; errors reach the
// banner of a real repository window's store.

#include "ui/view/toast_host.h"
#include "ui_fixture.h"

#include "toolkit/element/div.h"
#include "toolkit/element/view.h"
#include "toolkit/testing/function_view.h"

#include <gtest/gtest.h>

using namespace ui;
using namespace toolkit;
using namespace std::chrono_literals;

namespace {

struct ToastHostTest : ::testing::Test, ui_tests::UiFixture {
    Entity<ToastHost> host = app.new_entity<ToastHost>([](ToastHostContext&) {
        return ToastHost(widget_kit::AppTheme::default_dark(), WeakEntity<QuillmereView> {});
    });
    TestWindow tw = open_test_window(app, { 900, 700 }, [this](Window&, Context<FunctionView>&) {
        return into_any(div().size_full().child(toolkit::view(host)));
    });

    uint64_t push(ToastKind kind, std::string message)
    {
        uint64_t before = host.read(app).next_id;
        host.update(app, [&](ToastHost& h, ToastHostContext& cx) { h.push_toast(kind, message, cx); });
        return before;
    }
    std::vector<uint64_t> ids() const
    {
        std::vector<uint64_t> out;
        for (auto const& t : host.read(app).toasts)
            out.push_back(t.id);
        return out;
    }
    /// Ids of the drawn toast cards, top to bottom.
    std::vector<uint64_t> drawn()
    {
        tw.draw();
        std::vector<std::pair<float, uint64_t>> found;
        for (auto id : ids())
            if (auto b = tw.bounds_of(ElementId(fmt::format("toast_close_{}", id))))
                found.emplace_back(b->origin.y, id);
        std::sort(found.begin(), found.end());
        std::vector<uint64_t> out;
        for (auto [y, id] : found)
            out.push_back(id);
        return out;
    }
    bool painted(std::string_view text)
    {
        tw.draw();
        auto const& texts = tw.window().scene().texts();
        return std::any_of(texts.begin(), texts.end(), [&](auto const& t) { return t.text == text; });
    }
};

state::GitHookOperation hook_operation(uint64_t id, int64_t started, std::vector<std::pair<std::string, uint8_t>> runs)
{
    state::GitHookOperation op;
    op.id = { id };
    op.started_at = { started, 0 };
    for (auto& [name, status] : runs) {
        state::GitHookRun run;
        run.name = name;
        run.status = status;
        op.runs.push_back(run);
    }
    return op;
}

}

TEST(ToastMessage, IndentedLinesBecomeACodeBlock)
{
    struct Case {
        char const* message;
        char const* shown;
        bool monospace;
    };
    Case const cases[] = {
        { "Push failed:\n    remote: denied\n    hint: pull first", "Push failed:\nremote: denied\nhint: pull first", true },
        { "line one\r\n    indented\r\nlast", "line one\nindented\nlast", true },
        { "two spaces:\n  only\n  here", "two spaces:\n  only\n  here", false },
        { "kept\r\nas is", "kept\r\nas is", false },
        { "    ", "", true },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.message);
        auto rewritten = rewrite_toast_message(c.message);
        EXPECT_EQ(rewritten.text, c.shown);
        EXPECT_EQ(rewritten.monospace, c.monospace);
    }
}

TEST_F(ToastHostTest, ToastsExpireByKindAfterTheirAnimations)
{
    auto saved = push(ToastKind::Success, "Saved");
    auto careful = push(ToastKind::Warning, "Careful");
    EXPECT_EQ(ids(), (std::vector<uint64_t> { 1, 2 }));
    EXPECT_TRUE(painted("Saved"));
    tw.advance_clock(6399ms);
    EXPECT_EQ(ids(), (std::vector<uint64_t> { saved, careful }));
    tw.advance_clock(1ms);
    EXPECT_EQ(ids(), (std::vector<uint64_t> { careful }));
    EXPECT_FALSE(painted("Saved"));
    tw.advance_clock(4s);
    EXPECT_EQ(ids(), (std::vector<uint64_t> {}));

    // Closed early: its expiry later finds nothing to remove.
    auto closed = push(ToastKind::Success, "Gone soon");
    drawn();
    EXPECT_TRUE(tw.click_element(ElementId(fmt::format("toast_close_{}", closed))));
    EXPECT_TRUE(ids().empty());
    tw.advance_clock(7s);
    EXPECT_TRUE(ids().empty());

    // A toast without a lifetime stays until closed.
    host.update(app, [](ToastHost& h, ToastHostContext& cx) {
        h.push_toast_inner(ToastKind::Success, "Update ready", { { ToastAction::RestartToUpdate { "Restart to update" } } }, std::nullopt, cx);
    });
    tw.advance_clock(60s);
    EXPECT_EQ(ids().size(), 1u);
    EXPECT_TRUE(painted("Restart to update"));
}

TEST_F(ToastHostTest, IdsWrapToOneAndNeverZero)
{
    host.update(app, [](ToastHost& h, ToastHostContext&) { h.next_id = UINT64_MAX; });
    EXPECT_EQ(push(ToastKind::Success, "last"), UINT64_MAX);
    EXPECT_EQ(push(ToastKind::Success, "first again"), 1u);
}

TEST_F(ToastHostTest, TheThreeNewestShowNewestFirstAndTwoAboveProgress)
{
    for (int i = 1; i <= 4; ++i)
        push(ToastKind::Success, fmt::format("toast {}", i));
    EXPECT_EQ(drawn(), (std::vector<uint64_t> { 4, 3, 2 }));
    EXPECT_TRUE(tw.click_element(ElementId("toast_close_4")));
    EXPECT_EQ(drawn(), (std::vector<uint64_t> { 3, 2, 1 }));

    host.update(app, [](ToastHost& h, ToastHostContext& cx) {
        h.submodule_add_progress = { { "https://example.com/lib.git", "vendor/lib" } };
        cx.notify();
    });
    EXPECT_EQ(drawn(), (std::vector<uint64_t> { 3, 2 }));
    EXPECT_TRUE(painted("Adding submodule\u2026"));
    EXPECT_TRUE(painted("vendor/lib"));
}

TEST_F(ToastHostTest, HookProgressShowsOneCard)
{
    auto sync = [&](std::vector<std::pair<state::RepoId, state::GitHookOperation>> ops, std::optional<state::RepoId> dialog) {
        host.update(app, [&](ToastHost& h, ToastHostContext& cx) {
            h.hook_dialog_repo = dialog;
            h.sync_hook_progress(std::move(ops), cx);
        });
    };
    sync({ { state::RepoId { 1 }, hook_operation(7, 100, { { "pre-commit", 2 }, { "commit-msg", 0 } }) },
             { state::RepoId { 2 }, hook_operation(9, 50, { { "pre-push", 0 } }) } },
        std::nullopt);
    EXPECT_TRUE(painted("2 Git hook runs active"));
    EXPECT_TRUE(tw.bounds_of(ElementId("hook_progress_open_7")));

    // With the first repository's dialog open, the card tells of the other one.
    sync({ { state::RepoId { 1 }, hook_operation(7, 100, { { "commit-msg", 0 } }) },
             { state::RepoId { 2 }, hook_operation(9, 50, { { "pre-push", 0 } }) } },
        state::RepoId { 1 });
    EXPECT_TRUE(painted("Running pre-push hook\u2026"));
    auto stopping = hook_operation(9, 50, { { "pre-push", 2 } });
    stopping.status = 1;
    sync({ { state::RepoId { 2 }, stopping } }, std::nullopt);
    EXPECT_TRUE(painted("Stopping Git hook\u2026"));

    sync({}, std::nullopt);
    EXPECT_FALSE(tw.bounds_of(ElementId("toast_layer")));
}

TEST_F(ToastHostTest, ErrorsGoToTheBannerOnce)
{
    auto window = open({});
    Entity<QuillmereView> root(&app, app.window(window.id)->root_view_id());
    host.update(app, [&](ToastHost& h, ToastHostContext&) { h.root_view = root.downgrade(); });
    push(ToastKind::Error, "   ");
    push(ToastKind::Error, "Could not read the index");
    EXPECT_TRUE(ids().empty());
    ASSERT_TRUE(pump_until([&] {
        auto const& state = view(window).state();
        return state && state->banner_error && state->banner_error->message == "Could not read the index";
    }));
    EXPECT_FALSE(view(window).state()->banner_error->repo);
}
