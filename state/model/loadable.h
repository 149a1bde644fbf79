#pragma once

// The state of one piece of repository data: never requested, loading,
// ready with its value, or failed with the error's user text. Large values
// are held through shared handles so that snapshots share them.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

namespace state {

/// A value shared between snapshots; never changed once built.
template<typename T>
using Shared = std::shared_ptr<T const>;

template<typename T>
Shared<T> make_shared_value(T value)
{
    return std::make_shared<T const>(std::move(value));
}

/// One loaded value in one of four states.
/// Kept as a state tag beside an optional value rather than a variant of four
/// records: every model file copies and compares dozens of these, and the
/// variant's machinery cost each of them seconds of compile time.
template<typename T>
class Loadable {
public:
    Loadable() = default;
    static Loadable not_loaded() { return Loadable(); }
    static Loadable loading() { return Loadable(State::Loading); }
    static Loadable ready(T value)
    {
        Loadable result(State::Ready);
        result.m_value.emplace(std::move(value));
        return result;
    }
    static Loadable failed(std::string message)
    {
        Loadable result(State::Failed);
        result.m_error = std::move(message);
        return result;
    }

    bool is_not_loaded() const { return m_state == State::NotLoaded; }
    bool is_loading() const { return m_state == State::Loading; }
    bool is_ready() const { return m_state == State::Ready; }
    bool is_failed() const { return m_state == State::Failed; }

    /// The value when ready, else null.
    T const* value() const { return is_ready() ? &*m_value : nullptr; }
    T* value_mut() { return is_ready() ? &*m_value : nullptr; }
    /// The error text when failed, else null.
    std::string const* error() const { return is_failed() ? &m_error : nullptr; }

    /// Equal when the same state and, for Ready, the same shared handle or equal values.
    friend bool operator==(Loadable const& a, Loadable const& b)
    {
        if (a.m_state != b.m_state)
            return false;
        if (a.is_failed())
            return a.m_error == b.m_error;
        if (a.is_ready())
            return values_equal(*a.m_value, *b.m_value);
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
        return names[static_cast<size_t>(m_state)];
    }

private:
    enum class State : uint8_t { NotLoaded, Loading, Ready, Failed };

    explicit Loadable(State state)
        : m_state(state)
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

    State m_state = State::NotLoaded;
    std::optional<T> m_value; // engaged exactly when Ready
    std::string m_error;      // the user text when Failed, else empty
};

/// `open_state` carries no value.
struct Unit {
    bool operator==(Unit const&) const = default;
};

}
