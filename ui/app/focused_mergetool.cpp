#include "ui/app/focused_mergetool.h"

#include "foundation/util/text_utils.h"
#include "ui/app/run.h"
#include "widget-kit/desktop/linux_gui_env.h"

#include <fmt/format.h>

#include <cstdio>
#include <iomanip>
#include <sstream>

namespace ui::app {

namespace {

constexpr char const* stage = "focused mergetool ui launch";

void report(UiLaunchError const& error)
{
    std::fprintf(stderr, "Failed to launch focused mergetool window: %s\n", error.display().c_str());
}

}

std::string focused_mergetool_title(std::filesystem::path const& merged)
{
    auto name = merged.filename().native();
    bool plain = !name.empty() && name != "." && name != ".." && foundation::text_utils::is_utf8(name);
    if (!plain) {
        std::ostringstream quoted;
        quoted << std::quoted(merged.native());
        name = quoted.str();
    }
    return "Quillmere - Mergetool (" + name + ")";
}

int32_t run_focused_mergetool(std::shared_ptr<foundation::GitBackend> backend, FocusedMergetoolConfig config)
{
    auto environment = widget_kit::LinuxGuiEnvironment::detect();
    if (!environment.is_usable()) {
        report(UiLaunchError { widget_kit::LinuxGuiEnvironment::launch_failure_message(environment), stage, false });
        return 2;
    }
    ExitCodeCell exit_code = std::make_shared<std::atomic<int>>(1);
    WindowLaunchConfig launch;
    launch.title = focused_mergetool_title(config.merged);
    launch.app_id = "quillmere-mergetool";
    launch.view.start_path = config.repository_root;
    launch.view.focused_mergetool_settings = FocusedMergetoolViewConfig { config.merged, config.label_local,
        config.label_remote, config.label_base };
    launch.view.exit_code = exit_code;
    launch.view.focused_mergetool = true;
    try {
        auto run = run_windowed_app(std::move(backend), std::move(launch));
        if (!run) {
            auto error = run.error();
            error.stage = stage;
            report(error);
            return 2;
        }
    } catch (...) {
        report(UiLaunchError::from_panic(stage, std::current_exception()));
        return 2;
    }
    return exit_code->load();
}

}
