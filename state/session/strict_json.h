#pragma once

// JSON parsing for the persisted files: exactly one value with only
// whitespace around it, and no key twice in one object.

#include <nlohmann/json.hpp>

#include <initializer_list>
#include <optional>
#include <string_view>

namespace state::strict_json {

/// The value, or none when the text is not exactly one valid JSON value with unique keys.
/// Objects stored under a key named in `maps` are maps rather than records: a key
/// repeated in one of them is no error, and the later value wins.
std::optional<nlohmann::json> parse(std::string_view text, std::initializer_list<std::string_view> maps = {});

}
