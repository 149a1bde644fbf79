#include "toolkit/platform/sdl_platform.h"

#include "toolkit/app/app.h"
#include "toolkit/input/input_handler.h"
#include "toolkit/input/key_dispatch.h"
#include "toolkit/render/gl_renderer.h"
#include "toolkit/scene/scene.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace toolkit {

namespace {

Modifiers modifiers_from(unsigned m)
{
    return { (m & KMOD_CTRL) != 0, (m & KMOD_ALT) != 0, (m & KMOD_SHIFT) != 0, (m & KMOD_GUI) != 0, false };
}

Modifiers modifiers_now() { return modifiers_from(SDL_GetModState()); }

// How many lines one notch of a mouse wheel scrolls, as on most desktops.
constexpr float lines_per_notch = 3;

// The name a keystroke uses for an SDL key; empty for modifier keys.
std::string key_name(SDL_Keycode code)
{
    switch (code) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return "enter";
    case SDLK_ESCAPE: return "escape";
    case SDLK_BACKSPACE: return "backspace";
    case SDLK_TAB: return "tab";
    case SDLK_SPACE: return "space";
    case SDLK_DELETE: return "delete";
    case SDLK_INSERT: return "insert";
    case SDLK_LEFT: return "left";
    case SDLK_RIGHT: return "right";
    case SDLK_UP: return "up";
    case SDLK_DOWN: return "down";
    case SDLK_HOME: return "home";
    case SDLK_END: return "end";
    case SDLK_PAGEUP: return "pageup";
    case SDLK_PAGEDOWN: return "pagedown";
    case SDLK_MENU: return "menu";
    default: break;
    }
    if (code >= SDLK_F1 && code <= SDLK_F12)
        return "f" + std::to_string(code - SDLK_F1 + 1);
    if (code >= SDLK_F13 && code <= SDLK_F24)
        return "f" + std::to_string(code - SDLK_F13 + 13);
    if (code > 32 && code < 127)
        return std::string(1, char(code >= 'A' && code <= 'Z' ? code + 32 : code));
    return {};
}

// SDL counts the composition caret in characters; input handlers in UTF-16 units.
size_t utf16_caret(char const* text, int characters)
{
    std::string_view s(text);
    size_t byte = 0;
    for (int i = 0; i < characters && byte < s.size(); ++i) {
        ++byte;
        while (byte < s.size() && (static_cast<unsigned char>(s[byte]) & 0xc0) == 0x80)
            ++byte;
    }
    return utf16_length(s.substr(0, byte));
}

std::optional<MouseButton> button_from_sdl(uint8_t b)
{
    switch (b) {
    case SDL_BUTTON_LEFT: return MouseButton::Left;
    case SDL_BUTTON_RIGHT: return MouseButton::Right;
    case SDL_BUTTON_MIDDLE: return MouseButton::Middle;
    case SDL_BUTTON_X1: return MouseButton::Back;
    case SDL_BUTTON_X2: return MouseButton::Forward;
    default: return std::nullopt;
    }
}

std::optional<MouseButton> held_button(uint32_t state)
{
    if (state & SDL_BUTTON_LMASK)
        return MouseButton::Left;
    if (state & SDL_BUTTON_RMASK)
        return MouseButton::Right;
    if (state & SDL_BUTTON_MMASK)
        return MouseButton::Middle;
    return std::nullopt;
}

SDL_HitTestResult hit_test_result(WindowControlArea area)
{
    switch (area) {
    case WindowControlArea::Normal: return SDL_HITTEST_NORMAL;
    case WindowControlArea::Drag: return SDL_HITTEST_DRAGGABLE;
    case WindowControlArea::ResizeTop: return SDL_HITTEST_RESIZE_TOP;
    case WindowControlArea::ResizeTopRight: return SDL_HITTEST_RESIZE_TOPRIGHT;
    case WindowControlArea::ResizeRight: return SDL_HITTEST_RESIZE_RIGHT;
    case WindowControlArea::ResizeBottomRight: return SDL_HITTEST_RESIZE_BOTTOMRIGHT;
    case WindowControlArea::ResizeBottom: return SDL_HITTEST_RESIZE_BOTTOM;
    case WindowControlArea::ResizeBottomLeft: return SDL_HITTEST_RESIZE_BOTTOMLEFT;
    case WindowControlArea::ResizeLeft: return SDL_HITTEST_RESIZE_LEFT;
    case WindowControlArea::ResizeTopLeft: return SDL_HITTEST_RESIZE_TOPLEFT;
    }
    return SDL_HITTEST_NORMAL;
}

