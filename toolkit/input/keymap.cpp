#include "toolkit/input/keymap.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace toolkit {

namespace {

UiResult<Keystroke> parse_or_error(std::string_view text)
{
    auto k = Keystroke::parse(text);
    if (!k)
        return std::unexpected(UiError { "invalid keystroke \"" + std::string(text) + "\"" });
    return *k;
}

// How deep the binding's context is on the path: 0 for none, -1 when absent.
int context_depth(KeyBinding const& b, std::span<std::string const> contexts)
{
    if (!b.context)
        return 0;
    for (size_t i = contexts.size(); i-- > 0;)
        if (contexts[i] == *b.context)
            return int(i) + 1;
    return -1;
}

}

UiResult<void> Keymap::bind(std::string_view keystroke, std::unique_ptr<Action> action, std::optional<std::string> context)
{
    auto k = parse_or_error(keystroke);
    if (!k)
        return std::unexpected(k.error());
    m_bindings.push_back({ std::move(*k), std::shared_ptr<Action const>(std::move(action)), std::move(context), std::nullopt });
    return {};
}

UiResult<void> Keymap::bind_no_action(std::string_view keystroke, std::optional<std::string> context)
{
    return bind(keystroke, nullptr, std::move(context));
}

UiResult<void> Keymap::unbind(std::string_view keystroke, std::string action_name, std::optional<std::string> context)
{
    auto k = parse_or_error(keystroke);
    if (!k)
        return std::unexpected(k.error());
    m_bindings.push_back({ std::move(*k), nullptr, std::move(context), std::move(action_name) });
    return {};
}

UiResult<void> Keymap::load_json(std::string_view text)
{
    auto doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_array())
        return std::unexpected(UiError { "a keymap is a JSON array of sections" });
    // Parse everything first so that a bad file changes nothing.
    Keymap parsed;
    for (auto const& section : doc) {
        if (!section.is_object() || !section.contains("bindings") || !section["bindings"].is_object())
            return std::unexpected(UiError { "a keymap section needs a \"bindings\" object" });
        std::optional<std::string> context;
        if (section.contains("context")) {
            if (!section["context"].is_string())
                return std::unexpected(UiError { "a keymap section's \"context\" is a name" });
            context = section["context"].get<std::string>();
        }
        for (auto const& [keys, value] : section["bindings"].items()) {
            UiResult<void> added;
            if (value.is_null()) {
                added = parsed.bind_no_action(keys, context);
            } else if (value.is_array() && value.size() == 2 && value[0] == "unbind" && value[1].is_string()) {
                added = parsed.unbind(keys, value[1].get<std::string>(), context);
            } else {
                auto action = ActionRegistry::instance().build_from_json(value);
                if (!action)
                    return std::unexpected(action.error());
                added = parsed.bind(keys, std::move(*action), context);
            }
            if (!added)
                return added;
        }
    }
    for (auto& b : parsed.m_bindings)
        m_bindings.push_back(std::move(b));
    return {};
}

std::vector<std::shared_ptr<Action const>> Keymap::actions_for(Keystroke const& pressed, std::span<std::string const> contexts) const
{
    struct Candidate {
        int depth;
        size_t index;
    };
    std::vector<Candidate> found;
    for (size_t i = 0; i < m_bindings.size(); ++i) {
        auto const& b = m_bindings[i];
        if (b.unbinds || !b.keystroke.same_chord(pressed))
            continue;
        int depth = context_depth(b, contexts);
        if (depth < 0)
            continue;
        // A later unbind marker for this action and context cancels it.
        bool cancelled = b.action && std::any_of(m_bindings.begin() + ptrdiff_t(i) + 1, m_bindings.end(), [&](KeyBinding const& u) {
            return u.unbinds && *u.unbinds == b.action->name() && u.context == b.context && u.keystroke.same_chord(pressed);
        });
        if (!cancelled)
            found.push_back({ depth, i });
    }
    std::ranges::sort(found, [](Candidate a, Candidate b) { return a.depth != b.depth ? a.depth > b.depth : a.index > b.index; });
    std::vector<std::shared_ptr<Action const>> out;
    for (auto const& c : found) {
        auto const& action = m_bindings[c.index].action;
        if (!action)
            break;
        out.push_back(action);
    }
    return out;
}

std::vector<Keystroke> Keymap::keystrokes_for(Action const& action) const
{
    std::vector<Keystroke> out;
    for (auto const& b : m_bindings)
        if (b.action && b.action->equals(action))
            out.push_back(b.keystroke);
    return out;
}

}
