#pragma once

// The window's side of its store's notifications. A waiting thread blocks on
// the store's one-slot event channel (so the UI thread never waits, nor takes
// the snapshot lock), drains what is queued, reads the latest snapshot and
// hands it to the UI thread, where the window's `AppUiModel` takes it and
// notifies its observers. A burst of changes therefore reaches the views as
// one snapshot. Dropping the poller cancels every hand-off not yet applied;
// the thread notices within a short wait and ends, releasing its store handle.

#include "state/store/app_store.h"
#include "toolkit/app/entity.h"
#include "ui/view/app_ui_model.h"

#include <memory>

namespace toolkit {
class App;
}

namespace ui::view {

class Poller {
public:
    Poller() = default;
    ~Poller();
    Poller(Poller&&) noexcept = default;
    Poller& operator=(Poller&&) noexcept = default;
    Poller(Poller const&) = delete;
    Poller& operator=(Poller const&) = delete;

    /// Starts following `store` into `model`; called once per window.
    void start(toolkit::App& app, state::store::AppStore store, toolkit::WeakEntity<AppUiModel> model);

    /// Whether the task is still running (its store has not ended).
    bool is_running() const;

    struct Shared;

private:
    std::shared_ptr<Shared> m_shared;
};

}
