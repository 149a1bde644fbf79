#pragma once

// The representation of the store's large closed sets (messages, results,
// effects, command kinds): a kind number and the payload record in an
// allocation of its own. Copying, releasing and printing a value go through
// one switch over the kind, compiled once in the set's own source file; a
// file that builds or reads a value instantiates code only for the payload
// types it names. A `std::variant` of two hundred alternatives instead costs
// every file that moves one minutes of compile time.

#include <concepts>
#include <cstdint>
#include <type_traits>
#include <utility>

namespace state {

/// Maps a payload record to its kind in the closed set `Set`; specialised once per record.
template<typename Set, typename Payload>
struct ClosedKindOf;

template<typename Set, typename Payload>
concept ClosedPayload = requires { ClosedKindOf<Set, Payload>::value; };

/// A value of the closed set `Set`: the kind and a payload no other value shares.
/// `Set` supplies `clone_payload` and `destroy_payload`, switches over the kind.
template<typename Set, typename KindType>
class ClosedValue {
public:
    using Kind = KindType;

    template<typename T>
        requires ClosedPayload<Set, std::remove_cvref_t<T>>
    ClosedValue(T&& payload)
        : m_kind(ClosedKindOf<Set, std::remove_cvref_t<T>>::value)
        , m_payload(new std::remove_cvref_t<T>(std::forward<T>(payload)))
    {
    }
    ClosedValue(ClosedValue const& other)
        : m_kind(other.m_kind)
        , m_payload(other.m_payload ? Set::clone_payload(other.m_kind, other.m_payload) : nullptr)
    {
    }
    ClosedValue(ClosedValue&& other) noexcept
        : m_kind(other.m_kind)
        , m_payload(std::exchange(other.m_payload, nullptr))
    {
    }
    ClosedValue& operator=(ClosedValue const& other)
    {
        if (this != &other) {
            ClosedValue copy(other);
            swap(copy);
        }
        return *this;
    }
    ClosedValue& operator=(ClosedValue&& other) noexcept
    {
        ClosedValue taken(std::move(other));
        swap(taken);
        return *this;
    }
    ~ClosedValue()
    {
        if (m_payload)
            Set::destroy_payload(m_kind, m_payload);
    }

    /// The discriminant, in the set's declaration order.
    Kind kind() const { return m_kind; }

    /// The payload when the value is of kind `T`, else null.
    template<typename T>
    T const* get_if() const
    {
        return m_kind == ClosedKindOf<Set, T>::value ? static_cast<T const*>(m_payload) : nullptr;
    }
    template<typename T>
    T* get_if()
    {
        return m_kind == ClosedKindOf<Set, T>::value ? static_cast<T*>(m_payload) : nullptr;
    }

    /// The payload as the record of the current kind; for the set's own switches.
    void const* payload() const { return m_payload; }

private:
    void swap(ClosedValue& other) noexcept
    {
        std::swap(m_kind, other.m_kind);
        std::swap(m_payload, other.m_payload);
    }

    Kind m_kind;
    void* m_payload; // null only after a move
};

}

// Helpers for a set's list macro `LIST(X)`, which applies X to every record
// name in declaration order: the kind enumerators, forward declarations of
// the records, and the cases of the copy and release switches.
#define QUILLMERE_CLOSED_ENUMERATOR(name) name,
#define QUILLMERE_CLOSED_FORWARD(name) struct name;
#define QUILLMERE_CLOSED_KIND_OF(Set, KindType, ns, name) \
    template<>                                            \
    struct ClosedKindOf<Set, ns::name> {                  \
        static constexpr KindType value = KindType::name; \
    };
#define QUILLMERE_CLOSED_CLONE_CASE(ns, name) \
    case Kind::name:                          \
        return new ns::name(*static_cast<ns::name const*>(payload));
#define QUILLMERE_CLOSED_DESTROY_CASE(ns, name) \
    case Kind::name:                            \
        delete static_cast<ns::name*>(payload); \
        return;
