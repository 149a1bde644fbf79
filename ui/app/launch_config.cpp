#include "ui/app/launch_config.h"

namespace ui::app {

WindowLaunchConfig normal_launch_config(std::optional<std::filesystem::path> start_path)
{
    WindowLaunchConfig config;
    config.view.start_path = std::move(start_path);
    return config;
}

WindowLaunchConfig normal_launch_config_with_initial_repository(std::filesystem::path path)
{
    WindowLaunchConfig config = normal_launch_config(std::move(path));
    config.view.initial_repository = true;
    return config;
}

}
