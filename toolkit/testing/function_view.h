#pragma once

// A view whose render is a function, for tests that only need an element
// tree in a headless window.

#include "toolkit/testing/headless_platform.h"
#include "toolkit/window/window.h"

#include <cassert>
#include <functional>

namespace toolkit {

struct FunctionView {
    std::function<AnyElement(Window&, Context<FunctionView>&)> render_fn;
    AnyElement render(Window& window, Context<FunctionView>& cx) { return render_fn(window, cx); }
};

/// Opens a headless window of `size` whose root view renders with `render`.
inline UiResult<WindowHandle<FunctionView>> open_function_window(App& app, Size size,
    std::function<AnyElement(Window&, Context<FunctionView>&)> render)
{
    WindowOptions options;
    options.placement = WindowPlacement::centered(size);
    return app.open_window<FunctionView>(options, [&](Window&, App& a) {
        return a.new_entity<FunctionView>([&](Context<FunctionView>&) { return FunctionView { std::move(render) }; });
    });
}

/// Opens a headless window of `size` rendering with `render`, drawn once.
inline TestWindow open_test_window(App& app, Size size, std::function<AnyElement(Window&, Context<FunctionView>&)> render)
{
    auto handle = open_function_window(app, size, std::move(render));
    assert(handle && "a headless window always opens");
    TestWindow tw(app, handle->id);
    tw.draw();
    return tw;
}

}
