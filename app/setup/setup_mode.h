#pragma once

// `setup` points git's difftool and mergetool configuration at this
// executable, keeping what it overwrites under quillmere.backup.*; `uninstall`
// takes it out again, restoring the backups only where the user has not
// changed a key since.

#include "app/headless/headless_result.h"
#include "app/setup/setup_table.h"

#include <string>
#include <vector>

namespace app {

ModeResult<SetupResult> run_setup(bool dry_run, bool local);
ModeResult<SetupResult> run_uninstall(bool dry_run, bool local);

/// "<unset>", or each value single-quoted, joined by ", ".
std::string describe(std::vector<std::string> const& values);

namespace setup_mode {

/// What uninstall does with one key.
struct Step {
    enum class Kind { Absent, Remove, KeptValue, KeptCondition };
    Kind kind = Kind::Absent;
    std::string key;
    std::vector<std::string> found;  // KeptValue: the key's values; KeptCondition: the selector's
    std::string expected;            // this program's value, or the selector value
    std::string selector_key;        // KeptCondition
};

}

}
