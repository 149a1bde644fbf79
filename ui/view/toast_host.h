#pragma once

// The window's notifications: short toasts in the bottom-left corner that
// expire by kind and may carry actions, and progress cards for running git
// hooks and submodules being added. Errors are not toasts: they go to the
// window's error banner. Views reach the host through the root view.

#include "ui/view/tooltip_host.h"

#include "widget-kit/kit/text_input/text_input.h"
#include "widget-kit/theme/app_theme.h"

#include "state/model/activity.h"
#include "state/model/repo.h"
#include "state/model/repo_id.h"

#include "toolkit/app/app.h"
#include "toolkit/element/element.h"

#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace ui {

class QuillmereView;
class ToastHost;
using ToastHostContext = toolkit::Context<ToastHost>;
using foundation::git_operation::GitOperationId;

enum class ToastKind : uint8_t { Success, Warning, Error };

struct ToastAction {
    struct OpenUrl {
        std::string label;
        std::string url;
    };
    struct ViewGitOutput {
        std::string label;
        state::RepoId repo_id;
        GitOperationId operation_id;
    };
    struct RestartToUpdate {
        std::string label;
    };
    std::variant<OpenUrl, ViewGitOutput, RestartToUpdate> value;

    std::string const& label() const;
};

struct ToastState {
    uint64_t id = 0;
    ToastKind kind = ToastKind::Success;
    /// The message, selectable and copyable.
    toolkit::Entity<widget_kit::TextInput> message_input;
    std::vector<ToastAction> actions;
    std::optional<std::chrono::nanoseconds> auto_dismiss;
    /// The message was indented text and shows as a code block.
    bool monospace = false;
};

struct HookProgressToast {
    state::RepoId repo_id;
    state::GitHookOperation operation;
};

/// A message with lines indented by four spaces loses that indent and shows in a monospace block.
struct ToastMessage {
    std::string text;
    bool monospace = false;
};
ToastMessage rewrite_toast_message(std::string message);

class ToastHost {
public:
    /// Lifetimes of toasts pushed through `push_toast`.
    static constexpr auto success_lifetime = std::chrono::seconds(6);
    static constexpr auto warning_lifetime = std::chrono::seconds(10);
    /// Added to a lifetime before removal: the card's enter and exit animations.
    static constexpr auto animation_allowance = std::chrono::milliseconds(400);

    ToastHost(widget_kit::AppTheme theme, toolkit::WeakEntity<QuillmereView> root_view)
        : theme(theme)
        , root_view(std::move(root_view))
    {
    }

    /// Success and warning toasts; an error goes to the window's banner instead.
    void push_toast(ToastKind kind, std::string_view message, ToastHostContext& cx);
    uint64_t push_toast_inner(ToastKind kind, std::string message, std::vector<ToastAction> actions,
        std::optional<std::chrono::nanoseconds> auto_dismiss, ToastHostContext& cx);
    void remove_toast(uint64_t id, ToastHostContext& cx);
    /// The running or stopping git operations with hooks, over the window's repositories.
    void sync_hook_progress(std::vector<std::pair<state::RepoId, state::GitHookOperation>> operations, ToastHostContext& cx);
    void handle_toast_action(uint64_t toast_id, ToastAction const& action, ToastHostContext& cx);
    /// Run deferred: shows `message` in the root view's banner unless blank or already shown.
    static void route_error_to_banner(toolkit::WeakEntity<QuillmereView> const& root_view, std::string const& message, toolkit::App& app);

    toolkit::AnyElement render(toolkit::Window& window, ToastHostContext& cx);

    std::optional<state::RepoId> hook_dialog_repo;
    std::vector<ToastState> toasts;
    std::vector<state::SubmoduleAddProgressState> submodule_add_progress;
    std::vector<HookProgressToast> hook_progress;
    widget_kit::AppTheme theme;
    toolkit::WeakEntity<QuillmereView> root_view;
    /// The clone operation whose result was last announced, by destination path.
    std::map<std::string, uint64_t> clone_announcements;
    uint64_t next_id = 1;
    /// Opens the hook activity dialog of a repository (with an operation selected); set by the root view.
    std::function<void(state::RepoId, std::optional<GitOperationId>, toolkit::App&)> open_hook_activity;
    std::optional<toolkit::WeakEntity<TooltipHost>> tooltip_host;

private:
    toolkit::AnyElement toast_card(ToastState const& toast, uint32_t scale_percent, ToastHostContext& cx) const;
    toolkit::AnyElement hook_card(std::vector<HookProgressToast const*> const& visible, float scale, uint32_t scale_percent) const;
    toolkit::AnyElement submodule_card(state::SubmoduleAddProgressState const& entry) const;
};

}
