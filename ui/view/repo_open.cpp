// The window's ways to add repositories: the desktop's folder picker (or the
// window's own path panel when there is none) and a new repository made with
// git's init command. Opening itself is the store's work; everything here
// only sends `Msg::OpenRepo`.

#include "ui/view/repo_open.h"

#include "foundation/process/child_process.h"
#include "foundation/process/git_runtime.h"
#include "foundation/process/output_text.h"
#include "foundation/util/text_utils.h"
#include "state/msg/message.h"
#include "toolkit/services/app_services.h"
#include "toolkit/toolkit.h"
#include "ui/app/repositories_within.h"
#include "ui/view/quillmere_view.h"

#include <cstring>

namespace ui {

using namespace toolkit;

namespace {

PathPromptOptions folder_prompt(std::string prompt)
{
    PathPromptOptions options;
    options.files = false;
    options.directories = true;
    options.multiple = false;
    options.prompt = std::move(prompt);
    return options;
}

std::string trimmed_output(std::string_view bytes)
{
    return std::string(foundation::text_utils::trim_blanks_and_line_ends(foundation::process::output_text::bytes_to_text_lossy(bytes)));
}

}

std::expected<void, std::string> repo_open::init_repository(std::filesystem::path const& folder)
{
    namespace process = foundation::process;
    auto command = process::command_for(process::current_git_runtime().preference);
    command.arg("-C").arg(folder.string()).arg("init").arg("--quiet");
    auto completed = process::run_to_completion(command);
    if (!completed)
        return std::unexpected("Could not start Git: " + std::string(std::strerror(completed.error())));
    if (process::exit_code_of(completed->status) == 0)
        return {};
    std::string detail = trimmed_output(completed->stderr_bytes);
    if (detail.empty())
        detail = trimmed_output(completed->stdout_bytes);
    if (!detail.empty())
        return std::unexpected("Git init failed: " + detail);
    return std::unexpected("Git init failed with " + process::exit_status_text(completed->status) + ".");
}

void QuillmereView::prompt_open_repo(Context<QuillmereView>& cx)
{
    auto self = cx.weak_entity();
    prompt_for_paths(cx.app(), folder_prompt("Open Git Repository"), [self](PathPromptAnswer answer, App& app) {
        (void)self.update(app, [&](QuillmereView& view, Context<QuillmereView>& cx) {
            if (!answer) {
                // No picker could be shown: the window asks for the path itself, without a message.
                view.show_open_repo_panel(cx);
                return;
            }
            if (*answer && !(*answer)->empty())
                view.open_repo_path((*answer)->front(), cx);
        });
    }).detach();
}

void QuillmereView::prompt_init_repo(Context<QuillmereView>& cx)
{
    auto self = cx.weak_entity();
    prompt_for_paths(cx.app(), folder_prompt("Initialize Git Repository"), [self](PathPromptAnswer answer, App& app) {
        if (!answer) {
            (void)self.update(app, [&](QuillmereView& view, Context<QuillmereView>&) {
                view.show_error_banner(view.state()->active_repo, "Could not open the folder picker: " + answer.error().message);
            });
            return;
        }
        if (!*answer || (*answer)->empty())
            return;
        std::filesystem::path folder = (*answer)->front();
        app.background<std::expected<void, std::string>>([folder] { return repo_open::init_repository(folder); },
               [self, folder](std::expected<void, std::string> made, App& app) {
                   (void)self.update(app, [&](QuillmereView& view, Context<QuillmereView>& cx) {
                       if (!made) {
                           view.show_error_banner(view.state()->active_repo, made.error());
                           return;
                       }
                       view.push_toast(NoticeKind::Info, "Initialized repository at " + folder.string(), cx);
                       view.open_repo_path(folder, cx);
                   });
               })
            .detach();
    }).detach();
}

void QuillmereView::show_open_repo_panel(Context<QuillmereView>& cx)
{
    m_open_panel_visible = true;
    m_open_repo_path_input.update(cx.app(), [](widget_kit::TextInput& input, Context<widget_kit::TextInput>& icx) { input.set_text("", icx); });
    cx.notify();
}

void QuillmereView::show_open_repo_panel_fallback(Window& window, bool toast, Context<QuillmereView>& cx)
{
    show_open_repo_panel(cx);
    window.focus(m_open_repo_path_input.read(cx.app()).focus_handle);
    if (toast)
        push_toast(NoticeKind::Warning, "Native folder picker unavailable. Enter a repository path manually.", cx);
}

void QuillmereView::submit_open_repo_panel(Context<QuillmereView>& cx)
{
    std::string const typed(foundation::text_utils::trim_blanks_and_line_ends(m_open_repo_path_input.read(cx.app()).text()));
    if (!typed.empty()) {
        // A typed path is sent as typed: no search for repositories inside it.
        m_pending_open.emplace_back(typed);
        dispatch(state::Msg(state::message::OpenRepo { typed }));
        m_open_panel_visible = false;
    }
    cx.notify();
}

AnyElement QuillmereView::open_repo_panel(Context<QuillmereView>& cx) const
{
    auto self = cx.weak_entity();
    auto submit = [self](App& app) { (void)self.update(app, [](QuillmereView& v, Context<QuillmereView>& cx) { v.submit_open_repo_panel(cx); }); };
    // Enter opens what was typed and Escape closes the panel; nothing else binds these keys here.
    auto close = [self](App& app) {
        (void)self.update(app, [](QuillmereView& v, Context<QuillmereView>& cx) {
            v.m_open_panel_visible = false;
            cx.notify();
        });
    };
    auto keys = [submit, close](KeyDownEvent const& e, Window&, App& app) {
        if (e.keystroke.modifiers != Modifiers {})
            return;
        if (e.keystroke.key == "enter")
            submit(app);
        else if (e.keystroke.key == "escape")
            close(app);
    };
    return into_any(div().id("open_repo_panel").flex_col().gap(rems(0.5f)).w_full().on_key_down(std::move(keys))
            .child(div().text_color(m_theme.foreground.secondary).child(text("Open a repository folder:")))
            .child(div().flex_row().gap(rems(0.5f)).items_center()
                    .child(div().id("open_repo_path").flex_1().child(toolkit::view(m_open_repo_path_input)))
                    .child(div().id("open_repo_submit").px(rems(0.75f)).py(rems(0.375f)).rounded(px(m_theme.radii.control))
                            .bg(m_theme.accent.solid).text_color(m_theme.accent.on_solid).cursor_pointer()
                            .on_click([submit](ClickEvent const&, Window&, App& app) { submit(app); })
                            .child(text("Open")))
                    .child(div().id("open_repo_close").px(rems(0.75f)).py(rems(0.375f)).rounded(px(m_theme.radii.control))
                            .cursor_pointer().hover([this](StyleRefinement s) { return std::move(s).bg(m_theme.interaction.hover_background); })
                            .on_click([close](ClickEvent const&, Window&, App& app) { close(app); })
                            .child(text("Close")))));
}

void QuillmereView::open_repo_path(std::filesystem::path const& path, Context<QuillmereView>& cx)
{
    open_repo_path(path);
    cx.notify();
}

void QuillmereView::open_repo_path(std::filesystem::path const& path)
{
    for (auto& repo : app::repositories_within(path)) {
        m_pending_open.push_back(repo);
        dispatch(state::Msg(state::message::OpenRepo { std::move(repo) }));
    }
    m_open_panel_visible = false;
}

}
