#pragma once

// What a failed `git submodule add` leaves behind: a half-cloned checkout and
// the module's git directory. They are removed only when git did not register
// the submodule and the checkout provably belongs to the failed attempt;
// otherwise everything stays and the error says why.

#include "foundation/error/error.h"

#include <filesystem>
#include <string>

namespace git_backend::repo::submodules::add_recovery {

/// The add's error, with a note when the state could not be inspected or cleaned.
foundation::Error recover(foundation::Error failure, std::filesystem::path const& base, std::filesystem::path const& git_dir,
    std::filesystem::path const& path, std::string const& module_name);

}