class SdlWindow final : public PlatformWindow {
public:
    SdlWindow(SdlPlatform& platform, SDL_Window* window, PlatformWindowCallbacks& callbacks, WindowOptions const& options)
        : m_platform(platform)
        , m_window(window)
        , m_callbacks(callbacks)
        , m_decorations(options.decorations)
    {
        SDL_SetWindowData(m_window, "quillmere", this);
        m_platform.sdl_windows().push_back(m_window);
        if (m_decorations == WindowDecorations::Client)
            SDL_SetWindowHitTest(m_window, &SdlWindow::hit_test, this);
    }
    ~SdlWindow() override
    {
        for (auto* c : m_cursors)
            if (c)
                SDL_FreeCursor(c);
        std::erase(m_platform.sdl_windows(), static_cast<void*>(m_window));
        SDL_DestroyWindow(m_window);
    }

    static SDL_HitTestResult SDLCALL hit_test(SDL_Window*, SDL_Point const* point, void* data)
    {
        auto* self = static_cast<SdlWindow*>(data);
        float s = self->pixel_ratio_to_window();
        return hit_test_result(self->m_callbacks.hit_test_window_control({ float(point->x) / s, float(point->y) / s }));
    }

    // SDL's window coordinates are logical on most X11 setups; on HiDPI
    // Wayland they are scaled. Mouse events come in window coordinates.
    float pixel_ratio_to_window() const { return 1.f; }

    Size content_size() const override
    {
        int w = 0, h = 0;
        SDL_GetWindowSize(m_window, &w, &h);
        return { float(w), float(h) };
    }
    float scale_factor() const override
    {
        int w = 0, h = 0, dw = 0, dh = 0;
        SDL_GetWindowSize(m_window, &w, &h);
        SDL_GL_GetDrawableSize(m_window, &dw, &dh);
        return w > 0 ? float(dw) / float(w) : 1.f;
    }
    Bounds bounds() const override
    {
        int x = 0, y = 0;
        SDL_GetWindowPosition(m_window, &x, &y);
        Size s = content_size();
        return { { float(x), float(y) }, s };
    }
    Point mouse_position() const override
    {
        int x = 0, y = 0;
        SDL_GetMouseState(&x, &y);
        return { float(x), float(y) };
    }
    // FIXME: SDL2 does not report the desktop's colour scheme; the portal's
    // setting would tell us.
    WindowAppearance appearance() const override { return WindowAppearance::Light; }
    bool is_active() const override { return (SDL_GetWindowFlags(m_window) & SDL_WINDOW_INPUT_FOCUS) != 0; }
    bool is_maximized() const override { return (SDL_GetWindowFlags(m_window) & SDL_WINDOW_MAXIMIZED) != 0; }
    bool is_fullscreen() const override { return (SDL_GetWindowFlags(m_window) & SDL_WINDOW_FULLSCREEN) != 0; }
    bool is_minimized() const override { return (SDL_GetWindowFlags(m_window) & SDL_WINDOW_MINIMIZED) != 0; }
    Tiling tiling() const override
    {
        // SDL2 knows maximised but not tiled edges; a maximised window is tiled on all sides.
        bool m = is_maximized();
        return { m, m, m, m };
    }
    WindowDecorations decorations() const override { return m_decorations; }
    void set_title(std::string const& title) override { SDL_SetWindowTitle(m_window, title.c_str()); }
    void set_cursor(CursorStyle style) override
    {
        static constexpr std::array<SDL_SystemCursor, 8> map = { SDL_SYSTEM_CURSOR_ARROW, SDL_SYSTEM_CURSOR_HAND,
            SDL_SYSTEM_CURSOR_IBEAM, SDL_SYSTEM_CURSOR_SIZEWE, SDL_SYSTEM_CURSOR_SIZENS, SDL_SYSTEM_CURSOR_SIZENWSE,
            SDL_SYSTEM_CURSOR_SIZENESW, SDL_SYSTEM_CURSOR_NO };
        size_t i = size_t(style);
        if (!m_cursors[i])
            m_cursors[i] = SDL_CreateSystemCursor(map[i]);
        if (m_cursors[i])
            SDL_SetCursor(m_cursors[i]);
    }
    void minimize() override { SDL_MinimizeWindow(m_window); }
    void toggle_maximized() override
    {
        if (is_maximized())
            SDL_RestoreWindow(m_window);
        else
            SDL_MaximizeWindow(m_window);
    }
    void toggle_fullscreen() override { SDL_SetWindowFullscreen(m_window, is_fullscreen() ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP); }
    void activate() override { SDL_RaiseWindow(m_window); }
    void show() override { SDL_ShowWindow(m_window); }
    void hide() override { SDL_HideWindow(m_window); }
    // Moves and resizes started by a press go through the hit test above,
    // which SDL hands to the window manager.
    // FIXME: starting them programmatically needs _NET_WM_MOVERESIZE on X11.
    void begin_move() override { }
    void begin_resize(ResizeEdge) override { }
    // FIXME: the window menu needs _GTK_SHOW_WINDOW_MENU on X11.
    void show_window_menu(Point) override { }
    void set_client_inset(float inset) override { m_client_inset = inset; }
    std::optional<uint64_t> native_x11_window() const override
    {
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        if (SDL_GetWindowWMInfo(m_window, &info) && info.subsystem == SDL_SYSWM_X11)
            return uint64_t(info.info.x11.window);
        return std::nullopt;
    }
    void present(Scene const& scene, AtlasRegistry const& atlases) override
    {
        if (!m_platform.ensure_gl(m_window))
            return;
        SDL_GL_MakeCurrent(m_window, static_cast<SDL_GLContext>(m_platform.gl_context()));
        m_platform.renderer()->draw(scene, atlases, content_size(), scale_factor(), clear_color);
        SDL_GL_SwapWindow(m_window);
    }
    void set_ime_cursor_area(Bounds area) override
    {
        SDL_Rect rect { int(area.origin.x), int(area.origin.y), std::max(1, int(area.size.width)), std::max(1, int(area.size.height)) };
        SDL_SetTextInputRect(&rect);
    }
    void request_close() override
    {
        if (m_callbacks.on_should_close())
            m_callbacks.on_close();
    }

