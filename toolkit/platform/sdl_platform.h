#pragma once

// The desktop backend: SDL2 windows with one shared OpenGL 3.3 core context
// drawn by the GL renderer, SDL input turned into toolkit events, the event
// loop that also runs the foreground executor and timers, and the desktop
// services SDL offers (displays, clipboard text). Path choosers and links go
// through the portal-backed desktop services. Client-side decorations answer
// SDL's hit test from the window's last frame.

#include "toolkit/app/clock.h"
#include "toolkit/forward.h"
#include "toolkit/scene/atlas_registry.h"
#include "toolkit/services/system_desktop_services.h"
#include "toolkit/window/platform.h"

#include <memory>
#include <string>

namespace toolkit {

class SdlPlatform final : public Platform {
public:
    /// `app_id` names the application to the desktop (Wayland's application
    /// id, X11's WM_CLASS) for every window of the process: SDL 2 reads it once,
    /// when its video driver starts.
    explicit SdlPlatform(std::string const& app_id = "quillmere");
    ~SdlPlatform() override;

    /// Whether SDL started (false without a display); see `error()`.
    bool is_ready() const { return m_ready; }
    std::string const& error() const { return m_error; }

    Clock const& clock() const override { return m_clock; }
    bool deterministic() const override { return false; }
    std::unique_ptr<PlatformWindow> open_window(WindowOptions const& options, PlatformWindowCallbacks& callbacks) override;
    void run(App& app) override;
    void quit() override { m_quit = true; }
    void wake() override;
    std::vector<DisplayInfo> displays() const override;
    std::optional<DisplayInfo> primary_display() const override;
    DesktopServices& desktop_services() override { return m_services; }
    void write_clipboard_text(std::string const& text) override;
    std::optional<std::string> read_clipboard_text() override;
    AtlasRegistry& atlases() override { return m_atlases; }

    // Used by the windows.
    void* gl_context() const { return m_gl_context; }
    GlRenderer* renderer() { return m_renderer.get(); }
    bool ensure_gl(void* sdl_window);
    /// The SDL windows open now (SDL 2 lists none itself).
    std::vector<void*>& sdl_windows() { return m_sdl_windows; }

private:
    SystemClock m_clock;
    AtlasRegistry m_atlases;
    SystemDesktopServices m_services;
    bool m_ready = false;
    bool m_quit = false;
    std::string m_error;
    void* m_gl_context = nullptr;
    std::unique_ptr<GlRenderer> m_renderer;
    uint32_t m_wake_event = 0;
    // Files of a desktop drop, collected until the drop completes.
    std::vector<std::string> m_dropped_files;
    std::vector<void*> m_sdl_windows;
};

}
