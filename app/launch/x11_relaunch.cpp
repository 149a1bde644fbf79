#include "app/launch/x11_relaunch.h"

#include "foundation/process/child_process.h"

#include <cstring>
#include <iostream>
#include <spawn.h>
#include <string_view>
#include <unistd.h>

extern char** environ;

namespace app {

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

    std::vector<std::string> env_strings;
    for (char** e = environ; *e; ++e) {
        std::string_view entry(*e);
        auto name = entry.substr(0, entry.find('='));
        if (name == "QUILLMERE_SKIP_LINUX_X11_RELAUNCH" || name == "XDG_SESSION_TYPE" || name == "WAYLAND_DISPLAY"
            || name == "WAYLAND_SOCKET")
            continue;
        env_strings.emplace_back(entry);
    }
    env_strings.emplace_back("QUILLMERE_SKIP_LINUX_X11_RELAUNCH=1");
    env_strings.emplace_back("XDG_SESSION_TYPE=x11");
    std::vector<char*> envp;
    for (auto& s : env_strings)
        envp.push_back(s.data());
    envp.push_back(nullptr);

    std::vector<std::string> argv_strings { exe };
    argv_strings.insert(argv_strings.end(), original_args.begin() + (original_args.empty() ? 0 : 1),
        original_args.end());
    std::vector<char*> argv;
    for (auto& a : argv_strings)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    pid_t pid = 0;
    int rc = posix_spawn(&pid, exe, nullptr, nullptr, argv.data(), envp.data());
    if (rc != 0) {
        std::cerr << "Failed to relaunch under X11 fallback: " << foundation::process::os_error_text(rc) << "\n";
        return 2;
    }
    return 0;
}

}
