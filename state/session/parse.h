#pragma once

// Decoding and encoding of the path-keyed lists and sets of the session file.

#include "state/session/path_keys.h"

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace state::parse {

/// Sets of texts keyed by repository path.
using PathKeyedStringSets = std::map<std::filesystem::path, std::set<std::string>, paths::PathLess>;

/// Stored texts to paths: trimmed, blanks dropped, the first of equal paths kept.
std::vector<std::filesystem::path> parse_path_list(std::vector<std::string> stored);
/// Stored members to sets by path: keys and texts trimmed, blanks and empty sets dropped.
PathKeyedStringSets parse_path_keyed_string_sets(std::map<std::string, std::set<std::string>> stored);
/// Sets by path to stored members: texts trimmed, blanks and empty sets left out.
std::map<std::string, std::set<std::string>> path_keyed_string_sets_to_storage(PathKeyedStringSets sets);

}
