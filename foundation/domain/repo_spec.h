#pragma once

#include <filesystem>
#include <string>

namespace foundation {

/// The identity of a repository: the directory of its working tree.
struct RepoSpec {
    std::filesystem::path workdir;

    std::string debug_text() const;
    friend bool operator==(RepoSpec const&, RepoSpec const&) = default;
};

}
