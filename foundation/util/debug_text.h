#pragma once

// The diagnostic text form of records, used only in traces and message dumps:
// the type name, then the fields by name in declared order, e.g.
// `Remote { name: "origin", url: Some("https://example.com/r.git") }`.
// Texts are quoted, optionals print Some(..) or None, lists print [a, b],
// enumerations print their variant name. Nothing parses this form.

#include <chrono>
#include <concepts>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "foundation/util/shared_string.h"

namespace foundation::debug {

/// The text in double quotes, with quotes, backslashes and control characters escaped.
std::string quoted(std::string_view text);

inline std::string text(std::string_view value) { return debug::quoted(value); }
inline std::string text(std::string const& value) { return debug::quoted(value); }
inline std::string text(char const* value) { return debug::quoted(value); }
inline std::string text(SharedString const& value) { return debug::quoted(value.view()); }
/// A path, quoted; invalid UTF-8 sequences show as U+FFFD.
std::string text(std::filesystem::path const& value);
inline std::string text(SharedPath const& value) { return text(value.path()); }
inline std::string text(bool value) { return value ? "true" : "false"; }
std::string text(std::chrono::system_clock::time_point value);
std::string integer_text(int64_t value);
std::string unsigned_text(uint64_t value);

template<std::integral T>
    requires(!std::same_as<T, bool> && !std::same_as<T, char>)
std::string text(T value)
{
    if constexpr (std::is_signed_v<T>)
        return integer_text(value);
    else
        return unsigned_text(value);
}

/// Records print themselves through a `debug_text()` member.
template<typename T>
    requires requires(T const& v) { { v.debug_text() } -> std::convertible_to<std::string>; }
std::string text(T const& value)
{
    return value.debug_text();
}

/// Enumerations print the name that `debug_name(value)` (found by argument-dependent lookup) gives.
template<typename T>
    requires std::is_enum_v<T> && requires(T v) { { debug_name(v) } -> std::convertible_to<std::string_view>; }
std::string text(T value)
{
    return std::string(debug_name(value));
}

template<typename T>
std::string text(std::optional<T> const& value);
template<typename T>
std::string text(std::vector<T> const& value);
template<typename A, typename B>
std::string text(std::pair<A, B> const& value);

template<typename T>
std::string text(std::optional<T> const& value)
{
    if (!value)
        return "None";
    return "Some(" + text(*value) + ")";
}

template<typename T>
std::string text(std::vector<T> const& value)
{
    std::string out = "[";
    for (size_t i = 0; i < value.size(); ++i) {
        if (i)
            out += ", ";
        out += text(value[i]);
    }
    out += "]";
    return out;
}

template<typename A, typename B>
std::string text(std::pair<A, B> const& value)
{
    return "(" + text(value.first) + ", " + text(value.second) + ")";
}

/// Builds `Name { a: .., b: .. }`; a record without fields prints its name alone.
class Struct {
public:
    explicit Struct(std::string_view name)
        : m_out(name)
    {
    }

    template<typename T>
    Struct& field(std::string_view name, T const& value)
    {
        add_field(name, text(value));
        return *this;
    }
    /// A field whose value is already in diagnostic form.
    Struct& raw_field(std::string_view name, std::string_view value)
    {
        add_field(name, value);
        return *this;
    }

    std::string finish()
    {
        if (m_has_fields)
            m_out += " }";
        return std::move(m_out);
    }

private:
    void add_field(std::string_view name, std::string_view value);

    std::string m_out;
    bool m_has_fields = false;
};

/// Builds `Name(a, b)` for a variant with an unnamed payload.
template<typename... T>
std::string tuple(std::string_view name, T const&... values)
{
    std::string out(name);
    out += "(";
    bool first = true;
    ((out += (first ? "" : ", "), out += text(values), first = false), ...);
    out += ")";
    return out;
}

}
