#pragma once

// A headless application with repository windows opened the way the
// launch opens them, on real stores over the real git backend.

#include "git-backend/backend_git.h"
#include "toolkit/testing/headless_platform.h"
#include "toolkit/window/window.h"
#include "ui/app/open_window.h"
#include "ui/view/quillmere_view.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

namespace ui_tests {

struct UiFixture {
    toolkit::HeadlessPlatform platform;
    toolkit::App app { platform };
    std::shared_ptr<foundation::GitBackend> backend = std::make_shared<git_backend::BackendGit>();

    toolkit::WindowHandle<ui::QuillmereView> open(ui::WindowLaunchConfig const& config)
    {
        auto handle = ui::app::open_quillmere_window(app, backend, config);
        EXPECT_TRUE(handle.has_value());
        return handle.value_or(toolkit::WindowHandle<ui::QuillmereView> {});
    }

    ui::QuillmereView const& view(toolkit::WindowHandle<ui::QuillmereView> handle)
    {
        toolkit::Entity<ui::QuillmereView> root(&app, app.window(handle.id)->root_view_id());
        return app.read(root);
    }

    /// Pumps the UI thread (the poller hands over from its own thread) until `done` or a minute has passed.
    bool pump_until(std::function<bool()> const& done)
    {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            app.run_until_parked();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        app.run_until_parked();
        return true;
    }

    /// The texts drawn in the window's last frame, in paint order.
    std::vector<std::string> texts(toolkit::WindowId id)
    {
        toolkit::TestWindow window(app, id);
        window.draw();
        std::vector<std::string> out;
        for (auto const& record : window.window().scene().texts())
            out.push_back(record.text);
        return out;
    }
};

}