    // SDL reports no position for a drop from another application, and the
    // window hears no pointer motion while that application holds the
    // pointer during the drag. The desktop's pointer position is current.
    Point pointer_from_desktop() const
    {
        int gx = 0, gy = 0, wx = 0, wy = 0;
        SDL_GetGlobalMouseState(&gx, &gy);
        SDL_GetWindowPosition(m_window, &wx, &wy);
        return { float(gx - wx), float(gy - wy) };
    }

    SDL_Window* sdl() const { return m_window; }
    PlatformWindowCallbacks& callbacks() { return m_callbacks; }
    Rgba clear_color = Rgba::white();

private:
    SdlPlatform& m_platform;
    SDL_Window* m_window;
    PlatformWindowCallbacks& m_callbacks;
    WindowDecorations m_decorations;
    std::array<SDL_Cursor*, 8> m_cursors {};
    float m_client_inset = 0;
};

SdlWindow* window_for(uint32_t window_id)
{
    SDL_Window* w = SDL_GetWindowFromID(window_id);
    return w ? static_cast<SdlWindow*>(SDL_GetWindowData(w, "quillmere")) : nullptr;
}

}

SdlPlatform::SdlPlatform(std::string const& app_id)
{
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    // SDL 2 takes the class name of its windows from these variables while its
    // driver starts (else from the executable's name); they are set only for
    // that moment, so that programs we start do not inherit them.
    std::vector<char const*> set_here;
    for (char const* name : { "SDL_VIDEO_WAYLAND_WMCLASS", "SDL_VIDEO_X11_WMCLASS" })
        if (!std::getenv(name) && !app_id.empty() && setenv(name, app_id.c_str(), 1) == 0)
            set_here.push_back(name);
    int const started = SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    for (char const* name : set_here)
        unsetenv(name);
    if (started != 0) {
        m_error = SDL_GetError();
        return;
    }
    m_wake_event = SDL_RegisterEvents(1);
    m_ready = true;
}

SdlPlatform::~SdlPlatform()
{
    if (m_gl_context) {
        // The windows are gone, so the context cannot be made current to
        // delete objects one by one; deleting the context frees them all.
        if (m_renderer)
            m_renderer->forget_gl_objects();
        m_renderer.reset();
        SDL_GL_DeleteContext(static_cast<SDL_GLContext>(m_gl_context));
    }
    if (m_ready)
        SDL_Quit();
}

bool SdlPlatform::ensure_gl(void* sdl_window)
{
    if (m_renderer)
        return true;
    if (!m_gl_context) {
        m_gl_context = SDL_GL_CreateContext(static_cast<SDL_Window*>(sdl_window));
        if (!m_gl_context) {
            m_error = SDL_GetError();
            std::fprintf(stderr, "quillmere: no OpenGL 3.3 context: %s\n", m_error.c_str());
            return false;
        }
        SDL_GL_SetSwapInterval(1);
    }
    SDL_GL_MakeCurrent(static_cast<SDL_Window*>(sdl_window), static_cast<SDL_GLContext>(m_gl_context));
    auto renderer = std::make_unique<GlRenderer>();
    if (!renderer->initialize()) {
        m_error = renderer->error();
        std::fprintf(stderr, "quillmere: the renderer did not start: %s\n", m_error.c_str());
        return false;
    }
    m_renderer = std::move(renderer);
    return true;
}

