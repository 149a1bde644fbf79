#include "app/util/git_process.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <string_view>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace app::git_process {

namespace {

std::vector<std::string> child_environment(std::vector<std::string> const& remove)
{
    std::vector<std::string> out;
    for (char** e = environ; *e; ++e) {
        std::string_view entry(*e);
        auto name = entry.substr(0, entry.find('='));
        if (std::find(remove.begin(), remove.end(), name) == remove.end())
            out.emplace_back(entry);
    }
    return out;
}

}

// FIXME: run through the shared git runtime and command runner once they are
// in foundation/, so the user's chosen git executable applies here too.
Outcome run(std::vector<std::string> const& args, Options const& options)
{
    int out_pipe[2], err_pipe[2];
    if (pipe2(out_pipe, O_CLOEXEC) != 0)
        return { {}, std::strerror(errno) };
    if (pipe2(err_pipe, O_CLOEXEC) != 0) {
        int code = errno;
        ::close(out_pipe[0]);
        ::close(out_pipe[1]);
        return { {}, std::strerror(code) };
    }

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, out_pipe[1], 1);
    posix_spawn_file_actions_adddup2(&actions, err_pipe[1], 2);
    if (options.cwd)
        posix_spawn_file_actions_addchdir_np(&actions, options.cwd->c_str());

    auto env_strings = child_environment(options.remove_env);
    std::vector<char*> envp;
    for (auto& s : env_strings)
        envp.push_back(s.data());
    envp.push_back(nullptr);
    std::vector<std::string> argv_strings { "git" };
    argv_strings.insert(argv_strings.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : argv_strings)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    pid_t pid = 0;
    int rc = posix_spawnp(&pid, "git", &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(out_pipe[1]);
    ::close(err_pipe[1]);
    if (rc != 0) {
        ::close(out_pipe[0]);
        ::close(err_pipe[0]);
        return { {}, std::strerror(rc) };
    }

    Finished finished;
    int fds[2] = { out_pipe[0], err_pipe[0] };
    std::string* sinks[2] = { &finished.out, &finished.err };
    char buffer[65536];
    while (fds[0] >= 0 || fds[1] >= 0) {
        pollfd polls[2];
        int which[2];
        int n = 0;
        for (int i = 0; i < 2; ++i) {
            if (fds[i] >= 0) {
                polls[n] = { fds[i], POLLIN, 0 };
                which[n++] = i;
            }
        }
        if (poll(polls, n, -1) < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        for (int p = 0; p < n; ++p) {
            if (!polls[p].revents)
                continue;
            int i = which[p];
            ssize_t r = ::read(fds[i], buffer, sizeof buffer);
            if (r > 0) {
                sinks[i]->append(buffer, static_cast<size_t>(r));
            } else if (r == 0 || errno != EINTR) {
                ::close(fds[i]);
                fds[i] = -1;
            }
        }
    }
    for (int fd : fds)
        if (fd >= 0)
            ::close(fd);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) { }
    if (WIFEXITED(status))
        finished.exit_code = WEXITSTATUS(status);
    return { std::move(finished), {} };
}

}
