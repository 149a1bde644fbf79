#pragma once

// git's credential-helper protocol, answered with the access token stored for
// a profile's linked GitHub account. It never stores, erases, prompts or
// reports an error: an unanswerable request gets an empty answer and git
// goes on to its next helper.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace app::git_credential_mode {

/// Finds the stored access token of a profile's GitHub account.
using TokenLookup = std::function<std::optional<std::string>(uint64_t profile)>;

/// The public web host of the GitHub service.
inline constexpr std::string_view GITHUB_HOST = "github.com";

/// The longest line and the largest request read from git.
inline constexpr size_t MAX_REQUEST_LINE_BYTES = 64 * 1024;
inline constexpr size_t MAX_REQUEST_BYTES = 1024 * 1024;

/// The request on `fd` up to its end; none when reading fails or a line or the
/// whole request is longer than the limits above.
std::optional<std::string> read_request(int fd);

/// The answer to one request (possibly empty); `request` is read only for "get".
std::string answer(uint64_t profile, std::string_view operation, std::optional<std::string> const& request,
    TokenLookup const& lookup);

/// Reads the request from standard input when the operation is "get" and writes the answer.
void run(uint64_t profile, std::string const& operation);

/// Runs with an explicit token lookup.
void run_with(uint64_t profile, std::string const& operation, TokenLookup const& lookup);

}

namespace app::github_token {

/// The access token stored for the GitHub account linked to a profile, without refreshing it.
std::optional<std::string> stored_access_token(uint64_t profile);

}
