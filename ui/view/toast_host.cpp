#include "ui/view/toast_host.h"

#include "ui/view/components/button.h"
#include "ui/view/icons.h"
#include "ui/view/quillmere_view.h"
#include "ui/view/tooltip.h"

#include "widget-kit/desktop/ui_scale.h"

#include "toolkit/element/animation.h"
#include "toolkit/element/div.h"
#include "toolkit/element/text_element.h"
#include "toolkit/element/view.h"
#include "toolkit/services/app_services.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace ui {

using toolkit::Rgba;
using widget_kit::ThemeAppearance;

namespace {

constexpr auto enter_duration = std::chrono::milliseconds(180);
constexpr auto exit_duration = std::chrono::milliseconds(220);
constexpr auto spinner_cycle = std::chrono::milliseconds(850);

bool is_blank(std::string_view text) { return text.find_first_not_of(" \t\r\n\f\v") == std::string_view::npos; }

/// Opacity and horizontal offset of a toast card `elapsed` into its life.
std::pair<float, float> card_motion(std::chrono::nanoseconds elapsed, std::optional<std::chrono::nanoseconds> hold)
{
    auto quadratic = [](float t) { return t * t; };
    if (elapsed < enter_duration) {
        float p = quadratic(float(elapsed.count()) / float(std::chrono::nanoseconds(enter_duration).count()));
        return { p, -12 * (1 - p) };
    }
    if (!hold || elapsed < enter_duration + *hold)
        return { 1, 0 };
    auto into_exit = elapsed - enter_duration - *hold;
    float p = quadratic(std::min(1.0f, float(into_exit.count()) / float(std::chrono::nanoseconds(exit_duration).count())));
    return { 1 - p, -12 * p };
}

/// The frame of toast and submodule cards: a coloured stripe down the left edge.
toolkit::Div card_frame(widget_kit::AppTheme const& theme, Rgba border, Rgba stripe)
{
    using namespace toolkit;
    bool dark = theme.appearance == ThemeAppearance::Dark;
    return div().position_relative().min_w(px(360)).max_w(px(900)).flex_row().gap(px(12))
        .bg(theme.surface.raised.with_alpha(dark ? 0.96f : 0.98f)).border(1).border_color(border).rounded(px(theme.radii.popover))
        .overflow_hidden().shadow(widget_kit::shadow_popover(theme)).text_size(rems(1.125f)).text_color(theme.foreground.primary)
        .child(div().w(px(5)).flex_shrink_0().self_stretch().bg(stripe));
}

toolkit::AnyElement spinner(std::string id, Rgba color, float size)
{
    using namespace toolkit;
    return into_any(with_animation<Svg>(icons::svg_icon("icons/spinner.svg", color, size), ElementId(std::move(id)),
        Animation { spinner_cycle }.repeating(), [](Svg icon, float progress) { return std::move(icon).rotate(progress * 2 * float(M_PI)); }));
}

}

std::string const& ToastAction::label() const
{
    return std::visit([](auto const& a) -> std::string const& { return a.label; }, value);
}

