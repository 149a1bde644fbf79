#include "state/session/parse.h"

#include <unordered_set>

namespace state::parse {

std::vector<std::filesystem::path> parse_path_list(std::vector<std::string> stored)
{
    std::vector<std::filesystem::path> out;
    std::unordered_set<std::filesystem::path, paths::PathHash, paths::PathEqual> taken;
    for (auto const& text : stored) {
        auto trimmed = paths::trim_unicode_whitespace(text);
        if (trimmed.empty())
            continue;
        auto path = paths::path_from_storage_key(trimmed);
        if (taken.insert(path).second)
            out.push_back(std::move(path));
    }
    return out;
}

PathKeyedStringSets parse_path_keyed_string_sets(std::map<std::string, std::set<std::string>> stored)
{
    PathKeyedStringSets out;
    for (auto const& [key, texts] : stored) {
        auto trimmed = paths::trim_unicode_whitespace(key);
        if (trimmed.empty())
            continue;
        auto& entry = out[paths::path_from_storage_key(trimmed)];
        for (auto const& text : texts) {
            auto value = paths::trim_unicode_whitespace(text);
            if (!value.empty())
                entry.emplace(value);
        }
    }
    std::erase_if(out, [](auto const& entry) { return entry.second.empty(); });
    return out;
}

std::map<std::string, std::set<std::string>> path_keyed_string_sets_to_storage(PathKeyedStringSets sets)
{
    std::map<std::string, std::set<std::string>> out;
    for (auto const& [path, texts] : sets) {
        std::set<std::string> rebuilt;
        for (auto const& text : texts) {
            auto value = paths::trim_unicode_whitespace(text);
            if (!value.empty())
                rebuilt.emplace(value);
        }
        if (!rebuilt.empty())
            out[paths::storage_key(path)] = std::move(rebuilt);
    }
    return out;
}

}
