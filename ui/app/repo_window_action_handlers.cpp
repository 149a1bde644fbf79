// The actions aimed at one repository window: the active one, or the active
// normal window and else any normal window. The target is chosen when the
// deferred work runs; a focused mergetool window is never a target.

#include "state/model/app.h"
#include "state/msg/message.h"
#include "toolkit/window/window.h"
#include "ui/app/action_handlers.h"
#include "ui/app/app_actions.h"
#include "ui/app/open_window.h"
#include "ui/app/window_registry.h"
#include "ui/view/quillmere_view.h"
#include "ui/view/view_actions.h"

namespace ui::app {

using namespace toolkit;

namespace {

using Work = std::function<void(QuillmereView&, Context<QuillmereView>&)>;

template<typename A>
void on_action_in_active_window(App& app, Work work)
{
    on_app_action_deferred<A>(app, [work = std::move(work)](App& app) {
        auto entry = active_quillmere_window_entry(app);
        if (!entry || entry->focused_mergetool)
            return;
        (void)entry->view.update(app, work);
    });
}

template<typename A>
void on_action_in_active_or_existing_window(App& app, Work work)
{
    on_app_action_deferred<A>(app, [work = std::move(work)](App& app) {
        if (auto entry = find_normal_quillmere_window(app))
            (void)entry->view.update(app, work);
    });
}

void locate_file_in_active_or_existing_normal_window(App& app)
{
    auto entry = find_normal_quillmere_window(app);
    if (!entry)
        return;
    auto done = entry->view.update(app, [](QuillmereView& view, Context<QuillmereView>& cx) { view.locate_open_file_in_explorer(cx); });
    if (done && app.active_window() != entry->window.id)
        (void)activate_quillmere_window(app, entry->window.id);
}

state::RepoState const* active_open_repo(state::AppState const& model)
{
    return model.active_repo ? model.repo(*model.active_repo) : nullptr;
}

template<typename M>
Work navigate()
{
    return [](QuillmereView& view, Context<QuillmereView>& cx) {
        // FIXME: read the main pane's snapshot once the main pane exists; the root view's is the same store's.
        if (auto repo = view.state()->active_repo) {
            view.dispatch(state::Msg(M { *repo }));
            cx.notify();
        }
    };
}

}

void install_repo_window_action_handlers(App& app)
{
    using namespace app_menu;
    on_app_action_deferred<view_actions::LocateFileInExplorer>(app, locate_file_in_active_or_existing_normal_window);
    on_action_in_active_or_existing_window<OpenInCodeEditor>(app, [](QuillmereView& view, Context<QuillmereView>& cx) {
        if (auto const* repo = active_open_repo(*view.state()))
            view.open_path_in_external_code_editor(repo->path, cx);
        else
            view.show_error_banner(view.state()->active_repo, "No active repository to open in code editor.");
    });
    on_action_in_active_or_existing_window<OpenRepositoryLocation>(app, [](QuillmereView& view, Context<QuillmereView>& cx) {
        view.open_active_repo_location(cx);
    });
    on_action_in_active_or_existing_window<CopyRepositoryLocation>(app, [](QuillmereView& view, Context<QuillmereView>& cx) {
        view.copy_active_repo_location(cx);
    });
    on_action_in_active_window<ShowReflog>(app, [](QuillmereView& view, Context<QuillmereView>& cx) {
        if (auto repo = view.state()->active_repo)
            view.open_reflog_panel(*repo, cx);
    });
    on_action_in_active_window<PreviousRepository>(app, [](QuillmereView& view, Context<QuillmereView>& cx) {
        view.activate_repo_tab_in_direction(false, cx);
    });
    on_action_in_active_window<NextRepository>(app, [](QuillmereView& view, Context<QuillmereView>& cx) {
        view.activate_repo_tab_in_direction(true, cx);
    });
    on_action_in_active_window<NavigateBack>(app, navigate<state::message::GlobalNavBack>());
    on_action_in_active_window<NavigateForward>(app, navigate<state::message::GlobalNavForward>());
}

}
