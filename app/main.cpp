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
    if (auto* help = std::get_if<app::ShowHelp>(&decision)) {
        std::cout << help->text;
        app::exit_process(0);
    }
    if (auto* error = std::get_if<std::string>(&decision)) {
        std::cerr << *error << '\n';
        app::exit_process(2);
    }
    auto mode = std::get<app::AppMode>(std::move(decision));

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

    // 11. Exactly one mode, each ending the process.
    std::visit(
        [](auto& m) {
            using T = std::decay_t<decltype(m)>;
            if constexpr (std::is_same_v<T, app::BrowserMode>) {
                app::run_browser(m.repository_path, m.background);
            } else if constexpr (std::is_same_v<T, app::DifftoolMode>) {
                app::run_difftool(m.args);
            } else if constexpr (std::is_same_v<T, app::MergetoolMode>) {
                app::run_mergetool(m.config);
            } else if constexpr (std::is_same_v<T, app::SetupMode>) {
                app::run_and_exit(app::run_setup(m.dry_run, m.local));
            } else if constexpr (std::is_same_v<T, app::UninstallMode>) {
                app::run_and_exit(app::run_uninstall(m.dry_run, m.local));
            } else if constexpr (std::is_same_v<T, app::ExtractMergeFixturesMode>) {
                app::run_and_exit(app::run_extract_merge_fixtures(m.args));
            } else {
                app::git_credential_mode::run(m.profile, m.operation);
                app::exit_process(0);
            }
        },
        mode);
    app::exit_process(0);
}
