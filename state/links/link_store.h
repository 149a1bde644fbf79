#pragma once

// The apps paired over the local link protocol. Only a hash of each client's
// token is kept; the token itself is never stored.

#include "foundation/error/error.h"
#include "foundation/error/parse_error.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace state::links {

struct LinkedApp {
    std::string client;
    std::string name;
    std::string token_hash;
    std::string profile;
    int64_t linked_at_ms = 0;
    bool operator==(LinkedApp const&) const = default;
};

struct LinkStore {
    std::vector<LinkedApp> apps;

    /// Reads links.json in `folder`; an unreadable or invalid file reads as an empty store.
    static LinkStore load(std::filesystem::path const& folder);
    /// Writes links.json in `folder`, creating the folder when missing.
    foundation::Result<void> save(std::filesystem::path const& folder) const;
    /// The file's text for this store.
    std::string document() const;
    /// The store a text holds, or what in it does not fit.
    static foundation::Parsed<LinkStore> parse(std::string_view text);
    bool operator==(LinkStore const&) const = default;
};

/// SHA-256 of the token's bytes as 64 lower-case hexadecimal digits.
std::string hash_token(std::string_view token);

}
