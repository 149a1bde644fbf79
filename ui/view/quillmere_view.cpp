#include "ui/view/quillmere_view.h"

#include "foundation/process/git_runtime.h"
#include "state/model/app.h"
#include "state/msg/message.h"
#include "state/session/ui_session.h"
#include "toolkit/toolkit.h"
#include "ui/app/closing.h"
#include "ui/app/focused_mergetool.h"
#include "ui/app/repositories_within.h"
#include "ui/app/window_registry.h"
#include "ui/startup_probe.h"
#include "ui/view/splash.h"
#include "ui/view/tooltip.h"

namespace ui {

using namespace toolkit;

namespace {

std::vector<std::filesystem::path> repo_paths_of(state::AppState const& model)
{
    std::vector<std::filesystem::path> paths;
    paths.reserve(model.repos.size());
    for (auto const& repo : model.repos)
        paths.push_back(repo.path);
    return paths;
}

std::string repo_name(std::filesystem::path const& path)
{
    auto name = path.filename().string();
    if (name.empty())
        name = path.parent_path().filename().string();
    return name.empty() ? path.string() : name;
}

void emit_first_interactive(App& app)
{
    auto const& probe = startup_probe::config();
    if (startup_probe::FIRST_INTERACTIVE_EMITTED.exchange(true))
        return;
    startup_probe::emit_payload(startup_probe::base_payload(startup_probe::StartupProbeEvent::FirstInteractive));
    // The repositories may all have become ready before this frame; no later snapshot would then end the run.
    if (probe.auto_exit && (probe.expect_ready_repos.value_or(0) == 0 || startup_probe::expected_repos_ready()))
        app.quit();
}

// Runs in every frame once the root's children have their bounds; only the
// first frame of the process reports.
void note_painted(Window& window)
{
    if (!startup_probe::config().enabled || startup_probe::FIRST_PAINT_EMITTED.exchange(true))
        return;
    startup_probe::emit_payload(startup_probe::base_payload(startup_probe::StartupProbeEvent::FirstPaint));
    // This callback runs once the first frame is out; the one it asks for runs with the frame after it.
    window.on_next_frame([](Window& w, App&) { w.on_next_frame([](Window&, App& app) { emit_first_interactive(app); }); });
}

}

QuillmereView::QuillmereView(state::store::AppStore store, QuillmereViewConfig config, WindowId window)
    : m_store(std::move(store))
    , m_config(std::move(config))
    , m_window(window)
{
}

QuillmereView QuillmereView::new_with_config(state::store::AppStore store, QuillmereViewConfig config,
    Window& window, Context<QuillmereView>& cx)
{
    QuillmereView view(std::move(store), std::move(config), window.id());
    App& app = cx.app();
    view.m_state = view.m_store.snapshot();
    view.m_model = app.new_entity<AppUiModel>([&](Context<AppUiModel>&) { return AppUiModel { view.m_state, 0 }; });
    auto self = cx.weak_entity();
    view.m_model_observer = app.observe(view.m_model, [self](App& app) {
        bool complete = false;
        auto applied = self.update(app, [&](QuillmereView& v, Context<QuillmereView>& cx) {
            auto snapshot = v.m_model.read(app).state;
            size_t ready = 0;
            for (auto const& repo : snapshot->repos)
                ready += repo.open_state.is_ready() ? 1 : 0;
            complete = startup_probe::note_repo_progress(ready, snapshot->repos.size());
            v.apply_state_snapshot(std::move(snapshot), cx);
        });
        if (complete)
            app.defer([](App& app) { app.quit(); });
        return applied.has_value();
    });
    // The observer is in place before the first snapshot can arrive.
    view.m_poller.start(app, view.m_store, view.m_model.downgrade());

    // Child views, in the order the window's layers expect them.
    view.m_tooltip_host = app.new_entity<TooltipHost>([&](TooltipHostContext&) { return TooltipHost(view.m_theme); });
    view.m_toast_host = app.new_entity<ToastHost>([&](ToastHostContext&) {
        ToastHost host(view.m_theme, self);
        host.tooltip_host = view.m_tooltip_host.downgrade();
        return host;
    });
    // The window's own text inputs come after its child views.
    view.m_open_repo_path_input = view.new_text_input(app, "/path/to/repository");
    // The field's own key bindings take Enter; it reports it, and the shown panel opens what was typed.
    view.m_open_panel_observer = app.observe(view.m_open_repo_path_input, [self](App& app) {
        return self.update(app, [&](QuillmereView& v, Context<QuillmereView>& cx) {
            bool const enter = v.m_open_repo_path_input.update(app, [](widget_kit::TextInput& input, Context<widget_kit::TextInput>&) {
                return std::exchange(input.interaction.enter_pressed, false);
            });
            if (enter && v.m_open_panel_visible)
                v.submit_open_repo_panel(cx);
        }).has_value();
    });
    view.create_auth_inputs(app);

    // The window's profiles: the one it was started for, else the file's active one.
    auto profiles = state::profile::load_profiles();
    view.m_active_profile_id = view.m_config.starting_profile ? view.m_config.starting_profile : profiles.active_profile_id;
    view.m_profiles = std::move(profiles.profiles);

    if (view.m_config.secondary_window) {
        view.m_pinned = true;
        view.dispatch(state::Msg(state::message::MarkSecondaryWindow {}));
    }

    auto const& probe = startup_probe::config();
    bool restore = view.m_state->repos.empty() && !view.m_config.initial_repository && !view.m_config.focused_mergetool
        && !(probe.enabled && probe.disable_auto_restore);
    if (restore) {
        auto session = state::session::load();
        if (!session.open_repos.empty())
            view.dispatch(state::Msg(state::message::RestoreSession { session.open_repos, session.active_repo, std::nullopt }));
    }
    // FIXME: a focused mergetool window selects the merged file's conflict once
    // the conflict resolver exists; for now it opens the repository.
    if (view.m_config.start_path)
        view.open_repo_path(*view.m_config.start_path);

    view.sync_registry(app, self);
    return view;
}

void QuillmereView::dispatch(state::Msg message) const { m_store.dispatch(std::move(message)); }

void QuillmereView::sync_registry(App& app, WeakEntity<QuillmereView> self) const
{
    app::sync_quillmere_window_state(app, WindowHandle<QuillmereView> { m_window }, std::move(self),
        m_config.focused_mergetool, repo_paths_of(*m_state));
}

void QuillmereView::apply_state_snapshot(state::AppStateHandle snapshot, Context<QuillmereView>& cx)
{
    m_state = std::move(snapshot);
    if (!m_state->repos.empty())
        m_pending_open.clear();
    sync_registry(cx.app(), cx.weak_entity());
    cx.notify();
}

AnyElement QuillmereView::title_bar(Window& window) const
{
    std::string title = "Quillmere";
    if (m_config.focused_mergetool_settings)
        title = app::focused_mergetool_title(m_config.focused_mergetool_settings->merged);
    else if (m_state->active_repo)
        if (auto const* repo = m_state->repo(*m_state->active_repo))
            title = repo_name(repo->path) + " — Quillmere";
    auto button = [&](char const* id, char const* label, std::function<void(ClickEvent const&, Window&, App&)> action) {
        return div().id(id).w(rems(2.5f)).h_full().flex_row().items_center().justify_center().cursor_pointer()
            .hover([this](StyleRefinement s) { return std::move(s).bg(m_theme.interaction.hover_background); })
            .on_click(std::move(action))
            .child(text(label));
    };
    (void)window;
    return into_any(div().id("title_bar").h(rems(2.25f)).w_full().flex_row().items_center()
            .bg(m_theme.surface.chrome).border_b(1).border_color(m_theme.stroke.subtle)
            .child(div().id("title_drag").flex_1().h_full().flex_row().items_center().px(rems(0.75f))
                    .window_control_area(WindowControlArea::Drag).overflow_hidden()
                    .text_color(m_theme.foreground.secondary).child(div().whitespace_nowrap().child(text(title))))
            .child(button("minimize_btn", "–", [](ClickEvent const&, Window& w, App&) { w.minimize(); }))
            .child(button("maximize_btn", "□", [](ClickEvent const&, Window& w, App&) { w.zoom(); }))
            .child(button("close_btn", "×", [](ClickEvent const&, Window& w, App& app) { app::close_window_or_warn(w, app); })));
}

AnyElement QuillmereView::content(Context<QuillmereView>& cx) const
{
    auto const& model = *m_state;
    std::string heading;
    std::vector<std::string> lines;
    bool failed = false;
    if (!model.git_runtime.is_available())
        return git_unavailable_card();
    if (model.repos.empty() && !m_pending_open.empty()) {
        heading = "Opening " + repo_name(m_pending_open.front()) + "…";
        for (auto const& path : m_pending_open)
            lines.push_back(path.string());
    } else if (model.repos.empty()) {
        heading = "No repository open";
        lines.push_back("Start Quillmere with a repository folder to open it: quillmere PATH");
        lines.push_back("The launchpad, with recent repositories, cloning and browsing, is not part of this build yet.");
    } else {
        auto const* repo = model.active_repo ? model.repo(*model.active_repo) : nullptr;
        if (!repo)
            repo = &model.repos.front();
        std::string name = repo_name(repo->path);
        if (auto const* error = repo->open_state.error()) {
            heading = "Could not open " + name;
            lines.push_back(*error);
            failed = true;
        } else if (repo->open_state.is_ready()) {
            heading = name;
            lines.push_back("The repository is open. Its history, status and diff panes are not part of this build yet.");
        } else {
            heading = "Opening " + name + "…";
        }
        lines.insert(lines.begin(), repo->path.string());
    }
    if (auto const& merge = m_config.focused_mergetool_settings) {
        lines.push_back("Merging " + merge->merged.string() + " (" + merge->label_local + " and " + merge->label_remote
            + ", base " + merge->label_base + ").");
        lines.push_back("The conflict resolver is not part of this build yet: closing this window leaves the file as "
                        "it is, and git sees the merge as not done.");
    }
    // The store's latest notices (no toast host yet to show them).
    size_t shown = std::min<size_t>(model.notifications.size(), 3);
    for (size_t i = model.notifications.size() - shown; i < model.notifications.size(); ++i)
        lines.push_back(model.notifications[i].message);

    auto card = div().id("state_card").flex_col().gap(rems(0.5f)).p(rems(1.5f)).w(rems(36)).max_w(relative(1))
                    .shadow(view::splash::interstitial_card_shadow())
                    .bg(m_theme.surface.panel).rounded(px(m_theme.radii.popover)).border(1)
                    .border_color(failed ? m_theme.status.danger.border : m_theme.stroke.subtle)
                    .child(div().id("state_heading").text_size(rems(1.25f)).font_weight(600)
                            .text_color(failed ? m_theme.status.danger.foreground : m_theme.foreground.primary)
                            .child(text(heading)));
    for (size_t i = 0; i < lines.size(); ++i)
        card = Div(std::move(card).child(div().id(ElementId("state_line", i)).text_color(m_theme.foreground.secondary).child(text(lines[i]))));
    if (m_open_panel_visible)
        card = Div(std::move(card).child(open_repo_panel(cx)));

    auto tabs = div().id("repo_tabs").flex_row().gap(rems(0.25f)).px(rems(0.5f));
    if (model.repos.size() > 1)
        for (size_t i = 0; i < model.repos.size(); ++i) {
            bool active = model.active_repo == model.repos[i].id;
            tabs = Div(std::move(tabs).child(div().id(ElementId("repo_tab", i)).px(rems(0.75f)).py(rems(0.25f))
                    .rounded(px(m_theme.radii.control))
                    .bg(active ? m_theme.interaction.selected_background : m_theme.surface.chrome)
                    .child(text(repo_name(model.repos[i].path)))));
        }
    return into_any(div().id("workspace").flex_1().flex_col().gap(rems(0.5f)).pt(rems(0.5f))
            .child(error_banner(cx))
            .child(std::move(tabs))
            .child(div().flex_1().flex_row().items_center().justify_center().p(rems(2)).child(std::move(card))));
}

AnyElement QuillmereView::git_unavailable_card() const
{
    namespace git = foundation::process::git_executable_availability;
    auto const& guide = view::splash::git_install_guide();
    auto const* missing = std::get_if<git::Unavailable>(&m_state->git_runtime.availability);
    auto secondary = [&](std::string line, char const* id) {
        return div().id(id).text_color(m_theme.foreground.secondary).child(text(std::move(line)));
    };
    auto install = Div(view::splash::git_unavailable_section("Install Git", m_theme)
            .child(secondary(std::string(guide.intro), "git_install_intro"))
            .child(div().id("git_install_command").font_family("Lilex").px(rems(0.75f)).py(rems(0.5f))
                    .rounded(px(m_theme.radii.control)).bg(m_theme.surface.input).child(text(std::string(guide.command))))
            .child(secondary("Or download it from " + std::string(guide.download_page), "git_download_page")));
    auto executable = Div(view::splash::git_unavailable_section("Git executable", m_theme)
            .child(secondary("Choosing another git executable is done in the preferences, which are not part of this "
                             "build yet; Quillmere uses the git found on PATH.", "git_executable_choice")));
    auto card = div().id("state_card").flex_col().gap(rems(1)).p(rems(1.5f)).w(rems(36)).max_w(relative(1))
                    .shadow(view::splash::interstitial_card_shadow())
                    .bg(m_theme.surface.panel).rounded(px(m_theme.radii.popover)).border(1).border_color(m_theme.stroke.subtle)
                    .child(div().id("state_heading").text_size(rems(1.25f)).font_weight(600).child(text("Git executable unavailable")))
                    .child(secondary("Quillmere reads and changes repositories with git, and no usable git executable was found"
                            + (missing && !missing->detail.empty() ? ": " + missing->detail : std::string(".")), "git_missing_detail"))
                    .child(std::move(install))
                    .child(std::move(executable));
    return into_any(div().id("workspace").flex_1().flex_row().items_center().justify_center().p(rems(2)).child(std::move(card)));
}

AnyElement QuillmereView::error_banner(Context<QuillmereView>& cx) const
{
    auto const& banner = m_state->banner_error;
    if (!banner)
        return into_any(div());
    auto self = cx.weak_entity();
    auto dismiss = div().id("error_banner_dismiss").px(rems(0.5f)).py(rems(0.125f)).rounded(px(m_theme.radii.control))
                       .cursor_pointer().hover([this](StyleRefinement s) { return std::move(s).bg(m_theme.interaction.hover_background); })
                       .on_click([self](ClickEvent const&, Window&, App& app) {
                           (void)self.update(app, [](QuillmereView& view, Context<QuillmereView>&) {
                               view.dispatch(state::Msg(state::message::DismissBannerError {}));
                           });
                       })
                       .child(text("Dismiss"));
    return into_any(div().id("error_banner").mx(rems(0.5f)).px(rems(0.75f)).py(rems(0.5f)).flex_row().items_center().gap(rems(0.75f))
            .rounded(px(m_theme.radii.control)).bg(m_theme.status.danger.background).border(1)
            .border_color(m_theme.status.danger.border).text_color(m_theme.status.danger.foreground)
            .child(div().id("error_banner_message").flex_1().min_w(px(0)).child(text(banner->message)))
            .child(std::move(dismiss)));
}

AnyElement QuillmereView::render(Window& window, Context<QuillmereView>& cx)
{
    auto tooltips = m_tooltip_host.downgrade();
    return into_any(div().id("quillmere_root").size_full().flex_col()
            .bg(m_theme.surface.canvas).text_color(m_theme.foreground.primary).font_family("IBM Plex Sans")
            .on_children_prepainted([](std::vector<Bounds> const&, Window& w, App&) { note_painted(w); })
            .on_mouse_move([tooltips](MouseMoveEvent const& event, Window&, App& app) {
                (void)tooltips.update(app, [&](TooltipHost& host, TooltipHostContext& cx) { host.on_mouse_moved(event.position, cx); });
            })
            // Any press anywhere ends the tooltips shown now, before the press reaches its target.
            .capture_mouse_down([](MouseDownEvent const&, Window&, App& app) { dismiss_tooltips(app); })
            .child(title_bar(window))
            .child(content(cx))
            .child(m_state->auth_prompt ? auth_prompt_form(cx) : into_any(div()))
            .child(toolkit::view(m_toast_host))
            .child(toolkit::view(m_tooltip_host)));
}

}
