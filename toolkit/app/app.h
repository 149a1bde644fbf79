#pragma once

// The application context: the one owner of every entity, global, window and
// scheduled closure, used on the UI thread only. Updates nest; effects they
// cause (notifications, emitted events, deferred closures, releases, window
// removals) are queued and flushed when the outermost update ends, so no
// observer ever runs inside another's update.

#include "toolkit/app/clock.h"
#include "toolkit/app/entity.h"
#include "toolkit/app/executor.h"
#include "toolkit/app/subscription.h"
#include "toolkit/app/task.h"
#include "toolkit/forward.h"

#include <any>
#include <cassert>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <typeindex>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace toolkit {

using WindowId = uint64_t;

/// A window known by the type of its root view.
template<typename V>
struct WindowHandle {
    WindowId id = 0;
    friend bool operator==(WindowHandle, WindowHandle) = default;
};

class App {
public:
    explicit App(Platform& platform);
    ~App();
    App(App const&) = delete;
    App& operator=(App const&) = delete;

    // Globals ---------------------------------------------------------------

    /// The global of type T, created with its default on first read.
    template<typename T>
    T& global();
    template<typename T>
    bool has_global() const { return m_globals.contains(std::type_index(typeid(T))); }
    /// Drops the global (and what it holds); the next read creates the default again.
    template<typename T>
    void remove_global() { m_globals.erase(std::type_index(typeid(T))); }
    /// Replaces the global and notifies its observers.
    template<typename T>
    void set_global(T value);
    /// Mutates the global in place and notifies its observers.
    template<typename T, typename F>
    void update_global(F&& fn);
    /// Calls `fn` after each change of the global T.
    template<typename T>
    Subscription observe_global(std::function<void(App&)> fn);

    // Entities --------------------------------------------------------------

    /// Creates an entity from `build(cx)`.
    template<typename T, typename F>
    Entity<T> new_entity(F&& build);
    template<typename T>
    T const& read(Entity<T> const& entity) const;
    /// Runs `fn(state, cx)`; entity updates do not nest on the same entity.
    template<typename T, typename F>
    auto update(Entity<T> const& entity, F&& fn);
    /// Marks the entity changed: its observers run and windows showing it redraw.
    void notify(EntityId id);
    /// Calls `fn` after each notify of `entity` while `fn` returns true.
    template<typename T>
    Subscription observe(Entity<T> const& entity, std::function<bool(App&)> fn);
    /// Calls `fn` for each event of type E that `entity` emits.
    template<typename E, typename T>
    Subscription subscribe(Entity<T> const& entity, std::function<void(E const&, App&)> fn);
    template<typename E>
    void emit(EntityId emitter, E event);
    /// Runs `fn` after the current update or event (or at the next turn).
    void defer(std::function<void(App&)> fn);
    bool is_updating() const { return m_update_depth > 0; }
    size_t entity_count() const { return m_entities.size(); }

    // Executors -------------------------------------------------------------

    /// Runs `fn` on the UI thread at the next turn.
    Task spawn(std::function<void(App&)> fn);
    /// Runs `work` off the UI thread, then `done(result)` back on it.
    template<typename R>
    Task background(std::function<R()> work, std::function<void(R, App&)> done);
    /// Runs `fn` on the UI thread after `delay`.
    Task timer(Duration delay, std::function<void(App&)> fn);
    Clock const& clock() const { return *m_clock; }
    ForegroundExecutor& foreground_executor() { return m_foreground; }
    BackgroundExecutor& background_executor() { return *m_background; }
    Platform& platform() { return m_platform; }

    // Windows ---------------------------------------------------------------

