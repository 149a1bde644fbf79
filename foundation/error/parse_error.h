#pragma once

// Why a text did not parse. Readers of persisted files return it instead of
// throwing inside and answering an empty optional; the message says what did
// not fit, for tests and logs, and the files treat every ParseError alike.

#include <expected>
#include <string>

namespace foundation {

struct ParseError {
    std::string message;
    bool operator==(ParseError const&) const = default;
};

/// A parse result: the value, or what did not fit.
template<typename T>
using Parsed = std::expected<T, ParseError>;

/// The failure of a parse, for `return parse_failure("...")`.
inline std::unexpected<ParseError> parse_failure(std::string message)
{
    return std::unexpected(ParseError { std::move(message) });
}

}