std::unique_ptr<PlatformWindow> SdlPlatform::open_window(WindowOptions const& options, PlatformWindowCallbacks& callbacks)
{
    if (!m_ready)
        return nullptr;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_SHARE_WITH_CURRENT_CONTEXT, 1);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, options.transparent_background ? 8 : 0);

    uint32_t flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.resizable)
        flags |= SDL_WINDOW_RESIZABLE;
    if (options.decorations == WindowDecorations::Client)
        flags |= SDL_WINDOW_BORDERLESS;
    if (!options.show)
        flags |= SDL_WINDOW_HIDDEN;
    if (options.kind == WindowKind::PopUp)
        flags |= SDL_WINDOW_UTILITY;
    SDL_SetHint(SDL_HINT_APP_NAME, options.app_id.c_str());

    Bounds b = options.placement.bounds;
    int display = options.display ? int(*options.display) : 0;
    int x = options.placement.kind == WindowPlacement::Kind::Centered ? int(SDL_WINDOWPOS_CENTERED_DISPLAY(display)) : int(b.origin.x);
    int y = options.placement.kind == WindowPlacement::Kind::Centered ? int(SDL_WINDOWPOS_CENTERED_DISPLAY(display)) : int(b.origin.y);
    SDL_Window* w = SDL_CreateWindow(options.title.c_str(), x, y, int(b.size.width), int(b.size.height), flags);
    if (!w) {
        m_error = SDL_GetError();
        return nullptr;
    }
    if (options.minimum_size)
        SDL_SetWindowMinimumSize(w, int(options.minimum_size->width), int(options.minimum_size->height));
    auto window = std::make_unique<SdlWindow>(*this, w, callbacks, options);
    if (!ensure_gl(w))
        return nullptr;
    if (options.focus && options.show)
        SDL_RaiseWindow(w);
    return window;
}

void SdlPlatform::wake()
{
    if (!m_ready)
        return;
    SDL_Event e {};
    e.type = m_wake_event;
    SDL_PushEvent(&e);
}