    /// Opens a window whose root view `build(window, app)` returns.
    template<typename V, typename F>
    UiResult<WindowHandle<V>> open_window(WindowOptions const& options, F&& build);
    /// Runs `fn(view, window, cx)`, or fails with "window not found".
    template<typename V, typename F>
    auto update_window(WindowHandle<V> handle, F&& fn);
    Window* window(WindowId id);
    std::vector<WindowId> window_ids() const;
    std::optional<WindowId> active_window() const;
    /// The first window whose root view is a V.
    template<typename V>
    std::optional<WindowHandle<V>> find_window();
    /// Closes the window; during an update the removal waits for its end.
    void remove_window(WindowId id);
    /// Called by the platform when a window is activated or deactivated.
    void set_active_window(std::optional<WindowId> id);
    Subscription on_window_closed(std::function<void(WindowId, App&)> fn);
    Subscription on_quit(std::function<void(App&)> fn);
    /// Calls `fn(active)` when the application gains its first active window
    /// or loses its last one.
    Subscription observe_app_activation(std::function<void(bool, App&)> fn);
    bool is_app_active() const { return m_active_window.has_value(); }
    void set_quit_on_last_window_closed(bool quit) { m_quit_on_last_window_closed = quit; }
    /// Runs the quit hooks and stops the platform loop.
    void quit();
    bool quitting() const { return m_quitting; }

    // Look and motion -------------------------------------------------------

    /// The interface scale, clamped to 0.8..2.0; a window's rem is 16 × scale.
    float ui_scale() const { return m_ui_scale; }
    void set_ui_scale(float scale);
    bool reduced_motion() const { return m_reduced_motion; }
    void set_reduced_motion(bool on) { m_reduced_motion = on; }

    // The loop --------------------------------------------------------------

    /// Runs due foreground work, flushes effects and redraws dirty windows.
    bool run_once();
    /// Tests: runs foreground and (deterministic) background work until none is
    /// left that is due now.
    void run_until_parked();
    void draw_dirty_windows();
    /// Marks every window for redraw.
    void refresh_windows();

    /// Holds an update open while it lives: effects queued meanwhile run
    /// when the outermost update ends.
    class UpdateScope {
    public:
        explicit UpdateScope(App& app)
            : m_app(app)
        {
            ++app.m_update_depth;
        }
        ~UpdateScope() { m_app.end_update(); }
        UpdateScope(UpdateScope const&) = delete;
        UpdateScope& operator=(UpdateScope const&) = delete;

    private:
        App& m_app;
    };

    // Internal: called by handles and windows.
    void retain(EntityId id);
    void release(EntityId id);
    bool alive(EntityId id) const { return m_entities.contains(id); }
    std::weak_ptr<void> alive_token() const { return m_alive; }

private:
    void end_update();
    struct Slot {
        std::unique_ptr<void, void (*)(void*)> value { nullptr, nullptr };
        std::type_index type = typeid(void);
        uint32_t strong = 0;
        bool leased = false;
    };
    struct Observer {
        uint64_t id;
        std::function<bool(App&)> fn;
    };
    struct Listener {
        uint64_t id;
        std::function<void(void const*, App&)> fn;
    };
    struct GlobalBox {
        std::any value;
    };
    struct Effect {
        enum class Kind { Notify, Emit, GlobalChanged, Deferred, Release };
        Kind kind = Kind::Notify;
        EntityId entity = 0;
        std::type_index type = typeid(void);
        std::shared_ptr<void> payload;
        std::function<void(App&)> fn;

        static Effect of(Kind kind, EntityId entity = 0, std::type_index type = typeid(void))
        {
            Effect e;
            e.kind = kind;
            e.entity = entity;
            e.type = type;
            return e;
        }
    };

    Slot& lease(EntityId id, std::type_index type);
    void unlease(EntityId id);
    EntityId insert_entity(std::unique_ptr<void, void (*)(void*)> value, std::type_index type);
    EntityId reserve_entity_id() { return ++m_next_entity; }
    void flush_effects();
    void push_effect(Effect e);
    WindowId add_window(std::unique_ptr<Window> window);
    void finish_window_removals();

