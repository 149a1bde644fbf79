#include "ui/app/window_registry.h"

#include "state/model/app.h"
#include "state/msg/message.h"
#include "toolkit/window/window.h"
#include "ui/view/quillmere_view.h"

namespace ui::app {

using toolkit::App;
using toolkit::WindowId;

void sync_quillmere_window_state(App& app, toolkit::WindowHandle<QuillmereView> window,
    toolkit::WeakEntity<QuillmereView> view, bool focused_mergetool, std::vector<std::filesystem::path> repo_paths)
{
    app.global<QuillmereWindowRegistry>().windows[window.id]
        = QuillmereWindowEntry { std::move(repo_paths), window, std::move(view), focused_mergetool };
}

std::vector<QuillmereWindowEntry> quillmere_window_entries(App& app)
{
    auto& windows = app.global<QuillmereWindowRegistry>().windows;
    std::erase_if(windows, [&](auto const& item) { return app.window(item.first) == nullptr; });
    std::vector<QuillmereWindowEntry> entries;
    entries.reserve(windows.size());
    for (auto const& [id, entry] : windows)
        entries.push_back(entry);
    return entries;
}

bool window_is_pinned(App& app, QuillmereWindowEntry const& entry)
{
    auto view = entry.view.upgrade();
    if (!view)
        return true;
    QuillmereView const& root = app.read(*view);
    if (root.is_main())
        return false;
    if (root.pinned())
        return true;
    return root.state() && root.state()->is_secondary_window;
}

std::optional<QuillmereWindowEntry> active_quillmere_window_entry(App& app)
{
    auto active = app.active_window();
    if (!active)
        return std::nullopt;
    for (auto& entry : quillmere_window_entries(app))
        if (entry.window.id == *active)
            return entry;
    return std::nullopt;
}

std::optional<QuillmereWindowEntry> normal_quillmere_window_by_id(App& app, WindowId id)
{
    for (auto& entry : quillmere_window_entries(app))
        if (entry.window.id == id && !entry.focused_mergetool)
            return entry;
    return std::nullopt;
}

namespace {

// The active window's entry when it qualifies, else the first qualifying entry met.
template<typename Qualifies>
std::optional<QuillmereWindowEntry> active_or_first(App& app, Qualifies qualifies)
{
    auto active = app.active_window();
    std::optional<QuillmereWindowEntry> first;
    for (auto& entry : quillmere_window_entries(app)) {
        if (!qualifies(entry))
            continue;
        if (active && entry.window.id == *active)
            return entry;
        if (!first)
            first = entry;
    }
    return first;
}

}

std::optional<QuillmereWindowEntry> find_normal_quillmere_window(App& app)
{
    return active_or_first(app, [](QuillmereWindowEntry const& entry) { return !entry.focused_mergetool; });
}

std::optional<QuillmereWindowEntry> find_main_quillmere_window(App& app)
{
    return active_or_first(app, [&](QuillmereWindowEntry const& entry) { return !entry.focused_mergetool && !window_is_pinned(app, entry); });
}

std::optional<QuillmereWindowEntry> main_quillmere_window_or_promoted(App& app)
{
    if (auto main = find_main_quillmere_window(app))
        return main;
    std::optional<QuillmereWindowEntry> candidate = active_quillmere_window_entry(app);
    if (!candidate || candidate->focused_mergetool)
        candidate = find_normal_quillmere_window(app);
    if (!candidate)
        return std::nullopt;
    // A window that disappeared meanwhile answers "window not found", which is dropped.
    (void)app.update_window(candidate->window, [](QuillmereView& view, toolkit::Window&, toolkit::Context<QuillmereView>& cx) {
        if (view.is_main())
            return;
        if (!view.pinned() && !(view.state() && view.state()->is_secondary_window))
            return;
        view.set_pinned(false);
        view.set_main(true);
        view.dispatch(state::Msg(state::message::MarkMainWindow {}));
        // FIXME: adopt the stored profiles and write the session's open
        // repositories and tab groups once windows keep profiles and tab groups.
        cx.notify();
    });
    return candidate;
}

void promote_a_main_window_once_closed(App& app)
{
    if (app.window_ids().empty())
        return;
    (void)main_quillmere_window_or_promoted(app);
}

}
