#pragma once

// The state of one piece of repository data: never requested, loading,
// ready with its value, or failed with the error's user text. Large values
// are held through shared handles so that snapshots share them.

#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>

namespace state {

/// A value shared between snapshots; never changed once built.
template<typename T>
using Shared = std::shared_ptr<T const>;

template<typename T>
Shared<T> make_shared_value(T value)
{
    return std::make_shared<T const>(std::move(value));
}

namespace loadable {
struct NotLoaded { };
struct Loading { };
template<typename T>
struct Ready {
    T value;
};
struct Failed {
    std::string message;
};
}

/// One loaded value in one of four states.
template<typename T>
class Loadable {
public:
    Loadable() = default;
    static Loadable not_loaded() { return Loadable(); }
    static Loadable loading() { return Loadable(loadable::Loading {}); }
    static Loadable ready(T value) { return Loadable(loadable::Ready<T> { std::move(value) }); }
    static Loadable failed(std::string message) { return Loadable(loadable::Failed { std::move(message) }); }

    bool is_not_loaded() const { return m_state.index() == 0; }
    bool is_loading() const { return m_state.index() == 1; }
    bool is_ready() const { return m_state.index() == 2; }
    bool is_failed() const { return m_state.index() == 3; }

    /// The value when ready, else null.
    T const* value() const
    {
        auto const* ready = std::get_if<loadable::Ready<T>>(&m_state);
        return ready ? &ready->value : nullptr;
    }
    T* value_mut()
    {
        auto* ready = std::get_if<loadable::Ready<T>>(&m_state);
        return ready ? &ready->value : nullptr;
    }
    /// The error text when failed, else null.
    std::string const* error() const
    {
        auto const* failed = std::get_if<loadable::Failed>(&m_state);
        return failed ? &failed->message : nullptr;
    }

    /// Equal when the same state and, for Ready, the same shared handle or equal values.
    friend bool operator==(Loadable const& a, Loadable const& b)
    {
        if (a.m_state.index() != b.m_state.index())
            return false;
        if (auto const* failed = a.error())
            return *failed == *b.error();
        if (auto const* value = a.value())
            return values_equal(*value, *b.value());
        return true;
    }

    /// The same state with the value mapped (NotLoaded, Loading and Failed carry over).
    template<typename F>
    auto map(F&& f) const -> Loadable<std::invoke_result_t<F, T const&>>
    {
        using U = std::invoke_result_t<F, T const&>;
        if (auto const* v = value())
            return Loadable<U>::ready(f(*v));
        if (auto const* e = error())
            return Loadable<U>::failed(*e);
        return is_loading() ? Loadable<U>::loading() : Loadable<U>::not_loaded();
    }

    std::string_view state_name() const
    {
        static constexpr std::string_view names[] = { "NotLoaded", "Loading", "Ready", "Failed" };
        return names[m_state.index()];
    }

private:
    template<typename S>
    explicit Loadable(S state)
        : m_state(std::move(state))
    {
    }

    template<typename V>
    static bool values_equal(V const& a, V const& b)
    {
        if constexpr (requires { a.get(); *a; typename V::element_type; }) {
            if (a == b)
                return true;
            if (!a || !b)
                return false;
            return *a == *b;
        } else if constexpr (requires { a.has_value(); *a; }) {
            if (a.has_value() != b.has_value())
                return false;
            return !a.has_value() || values_equal(*a, *b);
        } else {
            return a == b;
        }
    }

    std::variant<loadable::NotLoaded, loadable::Loading, loadable::Ready<T>, loadable::Failed> m_state;
};

/// `open_state` carries no value.
struct Unit {
    bool operator==(Unit const&) const = default;
};

}
