#include "test-support/process.h"

#include "test-support/temp_dir.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <poll.h>
#include <spawn.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace test_support {

namespace {

std::vector<std::string> merged_environment(std::map<std::string, std::string> const& extra)
{
    std::vector<std::string> out;
    for (char** e = environ; *e; ++e) {
        std::string_view entry(*e);
        auto eq = entry.find('=');
        std::string key(entry.substr(0, eq));
        if (!extra.contains(key))
            out.emplace_back(entry);
    }
    for (auto const& [k, v] : extra)
        out.push_back(k + "=" + v);
    return out;
}

void close_fd(int& fd)
{
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

}

ProcessResult run_process(std::vector<std::string> const& argv, ProcessOptions const& options)
{
    int out_pipe[2], err_pipe[2], in_pipe[2];
    if (pipe2(out_pipe, O_CLOEXEC) || pipe2(err_pipe, O_CLOEXEC) || pipe2(in_pipe, O_CLOEXEC))
        throw std::runtime_error("pipe failed");

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in_pipe[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out_pipe[1], 1);
    posix_spawn_file_actions_adddup2(&actions, err_pipe[1], 2);
    if (!options.cwd.empty())
        posix_spawn_file_actions_addchdir_np(&actions, options.cwd.c_str());

    auto env_strings = merged_environment(options.env);
    std::vector<char*> envp;
    for (auto& s : env_strings)
        envp.push_back(s.data());
    envp.push_back(nullptr);
    std::vector<char*> args;
    for (auto const& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);

    pid_t pid = 0;
    int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(in_pipe[0]);
    ::close(out_pipe[1]);
    ::close(err_pipe[1]);
    if (rc != 0) {
        ::close(in_pipe[1]);
        ::close(out_pipe[0]);
        ::close(err_pipe[0]);
        throw std::runtime_error(std::string("spawn failed: ") + argv[0] + ": " + std::strerror(rc));
    }

    int in_fd = in_pipe[1];
    std::string input = options.input.value_or("");
    size_t written = 0;
    if (input.empty())
        close_fd(in_fd);
    else
        fcntl(in_fd, F_SETFL, O_NONBLOCK);

    ProcessResult result;
    int fds[2] = { out_pipe[0], err_pipe[0] };
    std::string* sinks[2] = { &result.out, &result.err };
    char buffer[65536];
    while (fds[0] >= 0 || fds[1] >= 0) {
        pollfd polls[3];
        int n = 0;
        int which[3];
        for (int i = 0; i < 2; ++i)
            if (fds[i] >= 0) {
                polls[n] = { fds[i], POLLIN, 0 };
                which[n++] = i;
            }
        if (in_fd >= 0) {
            polls[n] = { in_fd, POLLOUT, 0 };
            which[n++] = 2;
        }
        if (poll(polls, n, -1) < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        for (int p = 0; p < n; ++p) {
            if (!polls[p].revents)
                continue;
            if (which[p] == 2) {
                ssize_t w = ::write(in_fd, input.data() + written, input.size() - written);
                if (w > 0)
                    written += static_cast<size_t>(w);
                if (w < 0 && errno != EAGAIN)
                    close_fd(in_fd);
                if (written == input.size())
                    close_fd(in_fd);
                continue;
            }
            int i = which[p];
            ssize_t r = ::read(fds[i], buffer, sizeof buffer);
            if (r > 0)
                sinks[i]->append(buffer, static_cast<size_t>(r));
            else if (r == 0 || errno != EINTR)
                close_fd(fds[i]);
        }
    }
    close_fd(in_fd);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) { }
    result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

void isolate_git_environment()
{
    static std::once_flag once;
    std::call_once(once, [] {
        // Lives for the whole test process; a global config file keeps git quiet
        // about defaults and gives every test the same identity-free baseline.
        static TempDir home("quillmere-test-home-");
        auto config = (home.path() / "gitconfig").string();
        std::string text = "[init]\n\tdefaultBranch = main\n[advice]\n\tdetachedHead = false\n"
                           "[protocol \"file\"]\n\tallow = always\n[safe]\n\tdirectory = *\n";
        FILE* f = std::fopen(config.c_str(), "w");
        if (f) {
            std::fwrite(text.data(), 1, text.size(), f);
            std::fclose(f);
        }
        setenv("GIT_CONFIG_NOSYSTEM", "1", 1);
        setenv("GIT_CONFIG_GLOBAL", config.c_str(), 1);
        setenv("HOME", home.path().c_str(), 1);
        setenv("XDG_CONFIG_HOME", (home.path() / ".config").c_str(), 1);
        unsetenv("GIT_DIR");
        unsetenv("GIT_WORK_TREE");
        unsetenv("GIT_INDEX_FILE");
    });
}

}
