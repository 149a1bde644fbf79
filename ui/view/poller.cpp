#include "ui/view/poller.h"

#include "state/msg/store_event.h"
#include "toolkit/app/app.h"

#include <chrono>
#include <mutex>
#include <thread>

namespace ui::view {

// What the waiting thread and the UI thread share. `app` is cleared when the
// poller goes, under the lock that every hand-off is posted under, so the
// thread never posts to an application that may be gone.
struct Poller::Shared {
    std::mutex lock;
    toolkit::App* app = nullptr;
    std::shared_ptr<toolkit::TaskState> task = std::make_shared<toolkit::TaskState>();
    std::atomic<bool> running { true };
};

namespace {

// How often a waiting thread looks whether its poller is gone.
constexpr auto cancel_check_interval = std::chrono::milliseconds(100);

using state::store::RecvStatus;

void wait_loop(std::shared_ptr<Poller::Shared> shared, state::store::AppStore store,
    toolkit::WeakEntity<AppUiModel> model)
{
    auto events = store.events();
    for (;;) {
        if (shared->task->cancelled)
            break;
        std::optional<state::StoreEvent> event;
        auto status = events->recv_timeout(cancel_check_interval, event);
        if (status == RecvStatus::TimedOut)
            continue;
        if (status == RecvStatus::Disconnected)
            break;
        // Everything queued now is the same change.
        bool closed = false;
        for (;;) {
            std::optional<state::StoreEvent> more;
            auto drained = events->try_recv(more);
            if (drained == RecvStatus::Received)
                continue;
            closed = drained == RecvStatus::Disconnected;
            break;
        }
        state::AppStateHandle snapshot = store.snapshot();
        {
            std::lock_guard guard(shared->lock);
            if (!shared->app)
                break;
            toolkit::App* app = shared->app;
            app->foreground_executor().post(
                [app, model, snapshot = std::move(snapshot)]() mutable {
                    // A released model is skipped without a word.
                    (void)model.update(*app, [&](AppUiModel& m, toolkit::Context<AppUiModel>& cx) {
                        m.state = std::move(snapshot);
                        ++m.revision;
                        cx.notify();
                    });
                },
                shared->task);
        }
        if (closed)
            break;
    }
    shared->running = false;
}

}

void Poller::start(toolkit::App& app, state::store::AppStore store, toolkit::WeakEntity<AppUiModel> model)
{
    m_shared = std::make_shared<Shared>();
    m_shared->app = &app;
    std::thread(wait_loop, m_shared, std::move(store), std::move(model)).detach();
}

bool Poller::is_running() const { return m_shared && m_shared->running; }

Poller::~Poller()
{
    if (!m_shared)
        return;
    m_shared->task->cancelled = true;
    std::lock_guard guard(m_shared->lock);
    m_shared->app = nullptr;
}

}
