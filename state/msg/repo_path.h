#pragma once

// Paths shared between the views, the worker and the jobs without copying.

#include "foundation/util/shared_string.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace state {

/// A shared immutable path; copies share one allocation.
class RepoPath {
public:
    RepoPath()
        : RepoPath(std::filesystem::path())
    {
    }
    explicit RepoPath(std::filesystem::path path)
        : m_path(std::make_shared<std::filesystem::path const>(std::move(path)))
    {
    }

    std::filesystem::path const& path() const { return *m_path; }
    operator std::filesystem::path const&() const { return *m_path; }
    /// True when both copies share one allocation.
    bool shares_with(RepoPath const& other) const { return m_path == other.m_path; }

    /// Equal when the paths are equal component by component.
    friend bool operator==(RepoPath const& a, RepoPath const& b) { return a.m_path == b.m_path || a.path() == b.path(); }

    /// RepoPath("the/path").
    std::string debug_text() const;

private:
    std::shared_ptr<std::filesystem::path const> m_path;
};

/// A shared immutable list of paths; copies share one allocation.
class RepoPathList {
public:
    RepoPathList()
        : RepoPathList(std::vector<std::filesystem::path>())
    {
    }
    explicit RepoPathList(std::vector<std::filesystem::path> paths)
        : m_paths(std::make_shared<std::vector<std::filesystem::path> const>(std::move(paths)))
    {
    }

    std::vector<std::filesystem::path> const& paths() const { return *m_paths; }
    size_t size() const { return m_paths->size(); }
    auto begin() const { return m_paths->begin(); }
    auto end() const { return m_paths->end(); }
    bool shares_with(RepoPathList const& other) const { return m_paths == other.m_paths; }

    friend bool operator==(RepoPathList const& a, RepoPathList const& b) { return a.m_paths == b.m_paths || a.paths() == b.paths(); }

    /// RepoPathList(["a", "b"]).
    std::string debug_text() const;

private:
    std::shared_ptr<std::vector<std::filesystem::path> const> m_paths;
};

}
