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

// A closed set is written once, as a record list: a macro `LIST(R, T, F, Z, A)`
// that names every record in declaration order with its fields in declared
// order. The set's header and source expand that one list into the record
// structs, the kind enumeration, the kind of each record, the count, the
// copy and release switches, the diagnostic text and the traits below.
//   R(Name, fields...)      a record; a command kind names the label of its
//                           tracked operation first: R(Name, "label", fields...)
//   T(Name, fields...)      a record whose `repo_id` the trace lines name
//   F(name, type)           a field, default-initialised
//   Z(name, type)           a number or flag field, zero or false until set
//   A(name, attribute, type) a field with an attribute of its diagnostic text:
//     unnamed  the record's one payload, shown as `Name(value)`
//     hidden   not shown
//     secret   shown as "<redacted>"
//     opaque   shown as "<opaque>"
//     ok       shown as `name_ok`, whether the result holds a value
//     len      shown as `name_len`, the number of elements
//     elided   not shown; the text ends with ".."
// A type comes last in a field so that it may contain commas.

#define QUILLMERE_RECORD_STRUCT(name, ...) \
    struct name {                          \
        __VA_ARGS__                        \
    };
#define QUILLMERE_FIELD_DECLARATION(name, ...) __VA_ARGS__ name;
#define QUILLMERE_ZEROED_FIELD_DECLARATION(name, ...) __VA_ARGS__ name {};
#define QUILLMERE_ATTRIBUTED_FIELD_DECLARATION(name, attribute, ...) __VA_ARGS__ name;
#define QUILLMERE_NOTHING(...)

/// Expands the record structs of `LIST`.
#define QUILLMERE_RECORD_STRUCTS(LIST)                                                          \
    LIST(QUILLMERE_RECORD_STRUCT, QUILLMERE_RECORD_STRUCT, QUILLMERE_FIELD_DECLARATION,          \
        QUILLMERE_ZEROED_FIELD_DECLARATION, QUILLMERE_ATTRIBUTED_FIELD_DECLARATION)

/// Expands `X(Name, ...)` for every record of `LIST`, fields left out.
#define QUILLMERE_EACH_RECORD(LIST, X) LIST(X, X, QUILLMERE_NOTHING, QUILLMERE_NOTHING, QUILLMERE_NOTHING)

#define QUILLMERE_RECORD_ENUMERATOR(name, ...) name,
#define QUILLMERE_RECORD_COUNT(name, ...) 1 +
#define QUILLMERE_CLOSED_KIND_OF(Set, KindType, ns, name) \
    template<>                                            \
    struct ClosedKindOf<Set, ns::name> {                  \
        static constexpr KindType value = KindType::name; \
    };
