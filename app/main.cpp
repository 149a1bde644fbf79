// The quillmere executable: decides once what this process is (the windowed
// application or one headless mode that git reaches), runs that one mode and
// ends with an explicit exit status on every path.

#include "app/cli/app_mode.h"
#include "app/crash/crash_reporting.h"
#include "app/credential/git_credential_mode.h"
#include "app/difftool/difftool_mode.h"
#include "app/fixtures/extract_merge_fixtures.h"
#include "app/headless/headless_result.h"
#include "app/launch/windowed_launch.h"
#include "app/launch/x11_relaunch.h"
#include "app/mergetool/mergetool_mode.h"
#include "app/setup/setup_mode.h"
#include "app/wayland/wayland_probe.h"
#include "foundation/util/overloaded.h"

#include <mimalloc.h>

#include <cstdlib>
#include <iostream>

namespace {

bool counts(char const* name)
{
    char const* value = std::getenv(name);
    return value && *value;
}

bool is_set(char const* name) { return std::getenv(name) != nullptr; }

}

int main(int argc, char** argv)
{
    // Keeps the allocator linked in: it replaces malloc for the whole process.
    (void)mi_version();

    // 1. Crash reporting first, so every mode is covered.
    static auto crash_guard = app::crash_reporting::init();
    (void)crash_guard;

    // 2-6. Arguments, parsed once into the mode.
    std::vector<std::string> args(argv, argv + argc);
    auto env = app::cli::process_env();
    auto decision = app::parse_app_mode_from_args_and_env(args, env);
    auto mode = std::visit(foundation::overloaded {
                               [](app::ShowHelp& help) -> app::AppMode {
                                   std::cout << help.text;
                                   app::exit_process(0);
                               },
                               [](std::string& error) -> app::AppMode {
                                   std::cerr << error << '\n';
                                   app::exit_process(2);
                               },
                               [](app::AppMode& chosen) { return std::move(chosen); },
                           },
        decision);

    // 7. Only the windowed mode takes the session's git executable.
    if (std::holds_alternative<app::BrowserMode>(mode))
        app::install_session_git_executable();

    // 8-10. Probe the compositor before any window, relaunching under X11 when it is unusable.
    bool wayland = counts("WAYLAND_DISPLAY");
    bool display = counts("DISPLAY");
    bool skip = is_set("QUILLMERE_SKIP_LINUX_X11_RELAUNCH") || is_set("QUILLMERE_DISABLE_LINUX_X11_FALLBACK");
    if (app::opens_a_window(mode) && wayland && !skip) {
        if (auto reason = app::linux_wayland_fallback::probe()) {
            std::cerr << "Wayland session detected, but it is not usable for Quillmere: " << reason->text() << '\n';
            if (!display)
                app::exit_process(2);
            app::exit_process(app::relaunch_under_x11(args));
        }
    }
    // The window system follows the probe: SDL on its own takes X11 whenever
    // DISPLAY is set, and tries other drivers when the one it took fails.
    if (app::opens_a_window(mode) && !std::getenv("SDL_VIDEODRIVER") && (wayland || display))
        setenv("SDL_VIDEODRIVER", wayland ? "wayland" : "x11", 1);

    // 11. Exactly one mode, each ending the process.
    std::visit(foundation::overloaded {
                   [](app::BrowserMode& m) { app::run_browser(m.repository_path, m.background); },
                   [](app::DifftoolMode& m) { app::run_difftool(m.args); },
                   [](app::MergetoolMode& m) { app::run_mergetool(m.config); },
                   [](app::SetupMode& m) { app::run_and_exit(app::run_setup(m.dry_run, m.local)); },
                   [](app::UninstallMode& m) { app::run_and_exit(app::run_uninstall(m.dry_run, m.local)); },
                   [](app::ExtractMergeFixturesMode& m) {
                       app::run_and_exit(app::run_extract_merge_fixtures(m.args));
                   },
                   [](app::GitCredentialMode& m) {
                       app::git_credential_mode::run(m.profile, m.operation);
                       app::exit_process(0);
                   },
               },
        mode);
    app::exit_process(0);
}
