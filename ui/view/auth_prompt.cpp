// The window's form for the store's pending credentials prompt: a user name
// (for a user name and password only) and a masked secret. The form checks
// what was typed and hands it to the store, which retries the operation that
// asked; the form goes once a snapshot without the prompt arrives.

#include "ui/view/quillmere_view.h"

#include "state/model/app.h"
#include "state/msg/message.h"
#include "toolkit/toolkit.h"
#include "ui/view/components/button.h"
#include "ui/view/components/modal.h"
#include "widget-kit/desktop/ui_scale.h"

#include <algorithm>

namespace ui {

using namespace toolkit;

namespace {

// Unicode white space besides ASCII's: NEL, NBSP, and the spaces and separators above U+1000.
constexpr std::string_view wide_spaces[] = { "\u0085", "\u00a0", "\u1680", "\u2000", "\u2001", "\u2002", "\u2003", "\u2004",
    "\u2005", "\u2006", "\u2007", "\u2008", "\u2009", "\u200a", "\u2028", "\u2029", "\u202f", "\u205f", "\u3000" };

std::string_view trim_unicode_whitespace(std::string_view text)
{
    constexpr std::string_view ascii = " \t\n\v\f\r";
    auto trim_once = [&](bool front) {
        if (text.empty())
            return false;
        if (ascii.find(front ? text.front() : text.back()) != std::string_view::npos) {
            front ? text.remove_prefix(1) : text.remove_suffix(1);
            return true;
        }
        for (auto space : wide_spaces)
            if (front ? text.starts_with(space) : text.ends_with(space)) {
                front ? text.remove_prefix(space.size()) : text.remove_suffix(space.size());
                return true;
            }
        return false;
    };
    while (trim_once(true)) { }
    while (trim_once(false)) { }
    return text;
}

std::string_view missing_secret_message(state::AuthPromptKind kind)
{
    switch (kind) {
    case state::AuthPromptKind::UsernamePassword:
        return "Password is required.";
    case state::AuthPromptKind::Passphrase:
        return "Passphrase is required.";
    case state::AuthPromptKind::HostVerification:
        return "Confirmation is required (`yes` or fingerprint).";
    }
    return "Password is required.";
}

}

void QuillmereView::create_auth_inputs(App& app)
{
    m_auth_username_input = new_text_input(app, "User name");
    m_auth_secret_input = new_text_input(app, "");
    m_auth_secret_input.update(app, [](widget_kit::TextInput& input, Context<widget_kit::TextInput>&) { input.masked = true; });
}

void QuillmereView::try_auth_prompt_submit(Context<QuillmereView>& cx)
{
    if (!m_state->auth_prompt)
        return;
    auto const kind = m_state->auth_prompt->kind;
    App& app = cx.app();
    std::string const username(trim_unicode_whitespace(m_auth_username_input.read(app).text()));
    std::string secret(m_auth_secret_input.read(app).text());
    if (kind == state::AuthPromptKind::UsernamePassword && username.empty()) {
        show_error_banner(m_state->active_repo, "Username is required.");
        return;
    }
    if (trim_unicode_whitespace(secret).empty()) {
        show_error_banner(m_state->active_repo, std::string(missing_secret_message(kind)));
        return;
    }
    dispatch(state::Msg(state::message::SubmitAuthPrompt {
        kind == state::AuthPromptKind::UsernamePassword ? std::optional(username) : std::nullopt, std::move(secret) }));
    cx.notify();
}

AnyElement QuillmereView::auth_prompt_form(Context<QuillmereView>& cx) const
{
    auto const& prompt = *m_state->auth_prompt;
    uint32_t const percent = std::clamp<uint32_t>(widget_kit::ui_scale::current(cx.app()).percent, 80, 200);
    auto self = cx.weak_entity();
    auto submit = [self](App& app) { (void)self.update(app, [](QuillmereView& v, Context<QuillmereView>& cx) { v.try_auth_prompt_submit(cx); }); };
    auto cancel = [self](App& app) {
        (void)self.update(app, [](QuillmereView& v, Context<QuillmereView>&) { v.dispatch(state::Msg(state::message::CancelAuthPrompt {})); });
    };
    auto keys = [submit, cancel](KeyDownEvent const& e, Window&, App& app) {
        if (e.keystroke.modifiers != Modifiers {})
            return;
        if (e.keystroke.key == "enter")
            submit(app);
        else if (e.keystroke.key == "escape")
            cancel(app);
    };
    auto field = [&](char const* id, char const* label, Entity<widget_kit::TextInput> const& input) {
        return div().flex_col().gap(rems(0.25f))
            .child(div().text_size(rems(0.8125f)).text_color(m_theme.foreground.secondary).child(text(label)))
            .child(div().id(id).w_full().child(toolkit::view(input)));
    };
    auto form = surface(m_theme, widget_kit::shadow_popover(m_theme)).id("auth_prompt").flex_col().gap(rems(0.75f))
                    .p(rems(1.25f)).w(rems(26)).max_w(relative(0.9f)).on_key_down(std::move(keys))
                    .child(div().font_weight(600).child(text("Authentication required")))
                    .child(div().id("auth_prompt_text").text_color(m_theme.foreground.secondary).child(text(prompt.prompt)));
    if (prompt.kind == state::AuthPromptKind::UsernamePassword)
        form.add_child(field("auth_username_field", "User name", m_auth_username_input));
    form.add_child(field("auth_secret_field",
        prompt.kind == state::AuthPromptKind::UsernamePassword ? "Password"
            : prompt.kind == state::AuthPromptKind::Passphrase   ? "Passphrase"
                                                                 : "Confirmation",
        m_auth_secret_input));
    form.add_child(div().flex_row().justify_end().gap(rems(0.5f))
            .child(Button::new_("auth_prompt_cancel", "Cancel").variant(ButtonVariant::Outline).render_percent(m_theme, percent)
                    .on_click([cancel](ClickEvent const&, Window&, App& app) { cancel(app); }))
            .child(Button::new_("auth_prompt_submit", "Continue").variant(ButtonVariant::Primary).render_percent(m_theme, percent)
                    .on_click([submit](ClickEvent const&, Window&, App& app) { submit(app); })));
    return into_any(modal_scrim(m_theme).flex_row().items_center().justify_center().child(std::move(form)));
}

}
