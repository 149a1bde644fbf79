#pragma once

// Strong and weak handles to state owned by the App. Views and models are
// entities: the App stores them, handles refer to them by id, and the last
// strong handle going away releases the entity when the current update ends.

#include "toolkit/forward.h"

#include <cstdint>
#include <expected>
#include <functional>
#include <optional>
#include <string>
#include <utility>

namespace toolkit {

using EntityId = uint64_t;

/// Failure of an update through a handle: the target no longer exists.
struct UiError {
    std::string message;
    friend bool operator==(UiError const&, UiError const&) = default;
};

template<typename T>
using UiResult = std::expected<T, UiError>;

/// Reference counting shared by all typed handles; defined in app.cpp.
void entity_retain(App* app, EntityId id);
void entity_release(App* app, EntityId id);
bool entity_alive(App const* app, EntityId id);

/// A strong handle: keeps the entity alive.
template<typename T>
class Entity {
public:
    Entity() = default;
    Entity(App* app, EntityId id)
        : m_app(app)
        , m_id(id)
    {
        if (m_app)
            entity_retain(m_app, m_id);
    }
    Entity(Entity const& o)
        : Entity(o.m_app, o.m_id)
    {
    }
    Entity(Entity&& o) noexcept
        : m_app(std::exchange(o.m_app, nullptr))
        , m_id(o.m_id)
    {
    }
    Entity& operator=(Entity o) noexcept
    {
        std::swap(m_app, o.m_app);
        std::swap(m_id, o.m_id);
        return *this;
    }
    ~Entity()
    {
        if (m_app)
            entity_release(m_app, m_id);
    }

    EntityId id() const { return m_id; }
    bool is_valid() const { return m_app != nullptr; }
    WeakEntity<T> downgrade() const;
    /// Reads the entity.
    T const& read(App const& app) const;
    /// Runs `fn(state, cx)` with mutable access; effects flush afterwards.
    template<typename F>
    auto update(App& app, F&& fn) const;
    friend bool operator==(Entity const& a, Entity const& b) { return a.m_id == b.m_id; }

private:
    App* m_app = nullptr;
    EntityId m_id = 0;
};

/// A weak handle: does not keep the entity alive; updates fail once it is gone.
template<typename T>
class WeakEntity {
public:
    WeakEntity() = default;
    WeakEntity(App* app, EntityId id)
        : m_app(app)
        , m_id(id)
    {
    }
    EntityId id() const { return m_id; }
    /// A strong handle, or nothing when the entity was released.
    std::optional<Entity<T>> upgrade() const
    {
        if (!m_app || !entity_alive(m_app, m_id))
            return std::nullopt;
        return Entity<T>(m_app, m_id);
    }
    /// Updates the entity, or fails with "entity released".
    template<typename F>
    auto update(App& app, F&& fn) const -> UiResult<decltype(std::declval<Entity<T>>().update(app, std::forward<F>(fn)))>;

private:
    App* m_app = nullptr;
    EntityId m_id = 0;
};

template<typename T>
WeakEntity<T> Entity<T>::downgrade() const
{
    return WeakEntity<T>(m_app, m_id);
}

}
