#include "app/launch/x11_relaunch.h"

#include "foundation/process/child_process.h"

#include <cerrno>
#include <iostream>
#include <spawn.h>
#include <string_view>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace app {

namespace {

std::vector<std::string> x11_environment()
{
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        std::string_view entry(*e);
        auto name = entry.substr(0, entry.find('='));
        if (name == "QUILLMERE_SKIP_LINUX_X11_RELAUNCH" || name == "XDG_SESSION_TYPE" || name == "WAYLAND_DISPLAY"
            || name == "WAYLAND_SOCKET")
            continue;
        env.emplace_back(entry);
    }
    env.emplace_back("QUILLMERE_SKIP_LINUX_X11_RELAUNCH=1");
    env.emplace_back("XDG_SESSION_TYPE=x11");
    return env;
}

std::vector<char*> pointers(std::vector<std::string>& strings)
{
    std::vector<char*> out;
    for (auto& s : strings)
        out.push_back(s.data());
    out.push_back(nullptr);
    return out;
}

}

int run_under_x11_and_wait(std::filesystem::path const& executable, std::vector<std::string> argv)
{
    auto env = x11_environment();
    auto envp = pointers(env);
    auto args = pointers(argv);
    pid_t pid = 0;
    int rc = posix_spawn(&pid, executable.c_str(), nullptr, nullptr, args.data(), envp.data());
    if (rc != 0) {
        std::cerr << "Failed to relaunch under X11 fallback: " << foundation::process::os_error_text(rc) << "\n";
        return 2;
    }
    // The parent stays until the child ends: git waits for this process and
    // trusts its exit status (a mergetool's answer of "resolved" stages the file).
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR)
            return 2;
    }
    if (WIFSIGNALED(status))
        return 128 + WTERMSIG(status);
    return WEXITSTATUS(status);
}

int relaunch_under_x11(std::vector<std::string> const& original_args)
{
    char exe[4096];
    ssize_t len = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (len <= 0) {
        std::cerr << "Failed to locate the current executable for X11 fallback relaunch.\n";
        return 2;
    }
    exe[len] = '\0';
    std::cerr << "Relaunching Quillmere under X11 fallback.\n";
    std::vector<std::string> argv { exe };
    argv.insert(argv.end(), original_args.begin() + (original_args.empty() ? 0 : 1), original_args.end());
    // The child writes to the same streams; ours must be out before it starts.
    std::cerr.flush();
    return run_under_x11_and_wait(exe, std::move(argv));
}

}
