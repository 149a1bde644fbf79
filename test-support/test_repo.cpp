#include "test-support/test_repo.h"

#include <fmt/format.h>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace test_support {

namespace {

std::string trimmed(std::string text)
{
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    return text;
}

}

TestRepo TestRepo::init(Bare bare)
{
    isolate_git_environment();
    TestRepo repo;
    repo.m_dir = std::make_unique<TempDir>("quillmere-repo-");
    repo.m_path = repo.m_dir->path();
    std::vector<std::string> args = { "init", "-q", "-b", "main" };
    if (bare == Bare::Yes)
        args.push_back("--bare");
    repo.git(args);
    repo.git({ "config", "user.name", "Test Author" });
    repo.git({ "config", "user.email", "author@example.com" });
    repo.git({ "config", "commit.gpgsign", "false" });
    return repo;
}

TestRepo TestRepo::clone(std::string const& source, std::vector<std::string> const& extra_args)
{
    isolate_git_environment();
    TestRepo repo;
    repo.m_dir = std::make_unique<TempDir>("quillmere-clone-");
    repo.m_path = repo.m_dir->path() / "clone";
    std::vector<std::string> argv = { "git", "clone", "-q" };
    argv.insert(argv.end(), extra_args.begin(), extra_args.end());
    argv.push_back(source);
    argv.push_back(repo.m_path.string());
    ProcessOptions options;
    options.cwd = repo.m_dir->path();
    auto result = run_process(argv, options);
    if (!result.ok())
        throw std::runtime_error("git clone failed: " + result.err);
    repo.git({ "config", "user.name", "Test Author" });
    repo.git({ "config", "user.email", "author@example.com" });
    return repo;
}

ProcessResult TestRepo::try_git(std::vector<std::string> const& args, std::optional<std::string> input)
{
    std::vector<std::string> argv = { "git" };
    argv.insert(argv.end(), args.begin(), args.end());
    return run_process(argv, { .cwd = m_path, .env = commit_env(), .input = std::move(input) });
}

std::string TestRepo::git(std::vector<std::string> const& args, std::optional<std::string> input)
{
    auto result = try_git(args, std::move(input));
    if (!result.ok()) {
        std::string joined;
        for (auto const& a : args)
            joined += " " + a;
        throw std::runtime_error(fmt::format("git{} exited {}: {}{}", joined, result.exit_code, result.err, result.out));
    }
    return result.out;
}

std::map<std::string, std::string> TestRepo::commit_env()
{
    // Each call moves the clock one minute on, so commits have distinct, fixed dates.
    auto date = fmt::format("{} +0000", 1700000000 + 60 * m_commit_counter++);
    return {
        { "GIT_AUTHOR_NAME", "Test Author" },
        { "GIT_AUTHOR_EMAIL", "author@example.com" },
        { "GIT_COMMITTER_NAME", "Test Committer" },
        { "GIT_COMMITTER_EMAIL", "committer@example.com" },
        { "GIT_AUTHOR_DATE", date },
        { "GIT_COMMITTER_DATE", date },
    };
}

void TestRepo::write(std::filesystem::path const& relative, std::string_view content)
{
    auto full = m_path / relative;
    if (full.has_parent_path())
        std::filesystem::create_directories(full.parent_path());
    std::ofstream out(full, std::ios::binary | std::ios::trunc);
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
    if (!out)
        throw std::runtime_error("cannot write " + full.string());
}

void TestRepo::append(std::filesystem::path const& relative, std::string_view content)
{
    std::ofstream out(m_path / relative, std::ios::binary | std::ios::app);
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
}

std::string TestRepo::read(std::filesystem::path const& relative) const
{
    std::ifstream in(m_path / relative, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void TestRepo::remove(std::filesystem::path const& relative)
{
    std::filesystem::remove_all(m_path / relative);
}

std::string TestRepo::commit(std::string const& message)
{
    git({ "add", "-A" });
    git({ "commit", "-q", "--allow-empty", "-m", message });
    return head();
}

std::string TestRepo::commit_file(std::filesystem::path const& relative, std::string_view content, std::string const& message)
{
    write(relative, content);
    git({ "add", "--", relative.string() });
    git({ "commit", "-q", "-m", message });
    return head();
}

std::string TestRepo::rev_parse(std::string const& rev)
{
    return trimmed(git({ "rev-parse", "--verify", rev }));
}

void TestRepo::branch(std::string const& name, std::string const& start)
{
    git({ "branch", name, start });
}

void TestRepo::checkout(std::string const& name)
{
    git({ "checkout", "-q", name });
}

ProcessResult TestRepo::merge(std::string const& name)
{
    return try_git({ "merge", "--no-edit", name });
}

void TestRepo::make_conflict(std::filesystem::path const& path)
{
    commit_file(path, "line 1\nshared line\nline 3\n", "base for conflict");
    branch("side");
    commit_file(path, "line 1\nmain's change\nline 3\n", "change on main");
    checkout("side");
    commit_file(path, "line 1\nside's change\nline 3\n", "change on side");
    checkout("main");
    auto result = merge("side");
    if (result.ok())
        throw std::runtime_error("expected a conflicting merge");
}

}