ToastMessage rewrite_toast_message(std::string message)
{
    std::vector<std::string_view> lines;
    std::string_view rest = message;
    while (true) {
        auto end = rest.find('\n');
        auto line = rest.substr(0, end);
        if (end != std::string_view::npos && !line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        lines.push_back(line);
        if (end == std::string_view::npos)
            break;
        rest.remove_prefix(end + 1);
    }
    bool indented = std::any_of(lines.begin(), lines.end(), [](std::string_view l) { return l.size() >= 4 && l.starts_with("    "); });
    if (!indented)
        return { std::move(message), false };
    std::string text;
    for (size_t i = 0; i < lines.size(); ++i) {
        auto line = lines[i];
        if (line.starts_with("    "))
            line.remove_prefix(4);
        if (i > 0)
            text += '\n';
        text += line;
    }
    return { std::move(text), true };
}

void ToastHost::push_toast(ToastKind kind, std::string_view message, ToastHostContext& cx)
{
    switch (kind) {
    case ToastKind::Success:
        push_toast_inner(kind, std::string(message), {}, success_lifetime, cx);
        return;
    case ToastKind::Warning:
        push_toast_inner(kind, std::string(message), {}, warning_lifetime, cx);
        return;
    case ToastKind::Error:
        cx.app().defer([root = root_view, text = std::string(message)](toolkit::App& app) { route_error_to_banner(root, text, app); });
        return;
    }
}

uint64_t ToastHost::push_toast_inner(ToastKind kind, std::string message, std::vector<ToastAction> actions,
    std::optional<std::chrono::nanoseconds> auto_dismiss, ToastHostContext& cx)
{
    uint64_t id = next_id;
    next_id = id == UINT64_MAX ? 1 : id + 1;
    auto rewritten = rewrite_toast_message(std::move(message));
    auto input = cx.app().new_entity<widget_kit::TextInput>([&](widget_kit::TextInputContext& icx) {
        return widget_kit::TextInput::from_options({ .multiline = true, .read_only = true, .chromeless = true, .soft_wrap = true }, icx.app());
    });
    input.update(cx.app(), [&](widget_kit::TextInput& t, widget_kit::TextInputContext& icx) {
        t.set_theme(theme, icx);
        t.set_text(rewritten.text, icx);
        icx.notify();
    });
    toasts.push_back({ id, kind, std::move(input), std::move(actions), auto_dismiss, rewritten.monospace });
    cx.notify();
    if (auto_dismiss) {
        // Whole seconds only, plus the time the card takes to slide in and out.
        auto wait = std::chrono::duration_cast<std::chrono::seconds>(*auto_dismiss) + animation_allowance;
        cx.app().timer(wait, [weak = cx.weak_entity(), id](toolkit::App& app) {
            (void)weak.update(app, [&](ToastHost& host, ToastHostContext& hcx) { host.remove_toast(id, hcx); });
        }).detach();
    }
    return id;
}

void ToastHost::remove_toast(uint64_t id, ToastHostContext& cx)
{
    if (std::erase_if(toasts, [id](ToastState const& t) { return t.id == id; }) > 0)
        cx.notify();
}

void ToastHost::sync_hook_progress(std::vector<std::pair<state::RepoId, state::GitHookOperation>> operations, ToastHostContext& cx)
{
    hook_progress.clear();
    for (auto& [repo, operation] : operations)
        hook_progress.push_back({ repo, std::move(operation) });
    cx.notify();
}

void ToastHost::handle_toast_action(uint64_t toast_id, ToastAction const& action, ToastHostContext& cx)
{
    std::visit(
        [&](auto const& a) {
            using A = std::decay_t<decltype(a)>;
            if constexpr (std::is_same_v<A, ToastAction::OpenUrl>) {
                toolkit::open_url(cx.app(), a.url, [weak = cx.weak_entity(), toast_id](toolkit::UiResult<void> opened, toolkit::App& app) {
                    (void)weak.update(app, [&](ToastHost& host, ToastHostContext& hcx) {
                        if (opened)
                            host.remove_toast(toast_id, hcx);
                        else
                            host.push_toast(ToastKind::Error, fmt::format("Failed to open link: {}", opened.error().message), hcx);
                    });
                }).detach();
            } else if constexpr (std::is_same_v<A, ToastAction::ViewGitOutput>) {
                if (open_hook_activity)
                    cx.app().defer([open = open_hook_activity, repo = a.repo_id, op = a.operation_id](toolkit::App& app) { open(repo, op, app); });
                remove_toast(toast_id, cx);
            } else {
                // FIXME: there is no update controller yet; with none registered the action does nothing.
            }
        },
        action.value);
}

void ToastHost::route_error_to_banner(toolkit::WeakEntity<QuillmereView> const& root_view, std::string const& message, toolkit::App& app)
{
    (void)root_view.update(app, [&](QuillmereView& view, toolkit::Context<QuillmereView>& cx) {
        cx.notify();
        if (is_blank(message))
            return;
        if (auto const& state = view.state(); state && state->banner_error && !state->banner_error->repo && state->banner_error->message == message)
            return;
        view.dispatch(state::Msg(state::message::ShowBannerError { std::nullopt, message }));
    });
}

toolkit::AnyElement ToastHost::render(toolkit::Window&, ToastHostContext& cx)
{
    using namespace toolkit;
    std::vector<HookProgressToast const*> visible_hooks;
    for (auto const& h : hook_progress)
        if (!hook_dialog_repo || h.repo_id != *hook_dialog_repo)
            visible_hooks.push_back(&h);
    if (toasts.empty() && submodule_add_progress.empty() && visible_hooks.empty())
        return into_any(div());

    uint32_t percent = std::clamp<uint32_t>(widget_kit::ui_scale::current(cx.app()).percent, 80, 200);
    float scale = float(percent) / 100.0f;
    bool any_progress = !submodule_add_progress.empty() || !visible_hooks.empty();
    size_t shown = std::min(toasts.size(), size_t(any_progress ? 2 : 3));

    // Presses on the stack do not reach the views beneath it.
    auto stack = div().id("toast_stack").flex_col().items_start().gap(px(12)).occlude();
    for (size_t i = 0; i < shown; ++i)
        stack.add_child(toast_card(toasts[toasts.size() - 1 - i], percent, cx));
    for (auto const& entry : submodule_add_progress)
        stack.add_child(submodule_card(entry));
    if (!visible_hooks.empty())
        stack.add_child(hook_card(visible_hooks, scale, percent));
    return into_any(div().id("toast_layer").absolute().top(px(0)).left(px(0)).w(relative(1)).h(relative(1)).p(px(16)).flex_row()
                        .justify_start().items_end().child(std::move(stack)));
}

toolkit::AnyElement ToastHost::toast_card(ToastState const& toast, uint32_t percent, ToastHostContext& cx) const
{
    using namespace toolkit;
    bool dark = theme.appearance == ThemeAppearance::Dark;
    auto const& k = toast.kind == ToastKind::Success ? theme.status.success
        : toast.kind == ToastKind::Warning           ? theme.status.warning
                                                     : theme.status.danger;
    Rgba stripe = dark ? k.foreground.with_alpha(0.85f) : k.foreground;
    Rgba border = dark ? k.foreground.with_alpha(0.55f) : k.border;

    auto message = div().id("toast_message_scroll").max_h(px(200)).overflow_y_scroll().child(toolkit::view(toast.message_input));
    if (toast.monospace)
        std::move(message).font_family("Lilex").bg(theme.surface.canvas.with_alpha(dark ? 0.28f : 0.75f)).rounded(px(theme.radii.row))
            .py(rems(0.25f)).px(rems(0.5f));
    auto content = div().flex_1().min_w(px(0)).pt(px(12)).pr(px(48)).pb(px(12)).pl(px(16)).flex_col().gap(rems(0.25f)).child(std::move(message));
    auto weak = cx.weak_entity();
    if (!toast.actions.empty()) {
        auto row = div().flex_row().items_center().gap(rems(0.5f));
        for (size_t i = 0; i < toast.actions.size(); ++i) {
            auto const& action = toast.actions[i];
            row.add_child(Button::new_(fmt::format("toast_action_{}_{}", toast.id, i), action.label())
                              .variant(ButtonVariant::Outline)
                              .render_percent(theme, percent)
                              .on_click([weak, id = toast.id, action](ClickEvent const&, Window&, App& app) {
                                  (void)weak.update(app, [&](ToastHost& host, ToastHostContext& hcx) { host.handle_toast_action(id, action, hcx); });
                              }));
        }
        content.add_child(std::move(row));
    }
    auto close = quillmere_tooltip(Button::new_(fmt::format("toast_close_{}", toast.id), "")
                                       .icon(into_any(icons::svg_icon("icons/generic_close.svg", theme.foreground.secondary, 14 * float(percent) / 100)))
                                       .variant(ButtonVariant::Subtle)
                                       .render_percent(theme, percent),
        "Dismiss notification", theme)
                     .on_click([weak, id = toast.id](ClickEvent const&, Window&, App& app) {
                         (void)weak.update(app, [&](ToastHost& host, ToastHostContext& hcx) { host.remove_toast(id, hcx); });
                     });
    auto card = card_frame(theme, border, stripe)
                    .child(std::move(content))
                    .child(div().absolute().top(px(8)).right(px(8)).child(std::move(close)));
    auto hold = toast.auto_dismiss;
    Duration total = enter_duration;
    if (hold)
        total = std::chrono::duration_cast<Duration>(enter_duration + *hold + exit_duration);
    return into_any(with_animation<Div>(std::move(card), ElementId("toast", toast.id), Animation { total }, [total, hold](Div card, float progress) {
        auto elapsed = std::chrono::nanoseconds(int64_t(std::llround(double(progress) * double(std::chrono::nanoseconds(total).count()))));
        auto [opacity, offset] = card_motion(elapsed, hold);
        return std::move(card).opacity(opacity).left(px(offset));
    }));
}


toolkit::AnyElement ToastHost::submodule_card(state::SubmoduleAddProgressState const& entry) const
{
    using namespace toolkit;
    bool dark = theme.appearance == ThemeAppearance::Dark;
    auto accent = theme.accent.foreground;
    auto texts = div().flex_1().min_w(px(0)).flex_col().gap(rems(0.125f))
                     .child(div().font_weight(700).child(text("Adding submodule\u2026")))
                     .child(div().text_size(rems(0.875f)).font_weight(600).child(text(entry.path.string())))
                     .child(div().text_size(rems(0.875f)).text_color(theme.foreground.secondary).child(text(entry.url)));
    auto body = div().py(px(12)).px(px(16)).flex_col().gap(rems(0.5f)).child(div().w_full().flex_row().items_start().gap(rems(0.5f))
        .child(spinner("submodule_add_progress_spinner", theme.foreground.primary.with_alpha(dark ? 0.42f : 0.34f), 16))
        .child(std::move(texts)));
    return into_any(card_frame(theme, accent.with_alpha(dark ? 0.36f : 0.28f), accent.with_alpha(dark ? 0.2f : 0.14f)).child(std::move(body)));
}

toolkit::AnyElement ToastHost::hook_card(std::vector<HookProgressToast const*> const& visible, float s, uint32_t percent) const
{
    using namespace toolkit;
    // The latest started operation; on equal times the later in the list.
    HookProgressToast const* chosen = visible.front();
    for (auto const* h : visible)
        if (std::pair(h->operation.started_at.seconds, h->operation.started_at.nanoseconds)
            >= std::pair(chosen->operation.started_at.seconds, chosen->operation.started_at.nanoseconds))
            chosen = h;
    std::string hook = "Git";
    auto const& runs = chosen->operation.runs;
    for (auto it = runs.rbegin(); it != runs.rend(); ++it) {
        if (it->status == 0) {
            hook = it->name;
            break;
        }
    }
    std::string status = visible.size() == 1
        ? (chosen->operation.status == 1 ? fmt::format("Stopping {} hook\u2026", hook) : fmt::format("Running {} hook\u2026", hook))
        : fmt::format("{} Git hook runs active", visible.size());
    bool dark = theme.appearance == ThemeAppearance::Dark;
    auto open = Button::new_(fmt::format("hook_progress_open_{}", chosen->operation.id.value), "Open")
                    .variant(ButtonVariant::Outline)
                    .render_percent(theme, percent)
                    .on_click([open = open_hook_activity, repo = chosen->repo_id](ClickEvent const&, Window&, App& app) {
                        if (open)
                            app.defer([open, repo](App& a) { open(repo, std::nullopt, a); });
                    });
    return into_any(div().w(px(300 * s)).min_w(px(300 * s)).max_w(px(300 * s)).flex_row().items_center().gap(px(10 * s))
                        .py(px(10 * s)).px(px(12 * s)).bg(theme.surface.raised.with_alpha(dark ? 0.96f : 0.98f)).border(1)
                        .border_color(theme.accent.foreground.with_alpha(dark ? 0.36f : 0.28f)).rounded(px(theme.radii.popover))
                        .overflow_hidden().shadow(widget_kit::shadow_popover(theme)).text_color(theme.foreground.primary)
                        .child(spinner("hook_progress_spinner", theme.accent.foreground, 16 * s))
                        .child(div().flex_1().min_w(px(0)).text_size(rems(0.875f)).font_weight(700).whitespace_nowrap().overflow_hidden()
                                   .child(text(std::move(status))))
                        .child(std::move(open)));
}

}
