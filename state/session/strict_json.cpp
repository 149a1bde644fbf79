#include "state/session/strict_json.h"

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace state::strict_json {

std::optional<nlohmann::json> parse(std::string_view text, std::initializer_list<std::string_view> maps)
{
    // The parser keeps the last of repeated keys; the files treat a repeat in a record as an error.
    struct OpenObject {
        std::set<std::string> keys;
        bool is_map = false;
    };
    std::vector<OpenObject> open_objects;
    std::optional<std::string> member_key; // the key whose value comes next
    bool duplicate = false;
    auto callback = [&](int, nlohmann::json::parse_event_t event, nlohmann::json& parsed) {
        switch (event) {
        case nlohmann::json::parse_event_t::object_start: {
            bool is_map = member_key && std::find(maps.begin(), maps.end(), *member_key) != maps.end();
            open_objects.push_back({ {}, is_map });
            member_key.reset();
            break;
        }
        case nlohmann::json::parse_event_t::object_end:
            if (!open_objects.empty())
                open_objects.pop_back();
            break;
        case nlohmann::json::parse_event_t::array_start:
            member_key.reset();
            break;
        case nlohmann::json::parse_event_t::key:
            member_key = parsed.get<std::string>();
            if (!open_objects.empty() && !open_objects.back().keys.insert(*member_key).second
                && !open_objects.back().is_map)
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
