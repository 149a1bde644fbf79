#include "threaded_platform.h"
#include "toolkit/app/app.h"
#include "toolkit/testing/headless_platform.h"
#include "toolkit/window/window.h"

#include <gtest/gtest.h>

using namespace toolkit;
using namespace std::chrono_literals;

namespace {

struct Counter {
    int value = 0;
};

struct Theme {
    bool dark = false;
};

struct Cloned {
    std::string url;
};

struct AppFixture : ::testing::Test {
    HeadlessPlatform platform;
    App app { platform };
};

}

TEST_F(AppFixture, GlobalsDefaultOnFirstReadAndNotifyObservers)
{
    EXPECT_FALSE(app.has_global<Theme>());
    EXPECT_FALSE(app.global<Theme>().dark);
    int changes = 0;
    auto sub = app.observe_global<Theme>([&](App& a) { changes += a.global<Theme>().dark ? 10 : 1; });
    app.set_global(Theme { true });
    app.update_global<Theme>([](Theme& t, App&) { t.dark = false; });
    EXPECT_EQ(changes, 11);
    sub.reset();
    app.set_global(Theme { true });
    EXPECT_EQ(changes, 11);
}

TEST_F(AppFixture, ObserversRunAfterTheOutermostUpdate)
{
    auto counter = app.new_entity<Counter>([](Context<Counter>&) { return Counter {}; });
    std::vector<std::string> log;
    auto sub = app.observe(counter, [&](App& a) {
        log.push_back("observed " + std::to_string(a.read(counter).value));
        return true;
    });
    app.update(counter, [&](Counter& c, Context<Counter>& cx) {
        c.value = 1;
        cx.notify();
        log.push_back("still updating");
        c.value = 2;
    });
    EXPECT_EQ(log, (std::vector<std::string> { "still updating", "observed 2" }));
}

TEST_F(AppFixture, ObserverThatReturnsFalseIsDropped)
{
    auto counter = app.new_entity<Counter>([](Context<Counter>&) { return Counter {}; });
    int calls = 0;
    auto sub = app.observe(counter, [&](App&) { return ++calls < 2; });
    for (int i = 0; i < 4; ++i)
        app.notify(counter.id());
    EXPECT_EQ(calls, 2);
}

TEST_F(AppFixture, WeakHandleFailsOnceEntityIsReleased)
{
    WeakEntity<Counter> weak;
    {
        auto counter = app.new_entity<Counter>([](Context<Counter>&) { return Counter { 5 }; });
        weak = counter.downgrade();
        auto r = weak.update(app, [](Counter& c, Context<Counter>&) { return c.value; });
        ASSERT_TRUE(r.has_value());
        EXPECT_EQ(*r, 5);
    }
    EXPECT_FALSE(weak.upgrade().has_value());
    auto r = weak.update(app, [](Counter& c, Context<Counter>&) { return c.value; });
    ASSERT_FALSE(r.has_value());
    EXPECT_EQ(r.error().message, "entity released");
    EXPECT_EQ(app.entity_count(), 0u);
}

TEST_F(AppFixture, ReleaseDuringAnUpdateWaitsForItsEnd)
{
    auto keeper = app.new_entity<Counter>([](Context<Counter>&) { return Counter {}; });
    auto counter = std::make_optional(app.new_entity<Counter>([](Context<Counter>&) { return Counter {}; }));
    auto weak = counter->downgrade();
    app.update(keeper, [&](Counter&, Context<Counter>&) {
        counter.reset();
        EXPECT_TRUE(weak.upgrade().has_value()) << "released inside the update";
    });
    EXPECT_FALSE(weak.upgrade().has_value());
}

TEST_F(AppFixture, EmittedEventsReachSubscribers)
{
    auto dialog = app.new_entity<Counter>([](Context<Counter>&) { return Counter {}; });
    std::vector<std::string> urls;
    auto sub = app.subscribe<Cloned>(dialog, [&](Cloned const& e, App&) { urls.push_back(e.url); });
    app.update(dialog, [](Counter&, Context<Counter>& cx) { cx.emit(Cloned { "https://example.invalid/r.git" }); });
    EXPECT_EQ(urls, (std::vector<std::string> { "https://example.invalid/r.git" }));
}

TEST_F(AppFixture, DeferRunsAfterTheCurrentUpdate)
{
    auto counter = app.new_entity<Counter>([](Context<Counter>&) { return Counter {}; });
    std::vector<int> order;
    app.update(counter, [&](Counter&, Context<Counter>& cx) {
        cx.app().defer([&](App&) { order.push_back(2); });
        order.push_back(1);
    });
    EXPECT_EQ(order, (std::vector<int> { 1, 2 }));
}

TEST_F(AppFixture, TimersFireOnTheFakeClock)
{
    std::vector<int> fired;
    auto blink = app.timer(800ms, [&](App&) { fired.push_back(800); });
    auto tooltip = app.timer(500ms, [&](App&) { fired.push_back(500); });
    auto dropped = app.timer(100ms, [&](App&) { fired.push_back(100); });
    dropped.cancel();
    app.run_until_parked();
    EXPECT_TRUE(fired.empty());
    platform.fake_clock().advance(600ms);
    app.run_until_parked();
    EXPECT_EQ(fired, (std::vector<int> { 500 }));
    platform.fake_clock().advance(200ms);
    app.run_until_parked();
    EXPECT_EQ(fired, (std::vector<int> { 500, 800 }));
}

TEST_F(AppFixture, BackgroundResultsComeBackOnTheUiThread)
{
    int result = 0;
    auto task = app.background<int>([] { return 6 * 7; }, [&](int r, App&) { result = r; });
    EXPECT_EQ(result, 0);
    app.run_until_parked();
    EXPECT_EQ(result, 42);
    EXPECT_TRUE(task.is_finished());

    int dropped_result = 0;
    {
        auto t = app.background<int>([] { return 1; }, [&](int r, App&) { dropped_result = r; });
    }
    app.run_until_parked();
    EXPECT_EQ(dropped_result, 0) << "dropping the task cancels its delivery";
}

TEST(AppThreaded, BackgroundWorkRunsOnAThread)
{
    // The SDL-free threaded mode: a headless platform that is not deterministic.
    toolkit::testing::ThreadedPlatform platform;
    App app(platform);
    std::thread::id ui = std::this_thread::get_id(), worker, delivered;
    auto task = app.background<int>([&] { worker = std::this_thread::get_id(); return 1; },
        [&](int, App&) { delivered = std::this_thread::get_id(); });
    for (int i = 0; i < 2000 && !task.is_finished(); ++i) {
        app.run_once();
        std::this_thread::sleep_for(1ms);
    }
    ASSERT_TRUE(task.is_finished());
    EXPECT_NE(worker, ui);
    EXPECT_EQ(delivered, ui);
}

TEST_F(AppFixture, UiScaleIsClamped)
{
    app.set_ui_scale(3);
    EXPECT_FLOAT_EQ(app.ui_scale(), 2.0f);
    app.set_ui_scale(0.5f);
    EXPECT_FLOAT_EQ(app.ui_scale(), 0.8f);
}
