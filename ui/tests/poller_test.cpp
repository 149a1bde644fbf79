// The poller brings a store's changes into the window's model, one snapshot
// per burst, and stops handing over once it is dropped.

#include "ui_fixture.h"

#include "state/model/app.h"
#include "state/msg/message.h"
#include "ui/app/window_store.h"
#include "ui/view/poller.h"

using namespace ui_tests;

TEST(Poller, ABurstOfChangesReachesTheModelAsTheLatestSnapshot)
{
    UiFixture ui;
    auto store = ui::app::new_window_store(ui.backend);
    auto model = ui.app.new_entity<ui::AppUiModel>([&](auto&) { return ui::AppUiModel { store.snapshot(), 0 }; });
    int notified = 0;
    auto observer = ui.app.observe(model, [&](toolkit::App&) { ++notified; return true; });
    ui::view::Poller poller;
    poller.start(ui.app, store, model.downgrade());

    for (int i = 0; i < 10; ++i)
        store.dispatch(state::Msg(i % 2 ? state::Msg(state::message::MarkMainWindow {}) : state::Msg(state::message::MarkSecondaryWindow {})));
    store.dispatch(state::Msg(state::message::ShowBannerError { std::nullopt, "last" }));
    ASSERT_TRUE(ui.pump_until([&] {
        auto const& m = model.read(ui.app);
        return m.state->banner_error && m.state == store.snapshot();
    }));
    auto const& m = model.read(ui.app);
    EXPECT_GE(m.revision, 1u);
    EXPECT_LE(m.revision, 11u);
    // Each stored snapshot notified the observers once.
    EXPECT_EQ(uint64_t(notified), m.revision);
    EXPECT_TRUE(poller.is_running());
}

TEST(Poller, ADroppedPollerUpdatesNothingMore)
{
    UiFixture ui;
    auto store = ui::app::new_window_store(ui.backend);
    auto model = ui.app.new_entity<ui::AppUiModel>([&](auto&) { return ui::AppUiModel { store.snapshot(), 0 }; });
    {
        ui::view::Poller poller;
        poller.start(ui.app, store, model.downgrade());
    }
    store.dispatch(state::Msg(state::message::ShowBannerError { std::nullopt, "unseen" }));
    // Give the store time to publish; nothing may arrive.
    for (int i = 0; i < 40; ++i) {
        ui.app.run_until_parked();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(model.read(ui.app).revision, 0u);
}
