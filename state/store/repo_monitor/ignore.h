#pragma once

// Whether a work-tree path is ignored, answered from the index and the
// repository's exclude rules with a bounded, time-limited answer cache.
// One set of rules belongs to one monitor thread; nothing here is shared.

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

namespace git_backend {
class WorktreeIgnore;
}

namespace state::store::repo_monitor {

using Clock = std::chrono::steady_clock;

inline constexpr auto answer_lifetime = std::chrono::seconds(600);
inline constexpr auto prune_interval = std::chrono::seconds(30);
inline constexpr size_t answer_cache_size = 4096;

/// The cache key: a work-tree-relative path and the kind hint (false file, true folder, absent unknown).
struct Asked {
    std::string path; // normalised, "/"-separated
    std::optional<bool> is_dir;

    bool operator==(Asked const&) const = default;
};

struct AskedHash {
    size_t operator()(Asked const& asked) const noexcept;
};

struct Answered {
    Clock::time_point at;
    bool ignored = false;
};

/// A work tree's ignore rules with the answer cache.
class GitignoreRules {
public:
    /// Builds the rules; when the repository, its index or its rules cannot be read, every path counts as not ignored.
    static GitignoreRules load(std::filesystem::path const& workdir);

    GitignoreRules(GitignoreRules&&) noexcept;
    GitignoreRules& operator=(GitignoreRules&&) noexcept;
    ~GitignoreRules();

    /// Trims the answer cache when due.
    void prune_if_due(Clock::time_point now);

    std::filesystem::path const& workdir() const { return m_workdir; }
    bool has_repository() const { return m_repo != nullptr; }
    size_t cached_answers() const { return m_answers.size(); }

    /// The cached answer for a key, for tests.
    std::optional<Answered> cached(Asked const& asked) const;

    /// The answer for a relative path, computed afresh without the cache.
    bool compute(std::string const& relative, std::optional<bool> is_dir) const;

    std::unordered_map<Asked, Answered, AskedHash>& answers() { return m_answers; }

private:
    GitignoreRules() = default;

    std::filesystem::path m_workdir;
    std::unique_ptr<git_backend::WorktreeIgnore> m_repo;
    std::unordered_map<Asked, Answered, AskedHash> m_answers;
    std::optional<Clock::time_point> m_last_prune;
};

/// The path relative to the work tree, "/"-separated and normalised; none when it lies outside.
std::optional<std::string> worktree_relative(std::filesystem::path const& workdir, std::filesystem::path const& path);

/// True when the path is ignored; a path outside the work tree is never ignored.
bool is_ignored_worktree_path_with_hint(std::filesystem::path const& workdir, GitignoreRules& rules,
    std::filesystem::path const& path, std::optional<bool> is_dir, Clock::time_point now = Clock::now());

/// True when `inner` equals `outer` or lies below it, compared component by component.
bool path_is_within(std::filesystem::path const& inner, std::filesystem::path const& outer);

}
