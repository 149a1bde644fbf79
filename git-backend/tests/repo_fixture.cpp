#include "git-backend/tests/repo_fixture.h"

#include <fmt/format.h>
#include <cstdlib>
#include <gtest/gtest.h>

namespace git_backend::test_util {

std::unique_ptr<repo::SharedRepo> open_shared(std::filesystem::path const& path)
{
    auto opened = repo::open_worktree_repo(path);
    if (!opened)
        throw std::runtime_error("open failed: " + opened.error().message);
    return std::make_unique<repo::SharedRepo>(std::move(*opened));
}

ScopedEnv::ScopedEnv(std::string name, std::optional<std::string> const& value)
    : m_name(std::move(name))
{
    if (char const* old = std::getenv(m_name.c_str()))
        m_old = old;
    if (value)
        ::setenv(m_name.c_str(), value->c_str(), 1);
    else
        ::unsetenv(m_name.c_str());
}

ScopedEnv::~ScopedEnv()
{
    if (m_old)
        ::setenv(m_name.c_str(), m_old->c_str(), 1);
    else
        ::unsetenv(m_name.c_str());
}

PrivateGlobalConfig::PrivateGlobalConfig()
    : m_file(m_dir.path() / "gitconfig")
{
    test_support::isolate_git_environment();
    std::error_code ignored;
    if (char const* baseline = std::getenv("GIT_CONFIG_GLOBAL"))
        std::filesystem::copy_file(baseline, m_file, ignored);
    m_env.emplace("GIT_CONFIG_GLOBAL", m_file.string());
}

std::vector<std::string> split(std::string const& text, char separator)
{
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find(separator, start);
        if (end == std::string::npos)
            end = text.size();
        if (end > start)
            parts.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

namespace {

std::vector<std::string> tracked_files(test_support::TestRepo& repo)
{
    return split(repo.git({ "ls-files", "-z" }), '\0');
}

std::string file_name(std::mt19937& rng, int n)
{
    static char const* const names[] = { "plain{}.txt", "with space {}.txt", "-dash{}.txt", "dir{}/nested.txt",
        "dir/sub{}/deep.c", "crlf{}.txt", "bin{}.dat" };
    return fmt::format(fmt::runtime(names[rng() % std::size(names)]), n);
}

std::string content_for(std::string const& name, std::mt19937& rng)
{
    std::string text;
    int lines = 3 + static_cast<int>(rng() % 20);
    bool crlf = name.starts_with("crlf");
    bool binary = name.starts_with("bin");
    for (int i = 0; i < lines; ++i) {
        text += fmt::format("line {} {}", i, rng() % 7);
        if (binary)
            text.push_back('\0');
        text += crlf ? "\r\n" : "\n";
    }
    return text;
}

}

void generate_history(test_support::TestRepo& repo, unsigned seed, int commits)
{
    std::mt19937 rng(seed);
    int counter = 0;
    repo.commit_file("README", "start\n", "initial");
    std::vector<std::string> branches = { "main" };
    for (int i = 0; i < commits; ++i) {
        unsigned action = rng() % 10;
        if (action == 0 && branches.size() < 4) {
            std::string name = fmt::format("topic{}", i);
            repo.git({ "checkout", "-q", "-b", name });
            branches.push_back(name);
            continue;
        }
        if (action == 1 && branches.size() > 1) {
            std::string current = repo.git({ "branch", "--show-current" });
            current.erase(current.find_last_not_of('\n') + 1);
            std::string other = branches[rng() % branches.size()];
            if (other != current) {
                auto merged = repo.try_git({ "merge", "--no-ff", "--no-edit", other });
                if (!merged.ok())
                    repo.git({ "merge", "--abort" });
                continue;
            }
        }
        if (action == 2) {
            repo.git({ "checkout", "-q", branches[rng() % branches.size()] });
            continue;
        }
        auto files = tracked_files(repo);
        if (action == 3 && files.size() > 2) {
            std::string from = files[rng() % files.size()];
            if (from != "README") {
                std::string to = fmt::format("moved{}-{}", ++counter, std::filesystem::path(from).filename().string());
                repo.git({ "mv", "--", from, to });
                repo.git({ "commit", "-q", "-m", "move " + from });
                continue;
            }
        }
        if (action == 4 && files.size() > 3) {
            std::string gone = files[rng() % files.size()];
            if (gone != "README") {
                repo.git({ "rm", "-q", "--", gone });
                repo.git({ "commit", "-q", "-m", "remove " + gone });
                continue;
            }
        }
        std::string name = (files.empty() || rng() % 2) ? file_name(rng, ++counter) : files[rng() % files.size()];
        repo.write(name, content_for(name, rng));
        repo.git({ "add", "--", name });
        repo.git({ "commit", "-q", "-m", fmt::format("change {} ({})", name, i) });
    }
}

void generate_worktree_changes(test_support::TestRepo& repo, unsigned seed)
{
    std::mt19937 rng(seed);
    auto files = tracked_files(repo);
    int counter = 1000;
    for (int i = 0; i < 12 && !files.empty(); ++i) {
        std::string name = files[rng() % files.size()];
        if (!std::filesystem::exists(repo / name))
            continue;
        switch (rng() % 6) {
        case 0:
            repo.append(name, "more\n");
            break;
        case 1:
            repo.append(name, "staged\n");
            repo.git({ "add", "--", name });
            break;
        case 2:
            repo.remove(name);
            break;
        case 3:
            repo.try_git({ "rm", "-q", "--cached", "--", name });
            break;
        case 4: {
            std::string to = fmt::format("renamed{}.txt", ++counter);
            repo.try_git({ "mv", "--", name, to });
            break;
        }
        default:
            repo.append(name, "both\n");
            repo.git({ "add", "--", name });
            repo.append(name, "again\n");
            break;
        }
    }
    repo.write(fmt::format("untracked dir {}/a.txt", seed), "a\n");
    repo.write(fmt::format("untracked dir {}/b/c.txt", seed), "c\n");
    repo.write("-leading-untracked.txt", "x\n");
    repo.write(".gitignore", "*.ignored\n");
    repo.write("skip.ignored", "ignored\n");
}

}