void SdlPlatform::run(App& app)
{
    m_quit = false;
    while (!m_quit) {
        app.run_once();
        if (m_quit)
            break;
        // Sleep until an event, the next timer, or work posted from elsewhere.
        int timeout = 100;
        if (auto deadline = app.foreground_executor().next_deadline()) {
            auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(*deadline - m_clock.now()).count();
            timeout = int(std::clamp<int64_t>(wait, 0, 100));
        }
        if (app.foreground_executor().has_ready())
            timeout = 0;
        SDL_Event e;
        if (!SDL_WaitEventTimeout(&e, timeout))
            continue;
        do {
            if (e.type == SDL_QUIT) {
                app.quit();
                continue;
            }
            SdlWindow* w = nullptr;
            switch (e.type) {
            case SDL_MOUSEMOTION:
                if ((w = window_for(e.motion.windowID)))
                    w->callbacks().on_input(MouseMoveEvent { { float(e.motion.x), float(e.motion.y) }, held_button(e.motion.state), modifiers_now() });
                break;
            case SDL_MOUSEBUTTONDOWN:
                if ((w = window_for(e.button.windowID)))
                    if (auto b = button_from_sdl(e.button.button))
                        w->callbacks().on_input(MouseDownEvent { *b, { float(e.button.x), float(e.button.y) }, modifiers_now(), e.button.clicks });
                break;
            case SDL_MOUSEBUTTONUP:
                if ((w = window_for(e.button.windowID)))
                    if (auto b = button_from_sdl(e.button.button))
                        w->callbacks().on_input(MouseUpEvent { *b, { float(e.button.x), float(e.button.y) }, modifiers_now(), e.button.clicks });
                break;
            case SDL_MOUSEWHEEL:
                if ((w = window_for(e.wheel.windowID))) {
                    // SDL counts notches, positive up and right; a wheel to
                    // the right moves the content left.
                    float flip = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.f : 1.f;
                    Point lines { -e.wheel.preciseX * flip * lines_per_notch, e.wheel.preciseY * flip * lines_per_notch };
                    w->callbacks().on_input(ScrollWheelEvent { { float(e.wheel.mouseX), float(e.wheel.mouseY) },
                        ScrollDelta::lines(lines), modifiers_now() });
                }
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP:
                if ((w = window_for(e.key.windowID))) {
                    // The event's own modifier state includes this key.
                    Modifiers modifiers = modifiers_from(e.key.keysym.mod);
                    std::string key = key_name(e.key.keysym.sym);
                    if (key.empty())
                        w->callbacks().on_modifiers_changed(modifiers);
                    else if (e.type == SDL_KEYDOWN)
                        w->callbacks().on_key_down(KeyDownEvent { Keystroke { modifiers, std::move(key), {} }, e.key.repeat != 0 });
                }
                break;
            case SDL_TEXTINPUT:
                if ((w = window_for(e.text.windowID)))
                    w->callbacks().on_text_input(e.text.text);
                break;
            case SDL_TEXTEDITING:
                if ((w = window_for(e.edit.windowID)))
                    w->callbacks().on_text_editing(e.edit.text, utf16_caret(e.edit.text, e.edit.start));
                break;
            case SDL_DROPFILE:
                if (e.drop.file) {
                    m_dropped_files.emplace_back(e.drop.file);
                    SDL_free(e.drop.file);
                }
                break;
            case SDL_DROPCOMPLETE:
                if ((w = window_for(e.drop.windowID)) && !m_dropped_files.empty())
                    w->callbacks().on_file_drop(m_dropped_files, w->pointer_from_desktop());
                m_dropped_files.clear();
                break;
            case SDL_WINDOWEVENT:
                if (!(w = window_for(e.window.windowID)))
                    break;
                switch (e.window.event) {
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    w->callbacks().on_resize(w->content_size(), w->scale_factor());
                    break;
                case SDL_WINDOWEVENT_FOCUS_GAINED: w->callbacks().on_active_changed(true); break;
                case SDL_WINDOWEVENT_FOCUS_LOST: w->callbacks().on_active_changed(false); break;
                case SDL_WINDOWEVENT_EXPOSED: w->callbacks().on_expose(); break;
                case SDL_WINDOWEVENT_LEAVE: w->callbacks().on_input(MouseExitEvent {}); break;
                case SDL_WINDOWEVENT_CLOSE:
                    if (w->callbacks().on_should_close())
                        w->callbacks().on_close();
                    break;
                default: break;
                }
                break;
            default: break;
            }
            // Input handlers may have closed the last window and quit.
        } while (!m_quit && SDL_PollEvent(&e));
    }
}

std::vector<DisplayInfo> SdlPlatform::displays() const
{
    std::vector<DisplayInfo> out;
    if (!m_ready)
        return out;
    // SDL 2 gives display bounds in logical pixels and no scale of its own; a
    // display's scale shows in the pixels of a window on it (a display with
    // none of our windows takes the largest scale seen, else 1).
    int n = SDL_GetNumVideoDisplays();
    std::vector<float> scales(size_t(std::max(n, 0)), 0.f);
    float seen = 0;
    for (void* handle : m_sdl_windows) {
        auto* w = static_cast<SDL_Window*>(handle);
        int ww = 0, wh = 0, dw = 0, dh = 0;
        SDL_GetWindowSize(w, &ww, &wh);
        SDL_GL_GetDrawableSize(w, &dw, &dh);
        if (ww <= 0 || dw <= 0)
            continue;
        float const scale = float(dw) / float(ww);
        seen = std::max(seen, scale);
        if (int index = SDL_GetWindowDisplayIndex(w); index >= 0 && index < n)
            scales[size_t(index)] = std::max(scales[size_t(index)], scale);
    }
    for (int i = 0; i < n; ++i) {
        SDL_Rect r;
        float const scale = scales[size_t(i)] > 0 ? scales[size_t(i)] : seen > 0 ? seen : 1.f;
        if (SDL_GetDisplayBounds(i, &r) == 0)
            out.push_back({ DisplayId(i), { { float(r.x), float(r.y) }, { float(r.w), float(r.h) } }, scale });
    }
    return out;
}

std::optional<DisplayInfo> SdlPlatform::primary_display() const
{
    auto all = displays();
    if (all.empty())
        return std::nullopt;
    return all.front();
}

void SdlPlatform::write_clipboard_text(std::string const& text) { SDL_SetClipboardText(text.c_str()); }

std::optional<std::string> SdlPlatform::read_clipboard_text()
{
    if (!SDL_HasClipboardText())
        return std::nullopt;
    char* text = SDL_GetClipboardText();
    if (!text)
        return std::nullopt;
    std::string out(text);
    SDL_free(text);
    return out;
}

}
