#include "toolkit/app/app.h"

#include "toolkit/window/platform.h"
#include "toolkit/window/window.h"

#include <algorithm>

namespace toolkit {

void entity_retain(App* app, EntityId id) { app->retain(id); }
void entity_release(App* app, EntityId id) { app->release(id); }
bool entity_alive(App const* app, EntityId id) { return app->alive(id); }

App::App(Platform& platform)
    : m_platform(platform)
    , m_clock(&platform.clock())
    , m_foreground(platform.clock())
    , m_background(std::make_unique<BackgroundExecutor>(
          platform.deterministic() ? BackgroundExecutor::Mode::Deterministic : BackgroundExecutor::Mode::Threaded,
          std::max(2u, std::thread::hardware_concurrency() / 2)))
{
    m_foreground.set_waker([&platform] { platform.wake(); });
}

App::~App()
{
    // Nothing runs during teardown: effects that dropping handles queues are
    // discarded instead of flushed into half-destroyed state.
    m_flushing = true;
    ++m_update_depth;
    // Views may hold windows' resources; close windows before entities go.
    m_background.reset();
    m_windows.clear();
    m_effects.clear();
    m_observers.clear();
    m_listeners.clear();
    // Entities may own handles to other entities; drop them in rounds.
    while (!m_entities.empty()) {
        auto entities = std::move(m_entities);
        m_entities.clear();
        entities.clear();
    }
    m_globals.clear();
}

void App::retain(EntityId id)
{
    if (auto it = m_entities.find(id); it != m_entities.end())
        ++it->second.strong;
}

void App::release(EntityId id)
{
    auto it = m_entities.find(id);
    if (it == m_entities.end())
        return;
    if (it->second.strong > 0 && --it->second.strong == 0)
        push_effect(Effect::of(Effect::Kind::Release, id));
}

App::Slot& App::lease(EntityId id, [[maybe_unused]] std::type_index type)
{
    auto it = m_entities.find(id);
    assert(it != m_entities.end() && "updating a released entity");
    assert(it->second.type == type && "entity updated with the wrong type");
    assert(!it->second.leased && "an entity's update must not nest inside itself");
    it->second.leased = true;
    return it->second;
}

void App::unlease(EntityId id)
{
    if (auto it = m_entities.find(id); it != m_entities.end())
        it->second.leased = false;
}

void App::end_update()
{
    assert(m_update_depth > 0 && "update depth underflow");
    if (--m_update_depth == 0)
        flush_effects();
}

void App::push_effect(Effect e)
{
    m_effects.push_back(std::move(e));
    if (m_update_depth == 0)
        flush_effects();
}

void App::notify(EntityId id)
{
    push_effect(Effect::of(Effect::Kind::Notify, id));
}

void App::defer(std::function<void(App&)> fn)
{
    auto effect = Effect::of(Effect::Kind::Deferred);
    effect.fn = std::move(fn);
    push_effect(std::move(effect));
}

void App::flush_effects()
{
    if (m_flushing)
        return;
    m_flushing = true;
    // Effects run as updates of their own, so that what they cause is queued
    // behind them instead of running re-entrantly.
    ++m_update_depth;
    while (!m_effects.empty()) {
        Effect e = std::move(m_effects.front());
        m_effects.pop_front();
        switch (e.kind) {
        case Effect::Kind::Notify: {
            for (auto& [id, window] : m_windows)
                if (window->shows_entity(e.entity))
                    window->mark_dirty();
            auto it = m_observers.find(e.entity);
            if (it == m_observers.end())
                break;
            // Copy: an observer may add or drop observers.
            auto observers = it->second;
            std::vector<uint64_t> dropped;
            for (auto& o : observers)
                if (!o.fn(*this))
                    dropped.push_back(o.id);
            if (!dropped.empty()) {
                if (auto again = m_observers.find(e.entity); again != m_observers.end())
                    std::erase_if(again->second, [&](auto const& o) { return std::ranges::find(dropped, o.id) != dropped.end(); });
            }
            break;
        }
        case Effect::Kind::Emit: {
            auto it = m_listeners.find({ e.entity, e.type });
            if (it == m_listeners.end())
                break;
            auto listeners = it->second;
            for (auto& l : listeners)
                l.fn(e.payload.get(), *this);
            break;
        }
        case Effect::Kind::GlobalChanged: {
            auto it = m_global_observers.find(e.type);
            if (it != m_global_observers.end()) {
                auto observers = it->second;
                for (auto& o : observers)
                    o.fn(*this);
            }
            refresh_windows();
            break;
        }
        case Effect::Kind::Deferred:
            e.fn(*this);
            break;
        case Effect::Kind::Release: {
            auto it = m_entities.find(e.entity);
            if (it == m_entities.end() || it->second.strong > 0 || it->second.leased)
                break;
            auto value = std::move(it->second.value);
            m_entities.erase(it);
            m_observers.erase(e.entity);
            std::erase_if(m_listeners, [&](auto const& kv) { return kv.first.first == e.entity; });
            value.reset(); // may release more entities: queued behind this one
            break;
        }
        }
    }
    --m_update_depth;
    m_flushing = false;
    finish_window_removals();
}

Task App::spawn(std::function<void(App&)> fn)
{
    auto state = std::make_shared<TaskState>();
    m_foreground.post([this, fn = std::move(fn)] {
        UpdateScope update(*this);
        fn(*this);
    }, state);
    return Task(state);
}

Task App::timer(Duration delay, std::function<void(App&)> fn)
{
    auto state = std::make_shared<TaskState>();
    m_foreground.post_after(delay, [this, fn = std::move(fn)] {
        UpdateScope update(*this);
        fn(*this);
    }, state);
    return Task(state);
}

Window* App::window(WindowId id)
{
    auto it = m_windows.find(id);
    if (it == m_windows.end() || it->second->is_closing())
        return nullptr;
    return it->second.get();
}

std::vector<WindowId> App::window_ids() const
{
    std::vector<WindowId> ids;
    for (auto const& [id, w] : m_windows)
        if (!w->is_closing())
            ids.push_back(id);
    return ids;
}

std::optional<WindowId> App::active_window() const { return m_active_window; }

void App::set_active_window(std::optional<WindowId> id)
{
    if (m_active_window == id)
        return;
    auto previous = m_active_window;
    m_active_window = id;
    UpdateScope update(*this);
    if (previous)
        if (auto* w = window(*previous))
            w->set_active(false);
    if (id)
        if (auto* w = window(*id))
            w->set_active(true);
    if (previous.has_value() != id.has_value()) {
        auto hooks = m_activation_hooks;
        for (auto& [hid, fn] : hooks)
            fn(id.has_value(), *this);
    }
}

Subscription App::observe_app_activation(std::function<void(bool, App&)> fn)
{
    uint64_t id = ++m_next_subscription;
    m_activation_hooks.emplace_back(id, std::move(fn));
    return Subscription(m_alive, [this, id] { std::erase_if(m_activation_hooks, [&](auto const& h) { return h.first == id; }); });
}

WindowId App::add_window(std::unique_ptr<Window> window)
{
    WindowId id = window->id();
    m_windows.emplace(id, std::move(window));
    return id;
}

void App::remove_window(WindowId id)
{
    auto it = m_windows.find(id);
    if (it == m_windows.end() || it->second->is_closing())
        return;
    it->second->mark_closing();
    m_pending_window_removals.push_back(id);
    if (m_update_depth == 0)
        finish_window_removals();
}

void App::finish_window_removals()
{
    if (m_update_depth > 0 || m_flushing)
        return;
    while (!m_pending_window_removals.empty()) {
        auto ids = std::move(m_pending_window_removals);
        m_pending_window_removals.clear();
        for (auto id : ids) {
            auto node = m_windows.extract(id);
            if (m_active_window == id)
                m_active_window.reset();
            UpdateScope update(*this);
            auto hooks = m_window_closed_hooks;
            for (auto& [hid, fn] : hooks)
                fn(id, *this);
            node.mapped().reset();
        }
    }
    if (m_windows.empty() && m_quit_on_last_window_closed && m_next_window > 0 && !m_quitting)
        quit();
}

Subscription App::on_window_closed(std::function<void(WindowId, App&)> fn)
{
    uint64_t id = ++m_next_subscription;
    m_window_closed_hooks.emplace_back(id, std::move(fn));
    return Subscription(m_alive, [this, id] { std::erase_if(m_window_closed_hooks, [&](auto const& h) { return h.first == id; }); });
}

Subscription App::on_quit(std::function<void(App&)> fn)
{
    uint64_t id = ++m_next_subscription;
    m_quit_hooks.emplace_back(id, std::move(fn));
    return Subscription(m_alive, [this, id] { std::erase_if(m_quit_hooks, [&](auto const& h) { return h.first == id; }); });
}

void App::quit()
{
    if (m_quitting)
        return;
    m_quitting = true;
    {
        UpdateScope update(*this);
        auto hooks = m_quit_hooks;
        for (auto& [id, fn] : hooks)
            fn(*this);
    }
    m_platform.quit();
}

void App::set_ui_scale(float scale)
{
    m_ui_scale = std::clamp(scale, 0.8f, 2.0f);
    refresh_windows();
}

void App::refresh_windows()
{
    for (auto& [id, w] : m_windows)
        w->mark_dirty();
}

bool App::run_once()
{
    bool ran = m_foreground.run_ready();
    flush_effects();
    draw_dirty_windows();
    return ran;
}

void App::run_until_parked()
{
    for (int guard = 0; guard < 10000; ++guard) {
        bool ran = m_foreground.run_ready();
        if (m_background->mode() == BackgroundExecutor::Mode::Deterministic)
            ran = m_background->run_queued() || ran;
        flush_effects();
        bool drew = false;
        for (auto& [id, w] : m_windows)
            drew = drew || w->is_dirty();
        draw_dirty_windows();
        if (!ran && !drew)
            return;
    }
}

void App::draw_dirty_windows()
{
    std::vector<Window*> dirty;
    for (auto& [id, w] : m_windows)
        if (w->is_dirty() && !w->is_closing())
            dirty.push_back(w.get());
    for (auto* w : dirty)
        w->draw();
}

}
