#pragma once

// Records the repository interface hands out beside the domain records: blame
// lines, streamed history chunks, reset modes, submodule trust answers and
// which remote URL to set.

#include "foundation/domain/commit.h"
#include "foundation/util/shared_string.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace foundation {

/// One blamed line.
struct BlameLine {
    SharedString commit_id;
    SharedString author;
    std::optional<int64_t> author_time_unix;
    SharedString summary;
    std::optional<SharedString> body;
    std::string line;
    bool prior_exists = false;
    std::optional<std::filesystem::path> source_path;
    std::optional<SharedString> prior_commit;

    std::string debug_text() const;
    /// Texts compare byte for byte, paths by components.
    friend bool operator==(BlameLine const& a, BlameLine const& b);
};

/// The partial result of a streaming history walk: every commit found so far,
/// in page order, and how many commits were examined.
struct LogChunk {
    std::vector<Commit> commits;
    uint64_t scanned = 0;

    std::string debug_text() const;
    friend bool operator==(LogChunk const&, LogChunk const&) = default;
};

/// git's reset modes.
enum class ResetMode : uint8_t {
    Soft,
    Mixed,
    Hard,
};
std::string_view debug_name(ResetMode mode);
/// The mode as git's reset option names it ("soft", "mixed", "hard").
std::string_view reset_mode_option(ResetMode mode);

/// A submodule source that needs the user's consent.
struct SubmoduleTrustTarget {
    std::filesystem::path submodule_path;
    std::string display_source;
    std::filesystem::path local_source_path;

    std::string debug_text() const;
    /// Paths compare by components.
    friend bool operator==(SubmoduleTrustTarget const& a, SubmoduleTrustTarget const& b);
};

namespace submodule_trust_decision {
struct Proceed {
    friend bool operator==(Proceed const&, Proceed const&) = default;
};
/// The sources the user must approve first.
struct Prompt {
    std::vector<SubmoduleTrustTarget> sources;
    friend bool operator==(Prompt const&, Prompt const&) = default;
};
}

/// The answer of the submodule trust checks.
struct SubmoduleTrustDecision {
    using Proceed = submodule_trust_decision::Proceed;
    using Prompt = submodule_trust_decision::Prompt;

    std::variant<Proceed, Prompt> value;

    std::string debug_text() const;
    friend bool operator==(SubmoduleTrustDecision const&, SubmoduleTrustDecision const&) = default;
};

/// Which URL of a remote to set.
enum class RemoteUrlKind : uint8_t {
    Fetch,
    Push,
};
std::string_view debug_name(RemoteUrlKind kind);

}
