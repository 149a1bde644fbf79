#pragma once

// The diagnostic text form of the values messages, results and effects
// carry: texts and paths quoted, optionals as None or Some(..), lists in
// brackets, results as Ok(..) or Err(..). Records supply their own form,
// either as a `debug_text()` member or as a `debug_text(value)` function.

#include "foundation/error/error.h"
#include "foundation/util/debug_text.h"
#include "state/msg/box.h"

#include <fmt/format.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

namespace state {

/// A fixed text chosen by the code that raised a result or effect.
using StaticLabel = std::string_view;

/// A wall-clock instant as seconds and nanoseconds since the Unix epoch.
struct WallTime {
    int64_t seconds = 0;
    uint32_t nanoseconds = 0;

    bool operator==(WallTime const&) const = default;
    static WallTime now();
    std::string debug_text() const;
};

/// A value's diagnostic text: results, boxes and shared handles are opened
/// here; everything else prints through the records' own forms.
template<typename T>
std::string dbg(T const& value)
{
    using V = std::remove_cvref_t<T>;
    if constexpr (std::is_same_v<V, std::string_view>) {
        return foundation::debug::quoted(value);
    } else if constexpr (std::is_same_v<V, std::chrono::nanoseconds>) {
        return fmt::format("{}ns", value.count());
    } else if constexpr (requires { value.has_value(); value.error(); }) {
        if (!value.has_value())
            return fmt::format("Err({})", value.error().debug_text());
        if constexpr (std::is_void_v<typename V::value_type>)
            return "Ok(())";
        else
            return fmt::format("Ok({})", dbg(*value));
    } else if constexpr (requires { typename V::element_type; value.get(); }) {
        return value ? dbg(*value) : std::string("None");
    } else if constexpr (requires { value.get(); *value; }) {
        return dbg(*value);
    } else if constexpr (requires { value.has_value(); *value; }) {
        return value ? fmt::format("Some({})", dbg(*value)) : std::string("None");
    } else if constexpr (requires { value.first; value.second; }) {
        return fmt::format("({}, {})", dbg(value.first), dbg(value.second));
    } else if constexpr (requires { value.debug_text(); }) {
        return value.debug_text();
    } else if constexpr (requires { debug_text(value); }) {
        return debug_text(value);
    } else if constexpr (requires { value.begin(); value.end(); } && !std::is_same_v<V, std::string> && !std::is_same_v<V, std::filesystem::path>) {
        std::string out = "[";
        bool first = true;
        for (auto const& element : value) {
            if (!first)
                out += ", ";
            first = false;
            out += dbg(element);
        }
        return out + "]";
    } else if constexpr (requires { foundation::debug::text(value); }) {
        return foundation::debug::text(value);
    } else {
        return "{..}"; // a record without a diagnostic form of its own
    }
}

}
