#include "app/launch/x11_relaunch.h"

#include "foundation/process/child_process.h"

#include <iostream>
#include <string_view>
#include <sys/wait.h>
#include <unistd.h>

namespace app {

int run_under_x11_and_wait(std::filesystem::path const& executable, std::vector<std::string> argv)
{
    namespace process = foundation::process;
    process::ProcessCommand command(executable.string());
    if (!argv.empty())
        command.args.assign(argv.begin() + 1, argv.end());
    for (char const* name : { "WAYLAND_DISPLAY", "WAYLAND_SOCKET" })
        command.env_changes[name] = std::nullopt;
    command.env_changes["QUILLMERE_SKIP_LINUX_X11_RELAUNCH"] = "1";
    command.env_changes["XDG_SESSION_TYPE"] = "x11";
    auto child = process::spawn_or_errno(command, { process::Stdio::Inherit, process::Stdio::Inherit, process::Stdio::Inherit });
    if (!child) {
        std::cerr << "Failed to relaunch under X11 fallback: " << process::os_error_text(child.error()) << "\n";
        return 2;
    }
    // The parent stays until the child ends: git waits for this process and
    // trusts its exit status (a mergetool's answer of "resolved" stages the file).
    auto status = child->wait();
    if (!status)
        return 2;
    if (WIFSIGNALED(*status))
        return 128 + WTERMSIG(*status);
    return WEXITSTATUS(*status);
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
