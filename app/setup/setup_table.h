#pragma once

// The fixed table of git configuration entries that `setup` writes and
// `uninstall` removes, built from the executable's path.

#include <optional>
#include <string>
#include <vector>

namespace app {

/// One git configuration entry of the table.
struct Setting {
    enum class Kind { Owned, Selector, WhenSelected };
    Kind kind = Kind::Owned;
    char const* key = "";
    std::string value;
    char const* backup_key = nullptr; // absent for keys only this program uses
    char const* selector_key = nullptr; // WhenSelected: the key it depends on
    char const* selector_value = nullptr;
};

/// The 18 entries in table order (setup's write order) for the executable at `exe`.
std::vector<Setting> settings(std::string const& exe);

/// The sort key of a setting for uninstall.
int in_removal_order(Setting const& setting);

/// The marker kept as a backup for a key that had no value before setup.
inline constexpr char const* ABSENT_MARKER = "__quillmere_absent__";

}
