#pragma once

// Staging of directory diff inputs that hold symbolic links: both sides are
// copied into a private temporary area with every link replaced by what it
// points at. The copy is fenced (links are followed only into the inputs and
// the repositories around them; cycles are refused) and bounded (depth,
// entries, files, bytes), so a hostile tree cannot make the diff read
// anything else or run away.

#include "app/cli/command_line.h"

#include <csignal>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

namespace app::difftool_mode {

/// Holds back SIGINT, SIGTERM and SIGHUP for its lifetime; one that arrives meanwhile is taken after.
class SignalsHeld {
public:
    SignalsHeld();
    ~SignalsHeld();
    SignalsHeld(SignalsHeld const&) = delete;
    SignalsHeld& operator=(SignalsHeld const&) = delete;

private:
    sigset_t m_previous;
};

/// The two paths given to git, and the staging area that is removed with this
/// record, or by SIGINT, SIGTERM and SIGHUP once `remove_on_signal` armed it.
class Prepared {
public:
    static Prepared as_they_are(cli::DifftoolArgs const& args);
    Prepared(std::filesystem::path left, std::filesystem::path right, std::optional<std::filesystem::path> staging);
    Prepared(Prepared&& other) noexcept;
    Prepared& operator=(Prepared&&) = delete;
    ~Prepared();

    std::filesystem::path const& left() const { return m_left; }
    std::filesystem::path const& right() const { return m_right; }
    std::optional<std::filesystem::path> const& staging_dir() const { return m_staging; }

    /// Makes the three signals remove the complete staging area before they end the
    /// process; one staging area at a time.
    void remove_on_signal();

private:
    std::filesystem::path m_left;
    std::filesystem::path m_right;
    std::optional<std::filesystem::path> m_staging;
    bool m_signal_cleanup = false;
};

namespace staging {

inline constexpr uint32_t MAX_DEPTH = 128;
inline constexpr uint64_t MAX_ENTRIES = 100000;
inline constexpr uint64_t MAX_FILES = 50000;
inline constexpr uint64_t MAX_BYTES = 536870912;

struct PathHash {
    size_t operator()(std::filesystem::path const& path) const { return std::filesystem::hash_value(path); }
};

/// What one staging run may still do, shared by both sides.
struct Budget {
    std::vector<std::filesystem::path> roots;
    std::unordered_set<std::filesystem::path, PathHash> active;
    uint64_t entries = 0;
    uint64_t files = 0;
    uint64_t bytes = 0;

    std::expected<void, std::string> allows(std::filesystem::path const& resolved,
        std::filesystem::path const& asked) const;
    std::expected<void, std::string> one_more_file(std::filesystem::path const& path, uint64_t size);
};

std::expected<bool, std::string> contains_a_link(std::filesystem::path const& directory);
std::expected<bool, std::string> look_for_a_link(std::filesystem::path const& directory, uint32_t depth);
std::expected<std::vector<std::filesystem::path>, std::string> allowed_roots(std::filesystem::path const& left,
    std::filesystem::path const& right);
std::expected<void, std::string> copy_resolving_links(std::filesystem::path const& source,
    std::filesystem::path const& destination, Budget& budget, uint32_t depth);
std::expected<void, std::string> copy_what_the_link_points_at(std::filesystem::path const& link,
    std::filesystem::path const& destination, Budget& budget, uint32_t depth);

/// Copies both inputs into a new staging area.
std::expected<Prepared, std::string> stage(std::filesystem::path const& left, std::filesystem::path const& right);

}

}
