#include "ui/app/open_repository_prompt.h"

#include "toolkit/services/app_services.h"
#include "toolkit/window/window.h"
#include "ui/app/open_window.h"
#include "ui/app/routing.h"
#include "ui/app/window_registry.h"
#include "ui/view/quillmere_view.h"

#include <cstdio>

namespace ui::app {

using namespace toolkit;

namespace {

void show_path_panel(App& app, WindowHandle<QuillmereView> window)
{
    (void)app.update_window(window, [](QuillmereView& view, Window& w, Context<QuillmereView>& cx) {
        view.show_open_repo_panel_fallback(w, true, cx);
    });
}

// The desktop could not show a chooser: the normal window (or a new one) asks for the path itself.
void fall_back_to_path_panel(App& app, std::shared_ptr<foundation::GitBackend> backend)
{
    if (auto entry = find_normal_quillmere_window(app)) {
        show_path_panel(app, entry->window);
        if (app.active_window() != entry->window.id)
            (void)activate_quillmere_window(app, entry->window.id);
        return;
    }
    auto opened = open_quillmere_window(app, std::move(backend), normal_launch_config(std::nullopt));
    if (!opened) {
        std::fprintf(stderr, "%s\n", opened.error().message.c_str());
        return;
    }
    show_path_panel(app, *opened);
    (void)activate_quillmere_window(app, opened->id);
}

}

void prompt_open_repository(App& app, std::shared_ptr<foundation::GitBackend> backend)
{
    PathPromptOptions options;
    options.files = false;
    options.directories = true;
    options.multiple = false;
    options.prompt = "Open Git Repository";
    prompt_for_paths(app, options, [backend = std::move(backend)](PathPromptAnswer answer, App& app) {
        if (!answer) {
            fall_back_to_path_panel(app, backend);
            return;
        }
        if (!*answer || (*answer)->empty())
            return; // dismissed, or nothing chosen
        open_repository_in_existing_or_new_window(app, backend, (*answer)->front());
    }).detach();
}

}
