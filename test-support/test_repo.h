#pragma once

// A real git repository in a private temporary folder, driven through the
// real git executable. Commits carry a fixed identity and increasing fixed
// dates, so ids are the same on every run.

#include "test-support/process.h"
#include "test-support/temp_dir.h"

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace test_support {

enum class Bare { No, Yes };

class TestRepo {
public:
    /// `git init` in a new temporary folder (branch "main"), identity set in its config.
    static TestRepo init(Bare bare = Bare::No);
    /// `git clone` of `source` (any URL or path) into a new temporary folder.
    static TestRepo clone(std::string const& source, std::vector<std::string> const& extra_args = {});

    std::filesystem::path const& path() const { return m_path; }
    std::filesystem::path operator/(std::filesystem::path const& child) const { return m_path / child; }

    /// Runs git in the repository; fails the test (throws) unless it exits 0. Returns stdout.
    std::string git(std::vector<std::string> const& args, std::optional<std::string> input = {});
    /// Runs git and returns the whole result whatever the exit code.
    ProcessResult try_git(std::vector<std::string> const& args, std::optional<std::string> input = {});

    void write(std::filesystem::path const& relative, std::string_view content);
    void append(std::filesystem::path const& relative, std::string_view content);
    std::string read(std::filesystem::path const& relative) const;
    void remove(std::filesystem::path const& relative);

    /// Stages everything and commits; returns the new commit id.
    std::string commit(std::string const& message);
    /// Writes one file, stages it and commits; returns the new commit id.
    std::string commit_file(std::filesystem::path const& relative, std::string_view content, std::string const& message);

    std::string head() { return rev_parse("HEAD"); }
    std::string rev_parse(std::string const& rev);
    void branch(std::string const& name, std::string const& start = "HEAD");
    void checkout(std::string const& name);
    /// `git merge --no-edit`; returns the result so conflicts can be inspected.
    ProcessResult merge(std::string const& name);
    /// Makes `path` conflict: "main" and a side branch change the same line,
    /// then "side" is merged into "main" and stops with a conflict.
    void make_conflict(std::filesystem::path const& path = "conflict.txt");

private:
    std::map<std::string, std::string> commit_env();

    std::unique_ptr<TempDir> m_dir;
    std::filesystem::path m_path;
    int m_commit_counter = 0;
};

}
