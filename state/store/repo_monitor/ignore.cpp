#include "state/store/repo_monitor/ignore.h"

#include "git-backend/ignore/worktree_ignore.h"

#include <algorithm>
#include <vector>

namespace state::store::repo_monitor {

size_t AskedHash::operator()(Asked const& asked) const noexcept
{
    size_t hint = asked.is_dir ? (*asked.is_dir ? 2 : 1) : 0;
    return std::hash<std::string> {}(asked.path) * 3 + hint;
}

GitignoreRules::GitignoreRules(GitignoreRules&&) noexcept = default;
GitignoreRules& GitignoreRules::operator=(GitignoreRules&&) noexcept = default;
GitignoreRules::~GitignoreRules() = default;

GitignoreRules GitignoreRules::load(std::filesystem::path const& workdir)
{
    GitignoreRules rules;
    rules.m_workdir = workdir;
    auto opened = git_backend::WorktreeIgnore::open(workdir);
    if (opened)
        rules.m_repo = std::move(*opened);
    return rules;
}

void GitignoreRules::prune_if_due(Clock::time_point now)
{
    bool overflowing = m_answers.size() > answer_cache_size;
    if (!overflowing && m_last_prune && now >= *m_last_prune && now - *m_last_prune < prune_interval)
        return;
    if (!overflowing && m_last_prune && now < *m_last_prune)
        return;
    std::erase_if(m_answers, [&](auto const& entry) { return now - entry.second.at > answer_lifetime; });
    if (m_answers.size() >= answer_cache_size) {
        std::vector<std::pair<Clock::time_point, Asked>> ages;
        ages.reserve(m_answers.size());
        for (auto const& [asked, answered] : m_answers)
            ages.emplace_back(answered.at, asked);
        size_t excess = m_answers.size() - answer_cache_size;
        std::nth_element(ages.begin(), ages.begin() + static_cast<ptrdiff_t>(excess), ages.end(),
            [](auto const& a, auto const& b) { return a.first < b.first; });
        for (size_t i = 0; i < excess; ++i)
            m_answers.erase(ages[i].second);
    }
    m_last_prune = now;
}

std::optional<Answered> GitignoreRules::cached(Asked const& asked) const
{
    auto it = m_answers.find(asked);
    if (it == m_answers.end())
        return std::nullopt;
    return it->second;
}

bool GitignoreRules::compute(std::string const& relative, std::optional<bool> is_dir) const
{
    if (!m_repo)
        return false;
    auto const& entries = m_repo->index_entries();
    auto first = std::lower_bound(entries.begin(), entries.end(), relative,
        [](git_backend::IndexPathEntry const& entry, std::string const& path) { return entry.path < path; });
    // A tracked path is never ignored.
    if (first != entries.end() && first->path == relative)
        return false;
    if (is_dir.value_or(false)) {
        // A folder holding a tracked file is not ignored.
        for (auto it = first; it != entries.end(); ++it) {
            std::string_view path = it->path;
            if (!path.starts_with(relative))
                break;
            if (path.size() == relative.size()) {
                if (it->is_folder_or_submodule())
                    return false;
                continue;
            }
            char next = path[relative.size()];
            if (next == '/')
                return false;
            if (static_cast<unsigned char>(next) > static_cast<unsigned char>('/'))
                break;
        }
    }
    auto excluded = m_repo->is_excluded(relative, is_dir);
    return excluded ? *excluded : false;
}

bool path_is_within(std::filesystem::path const& inner, std::filesystem::path const& outer)
{
    auto inner_it = inner.begin();
    for (auto outer_it = outer.begin(); outer_it != outer.end(); ++outer_it) {
        if (outer_it->empty())
            continue; // a trailing separator
        while (inner_it != inner.end() && inner_it->empty())
            ++inner_it;
        if (inner_it == inner.end() || *inner_it != *outer_it)
            return false;
        ++inner_it;
    }
    return true;
}

std::optional<std::string> worktree_relative(std::filesystem::path const& workdir, std::filesystem::path const& path)
{
    if (!path_is_within(path, workdir))
        return std::nullopt;
    std::filesystem::path relative = path.lexically_relative(workdir);
    std::string text = relative.lexically_normal().generic_string();
    if (text == ".")
        text.clear();
    while (text.ends_with('/'))
        text.pop_back();
    return text;
}

bool is_ignored_worktree_path_with_hint(std::filesystem::path const& workdir, GitignoreRules& rules,
    std::filesystem::path const& path, std::optional<bool> is_dir, Clock::time_point now)
{
    std::optional<std::string> relative = worktree_relative(workdir, path);
    if (!relative)
        return false;
    rules.prune_if_due(now);
    Asked asked { std::move(*relative), is_dir };
    auto& answers = rules.answers();
    if (auto it = answers.find(asked); it != answers.end()) {
        if (now - it->second.at <= answer_lifetime)
            return it->second.ignored;
        answers.erase(it);
    }
    bool ignored = asked.path.empty() ? false : rules.compute(asked.path, is_dir);
    answers.insert_or_assign(std::move(asked), Answered { now, ignored });
    rules.prune_if_due(now);
    return ignored;
}

}
