#pragma once

// Why and how surely an automatic pass settled a region, and the user's
// regular-expression rules.

#include <re2/re2.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace foundation::conflict_session {

enum class AutosolveRule : uint8_t {
    IdenticalSides,
    OnlyOursChanged,
    OnlyTheirsChanged,
    WhitespaceOnly,
    RegexEquivalentSides,
    RegexOnlyTheirsChanged,
    RegexOnlyOursChanged,
    SubchunkFullyMerged,
    HistoryMerged,
};

enum class AutosolveConfidence : uint8_t {
    High,
    Medium,
    Low,
};

/// The fixed confidence of each rule.
AutosolveConfidence confidence_of(AutosolveRule rule);

struct RegexAutosolvePattern {
    std::string pattern;
    std::string replacement;
    bool operator==(RegexAutosolvePattern const&) const = default;
};

/// User rules: each pattern's matches are replaced before the sides are compared.
struct RegexAutosolveOptions {
    std::vector<RegexAutosolvePattern> patterns;

    /// The built-in rule set: every run of white space removed.
    static RegexAutosolveOptions whitespace_insensitive();
    bool operator==(RegexAutosolveOptions const&) const = default;
};

struct CompiledRegexAutosolvePattern {
    std::shared_ptr<re2::RE2 const> expression;
    std::string replacement;
};

/// One compiled pattern; absent when it is invalid or too large.
std::shared_ptr<re2::RE2 const> compile_user_pattern(std::string_view pattern);

/// Every pattern compiled, in order; absent when any fails.
std::optional<std::vector<CompiledRegexAutosolvePattern>> compile_regex_patterns(RegexAutosolveOptions const& options);

/// The text with every pattern's matches replaced, pattern after pattern.
std::string normalized(std::string_view text, std::vector<CompiledRegexAutosolvePattern> const& patterns);

}