    template<typename T>
    friend class Context;

    Platform& m_platform;
    std::unique_ptr<Clock> m_own_clock;
    Clock const* m_clock;
    ForegroundExecutor m_foreground;
    std::unique_ptr<BackgroundExecutor> m_background;
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);

    std::unordered_map<EntityId, Slot> m_entities;
    std::unordered_map<EntityId, std::vector<Observer>> m_observers;
    std::map<std::pair<EntityId, std::type_index>, std::vector<Listener>> m_listeners;
    std::unordered_map<std::type_index, GlobalBox> m_globals;
    std::unordered_map<std::type_index, std::vector<Observer>> m_global_observers;
    std::vector<std::pair<uint64_t, std::function<void(WindowId, App&)>>> m_window_closed_hooks;
    std::vector<std::pair<uint64_t, std::function<void(App&)>>> m_quit_hooks;
    std::vector<std::pair<uint64_t, std::function<void(bool, App&)>>> m_activation_hooks;
    std::deque<Effect> m_effects;
    EntityId m_next_entity = 0;
    uint64_t m_next_subscription = 0;
    int m_update_depth = 0;
    bool m_flushing = false;

    std::map<WindowId, std::unique_ptr<Window>> m_windows;
    std::vector<WindowId> m_pending_window_removals;
    std::optional<WindowId> m_active_window;
    WindowId m_next_window = 0;
    bool m_quit_on_last_window_closed = true;
    bool m_quitting = false;

    float m_ui_scale = 1;
    bool m_reduced_motion = false;
};

/// An App seen from inside one entity's update.
template<typename T>
class Context {
public:
    Context(App& app, EntityId id)
        : m_app(app)
        , m_id(id)
    {
    }
    App& app() { return m_app; }
    operator App&() { return m_app; }
    EntityId entity_id() const { return m_id; }
    Entity<T> entity() const { return Entity<T>(&m_app, m_id); }
    WeakEntity<T> weak_entity() const { return WeakEntity<T>(&m_app, m_id); }
    /// Marks this entity changed.
    void notify() { m_app.notify(m_id); }
    template<typename E>
    void emit(E event) { m_app.emit<E>(m_id, std::move(event)); }

private:
    App& m_app;
    EntityId m_id;
};

// Template definitions ---------------------------------------------------------

template<typename T>
T& App::global()
{
    auto key = std::type_index(typeid(T));
    auto it = m_globals.find(key);
    if (it == m_globals.end())
        it = m_globals.emplace(key, GlobalBox { std::make_any<T>() }).first;
    return *std::any_cast<T>(&it->second.value);
}

template<typename T>
void App::set_global(T value)
{
    m_globals[std::type_index(typeid(T))].value = std::make_any<T>(std::move(value));
    push_effect(Effect::of(Effect::Kind::GlobalChanged, 0, std::type_index(typeid(T))));
}

template<typename T, typename F>
void App::update_global(F&& fn)
{
    UpdateScope update(*this);
    fn(global<T>(), *this);
    push_effect(Effect::of(Effect::Kind::GlobalChanged, 0, std::type_index(typeid(T))));
}

template<typename T>
Subscription App::observe_global(std::function<void(App&)> fn)
{
    auto key = std::type_index(typeid(T));
    uint64_t id = ++m_next_subscription;
    m_global_observers[key].push_back({ id, [fn = std::move(fn)](App& app) { fn(app); return true; } });
    return Subscription(m_alive, [this, key, id] {
        auto& list = m_global_observers[key];
        std::erase_if(list, [&](auto const& o) { return o.id == id; });
    });
}

template<typename T, typename F>
Entity<T> App::new_entity(F&& build)
{
    EntityId id = reserve_entity_id();
    UpdateScope update(*this);
    Context<T> cx(*this, id);
    T* value = new T(build(cx));
    m_entities[id] = Slot { { value, [](void* p) { delete static_cast<T*>(p); } }, std::type_index(typeid(T)), 0, false };
    return Entity<T>(this, id);
}

