#pragma once

// JSON parsing for the persisted files: exactly one value with only
// whitespace around it, and no key twice in one object.

#include <nlohmann/json.hpp>

#include <optional>
#include <string_view>

namespace state::strict_json {

/// The value, or none when the text is not exactly one valid JSON value with unique keys.
std::optional<nlohmann::json> parse(std::string_view text);

}
