#include "state/session/strict_json.h"

#include <set>
#include <string>
#include <vector>

namespace state::strict_json {

std::optional<nlohmann::json> parse(std::string_view text)
{
    // The parser keeps the last of repeated keys; the files treat a repeat as an error.
    std::vector<std::set<std::string>> open_objects;
    bool duplicate = false;
    auto callback = [&](int, nlohmann::json::parse_event_t event, nlohmann::json& parsed) {
        switch (event) {
        case nlohmann::json::parse_event_t::object_start:
            open_objects.emplace_back();
            break;
        case nlohmann::json::parse_event_t::object_end:
            if (!open_objects.empty())
                open_objects.pop_back();
            break;
        case nlohmann::json::parse_event_t::key:
            if (!open_objects.empty() && !open_objects.back().insert(parsed.get<std::string>()).second)
                duplicate = true;
            break;
        default:
            break;
        }
        return true;
    };
    auto value = nlohmann::json::parse(text.begin(), text.end(), callback, /*allow_exceptions=*/false);
    if (value.is_discarded() || duplicate)
        return std::nullopt;
    return value;
}

}