template<typename T>
T const& App::read(Entity<T> const& entity) const
{
    auto it = m_entities.find(entity.id());
    assert(it != m_entities.end() && "reading a released entity");
    assert(it->second.type == std::type_index(typeid(T)) && "entity read with the wrong type");
    assert(!it->second.leased && "reading an entity while it is being updated");
    return *static_cast<T const*>(it->second.value.get());
}

template<typename T, typename F>
auto App::update(Entity<T> const& entity, F&& fn)
{
    // The lease ends before the update does, so the effects the update
    // flushes may update this entity again.
    UpdateScope update(*this);
    Slot& slot = lease(entity.id(), std::type_index(typeid(T)));
    T& value = *static_cast<T*>(slot.value.get());
    Context<T> cx(*this, entity.id());
    struct Unlease {
        App& app;
        EntityId id;
        ~Unlease() { app.unlease(id); }
    } unlease { *this, entity.id() };
    return fn(value, cx);
}

template<typename T>
Subscription App::observe(Entity<T> const& entity, std::function<bool(App&)> fn)
{
    uint64_t id = ++m_next_subscription;
    EntityId target = entity.id();
    m_observers[target].push_back({ id, std::move(fn) });
    return Subscription(m_alive, [this, target, id] {
        if (auto it = m_observers.find(target); it != m_observers.end())
            std::erase_if(it->second, [&](auto const& o) { return o.id == id; });
    });
}

template<typename E, typename T>
Subscription App::subscribe(Entity<T> const& entity, std::function<void(E const&, App&)> fn)
{
    uint64_t id = ++m_next_subscription;
    auto key = std::make_pair(entity.id(), std::type_index(typeid(E)));
    m_listeners[key].push_back({ id, [fn = std::move(fn)](void const* e, App& app) { fn(*static_cast<E const*>(e), app); } });
    return Subscription(m_alive, [this, key, id] {
        if (auto it = m_listeners.find(key); it != m_listeners.end())
            std::erase_if(it->second, [&](auto const& l) { return l.id == id; });
    });
}

template<typename E>
void App::emit(EntityId emitter, E event)
{
    auto effect = Effect::of(Effect::Kind::Emit, emitter, std::type_index(typeid(E)));
    effect.payload = std::make_shared<E>(std::move(event));
    push_effect(std::move(effect));
}

template<typename R>
Task App::background(std::function<R()> work, std::function<void(R, App&)> done)
{
    auto state = std::make_shared<TaskState>();
    auto alive = std::weak_ptr<void>(m_alive);
    m_background->post([this, state, alive, work = std::move(work), done = std::move(done)]() mutable {
        if (state->cancelled)
            return;
        auto result = std::make_shared<R>(work());
        if (state->cancelled || alive.expired())
            return;
        m_foreground.post([this, result, done = std::move(done)] {
            UpdateScope update(*this);
            done(std::move(*result), *this);
        }, state);
    });
    return Task(state);
}

template<typename T>
T const& Entity<T>::read(App const& app) const
{
    return app.read(*this);
}

template<typename T>
template<typename F>
auto Entity<T>::update(App& app, F&& fn) const
{
    return app.update(*this, std::forward<F>(fn));
}

template<typename T>
template<typename F>
auto WeakEntity<T>::update(App& app, F&& fn) const
    -> UiResult<decltype(std::declval<Entity<T>>().update(app, std::forward<F>(fn)))>
{
    auto strong = this->upgrade();
    if (!strong)
        return std::unexpected(UiError { "entity released" });
    if constexpr (std::is_void_v<decltype(strong->update(app, std::forward<F>(fn)))>) {
        strong->update(app, std::forward<F>(fn));
        return {};
    } else {
        return strong->update(app, std::forward<F>(fn));
    }
}

}
