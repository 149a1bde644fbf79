#pragma once

// A platform without windows or a display whose background work runs on real
// threads, for tests of delivery across threads back to the UI thread.

#include "toolkit/app/clock.h"
#include "toolkit/scene/atlas_registry.h"
#include "toolkit/services/scripted_desktop_services.h"
#include "toolkit/window/platform.h"

namespace toolkit::testing {

struct ThreadedPlatform final : Platform {
    /// `services` answers choosers and links; a script when none is given.
    explicit ThreadedPlatform(DesktopServices* services = nullptr)
        : m_services(services)
    {
    }
    Clock const& clock() const override { return m_clock; }
    bool deterministic() const override { return false; }
    std::unique_ptr<PlatformWindow> open_window(WindowOptions const&, PlatformWindowCallbacks&) override { return nullptr; }
    void run(App&) override { }
    void quit() override { }
    void wake() override { }
    std::vector<DisplayInfo> displays() const override { return {}; }
    std::optional<DisplayInfo> primary_display() const override { return std::nullopt; }
    DesktopServices& desktop_services() override { return m_services ? *m_services : m_scripted; }
    void write_clipboard_text(std::string const&) override { }
    std::optional<std::string> read_clipboard_text() override { return std::nullopt; }
    AtlasRegistry& atlases() override { return m_atlases; }

private:
    SystemClock m_clock;
    AtlasRegistry m_atlases;
    ScriptedDesktopServices m_scripted;
    DesktopServices* m_services = nullptr;
};

}
