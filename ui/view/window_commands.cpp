// What the application's actions ask of a repository window. Where the part
// of the window that would do the work is not built yet, the window says so
// in a notice instead of doing nothing.

#include "ui/view/quillmere_view.h"

#include "state/model/app.h"
#include "state/msg/message.h"
#include "state/session/ui_session.h"
#include "toolkit/services/app_services.h"
#include "toolkit/services/openable_url.h"
#include "toolkit/toolkit.h"

#include <algorithm>

namespace ui {

using namespace toolkit;

namespace {

constexpr size_t notices_kept = 3;

state::RepoState const* active_open_repo(state::AppState const& model)
{
    return model.active_repo ? model.repo(*model.active_repo) : nullptr;
}

}

void QuillmereView::push_toast(NoticeKind kind, std::string message, Context<QuillmereView>& cx)
{
    m_notices.emplace_back(kind, message);
    while (m_notices.size() > notices_kept)
        m_notices.pop_front();
    if (kind == NoticeKind::Error) {
        show_error_banner(m_state->active_repo, message);
        return;
    }
    auto const toast = kind == NoticeKind::Warning ? ToastKind::Warning : ToastKind::Success;
    m_toast_host.update(cx.app(), [&](ToastHost& host, ToastHostContext& host_cx) { host.push_toast(toast, message, host_cx); });
    cx.notify();
}

void QuillmereView::show_error_banner(std::optional<state::RepoId> repo, std::string const& message) const
{
    auto const first = message.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return;
    if (m_state->banner_error && m_state->banner_error->repo == repo && m_state->banner_error->message == message)
        return;
    dispatch(state::Msg(state::message::ShowBannerError { repo, message }));
}

void QuillmereView::activate_repo_tab_in_direction(bool forward, Context<QuillmereView>& cx)
{
    auto const& repos = m_state->repos;
    if (repos.empty())
        return;
    auto const active = m_state->active_repo
        ? std::find_if(repos.begin(), repos.end(), [&](auto const& r) { return r.id == *m_state->active_repo; })
        : repos.end();
    state::RepoId target = repos.front().id;
    if (active != repos.end()) {
        if (repos.size() == 1)
            return;
        size_t const index = size_t(active - repos.begin());
        target = repos[forward ? (index + 1) % repos.size() : (index + repos.size() - 1) % repos.size()].id;
    }
    dispatch(state::Msg(state::message::SetActiveRepo { target }));
    cx.notify();
}

void QuillmereView::copy_active_repo_location(Context<QuillmereView>& cx)
{
    auto const* repo = active_open_repo(*m_state);
    if (!repo)
        return;
    std::string const location = repo->path.string();
    cx.app().platform().write_clipboard_text(location);
    push_toast(NoticeKind::Info, "Copied " + location, cx);
}

void QuillmereView::open_active_repo_location(Context<QuillmereView>& cx) const
{
    auto const* repo = active_open_repo(*m_state);
    if (!repo)
        return;
    auto self = cx.weak_entity();
    open_url(cx.app(), path_to_file_uri(repo->path), [self](UiResult<void> opened, App& app) {
        if (!opened)
            (void)self.update(app, [&](QuillmereView& view, Context<QuillmereView>& cx) {
                view.push_toast(NoticeKind::Error, "Could not open the folder: " + opened.error().message, cx);
            });
    }).detach();
}

void QuillmereView::open_path_in_external_code_editor(std::filesystem::path const& path, Context<QuillmereView>& cx)
{
    push_toast(NoticeKind::Warning, "Opening " + path.string() + " in a code editor is not part of this build yet.", cx);
}

void QuillmereView::locate_open_file_in_explorer(Context<QuillmereView>& cx)
{
    push_toast(NoticeKind::Warning, "The file browser is not part of this build yet.", cx);
}

void QuillmereView::open_reflog_panel(state::RepoId, Context<QuillmereView>& cx)
{
    push_toast(NoticeKind::Warning, "The reflog panel is not part of this build yet.", cx);
}

void QuillmereView::toggle_command_palette(Window&, Context<QuillmereView>& cx)
{
    push_toast(NoticeKind::Warning, "The command palette is not part of this build yet.", cx);
}

void QuillmereView::open_tutorial(Context<QuillmereView>& cx)
{
    push_toast(NoticeKind::Warning, "The tutorial is not part of this build yet.", cx);
}

void QuillmereView::toggle_launchpad(Context<QuillmereView>& cx)
{
    push_toast(NoticeKind::Warning, "The launchpad is not part of this build yet.", cx);
}

void QuillmereView::open_preferences(Context<QuillmereView>& cx)
{
    push_toast(NoticeKind::Warning, "The preferences are not part of this build yet.", cx);
}

void QuillmereView::toggle_repo_picker(Context<QuillmereView>& cx)
{
    push_toast(NoticeKind::Warning, "The repository switcher is not part of this build yet.", cx);
}

void QuillmereView::open_profile_switcher(Context<QuillmereView>& cx)
{
    push_toast(NoticeKind::Warning, "Profiles are not part of this build yet.", cx);
}

Entity<widget_kit::TextInput> QuillmereView::new_text_input(App& app, std::string_view placeholder) const
{
    return app.new_entity<widget_kit::TextInput>([&](Context<widget_kit::TextInput>& icx) {
        widget_kit::TextInputOptions options;
        options.placeholder = foundation::SharedString(std::string(placeholder));
        auto input = widget_kit::TextInput::from_options(std::move(options), icx.app());
        input.set_theme(m_theme, icx);
        return input;
    });
}


void QuillmereView::apply_ui_scale_percent(uint32_t percent, Window&, Context<QuillmereView>& cx)
{
    m_ui_scale_percent = percent;
    cx.notify();
    // The window's settings are saved off the UI thread; the session file is small.
    state::UiSettings settings;
    settings.ui_scale_percent = percent;
    cx.app().background_executor().post([settings = std::move(settings)]() mutable {
        if (auto saved = state::settings::persist_ui_settings(std::move(settings)); !saved)
            std::fprintf(stderr, "Failed to save the UI scale: %s\n", saved.error().display_text().c_str());
    });
}

}
