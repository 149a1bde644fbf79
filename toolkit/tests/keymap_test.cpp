#include "toolkit/input/keymap.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace toolkit {
namespace {

struct Save final : ActionOf<Save> {
    static constexpr std::string_view action_name = "test_keys::Save";
};
struct Close final : ActionOf<Close> {
    static constexpr std::string_view action_name = "test_keys::Close";
};
struct GoToLine final : ActionOf<GoToLine> {
    static constexpr std::string_view action_name = "test_keys::GoToLine";
    int line = 0;
    static std::optional<GoToLine> from_json(nlohmann::json const& data)
    {
        if (!data.is_object() || !data.contains("line"))
            return std::nullopt;
        GoToLine g;
        g.line = data["line"].get<int>();
        return g;
    }
    friend bool operator==(GoToLine const& a, GoToLine const& b) { return a.line == b.line; }
};
ActionRegistration<Save> const register_save;
ActionRegistration<Close> const register_close;
ActionRegistration<GoToLine> const register_go_to_line;

Keystroke press(std::string_view text) { return *Keystroke::parse(text); }

std::string first_name(Keymap const& keymap, std::string_view keys, std::vector<std::string> contexts)
{
    auto actions = keymap.actions_for(press(keys), contexts);
    return actions.empty() ? "" : std::string(actions.front()->name());
}

TEST(Keystroke, ParsesTheWrittenForm)
{
    struct Case {
        char const* text;
        bool ok;
        Modifiers modifiers;
        char const* key;
    };
    Case const cases[] = {
        { "secondary-shift-p", true, { .control = true, .shift = true }, "p" },
        { "ctrl-alt-shift-o", true, { .control = true, .alt = true, .shift = true }, "o" },
        { "alt-down", true, { .alt = true }, "down" },
        { "f11", true, {}, "f11" },
        { "secondary--", true, { .control = true }, "-" },
        { "-", true, {}, "-" },
        { "secondary-+", true, { .control = true }, "+" },
        { "CMD-Super-win-k", true, { .platform = true }, "k" },
        { "fn-left", true, { .function = true }, "left" },
        { "A", true, { .shift = true }, "a" },
        { "ctrl-PageUp", true, { .control = true }, "pageup" },
        { "", false, {}, "" },
        { "ctrl-", false, {}, "" },
        { "hyper-x", false, {}, "" },
        { "ctrl-a ctrl-b", false, {}, "" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.text);
        auto k = Keystroke::parse(c.text);
        ASSERT_EQ(k.has_value(), c.ok);
        if (!c.ok)
            continue;
        EXPECT_EQ(k->modifiers, c.modifiers);
        EXPECT_EQ(k->key, c.key);
    }
    EXPECT_EQ(press("secondary-shift-P").to_string(), "ctrl-shift-p");
}

TEST(Keymap, ContextBindingAppliesOnlyWhenTheContextIsOnTheFocusPath)
{
    Keymap keymap;
    ASSERT_TRUE(keymap.bind("ctrl-s", std::make_unique<Save>(), "Editor"));
    EXPECT_EQ(first_name(keymap, "ctrl-s", { "Workspace", "Editor" }), "test_keys::Save");
    EXPECT_EQ(first_name(keymap, "ctrl-s", { "Workspace" }), "");
    EXPECT_EQ(first_name(keymap, "ctrl-shift-s", { "Workspace", "Editor" }), "");
}

TEST(Keymap, DeeperContextThenLaterBindingWins)
{
    Keymap keymap;
    ASSERT_TRUE(keymap.bind("ctrl-w", std::make_unique<Close>()));
    ASSERT_TRUE(keymap.bind("ctrl-w", std::make_unique<Save>(), "Editor"));
    ASSERT_TRUE(keymap.bind("ctrl-w", std::make_unique<Close>(), "Workspace"));
    EXPECT_EQ(first_name(keymap, "ctrl-w", { "Workspace", "Editor" }), "test_keys::Save");
    EXPECT_EQ(first_name(keymap, "ctrl-w", { "Workspace" }), "test_keys::Close");

    ASSERT_TRUE(keymap.bind("ctrl-w", std::make_unique<Close>(), "Editor"));
    auto actions = keymap.actions_for(press("ctrl-w"), std::vector<std::string> { "Workspace", "Editor" });
    ASSERT_EQ(actions.size(), 4u);
    EXPECT_EQ(actions[0]->name(), "test_keys::Close");
    EXPECT_EQ(actions[1]->name(), "test_keys::Save");
}

TEST(Keymap, NoActionDisablesAndUnbindCancels)
{
    Keymap keymap;
    ASSERT_TRUE(keymap.bind("ctrl-s", std::make_unique<Save>()));
    ASSERT_TRUE(keymap.bind_no_action("ctrl-s", "Terminal"));
    EXPECT_EQ(first_name(keymap, "ctrl-s", { "Terminal" }), "");
    EXPECT_EQ(first_name(keymap, "ctrl-s", { "Editor" }), "test_keys::Save");

    ASSERT_TRUE(keymap.bind("ctrl-q", std::make_unique<Close>()));
    ASSERT_TRUE(keymap.bind("ctrl-q", std::make_unique<Save>()));
    ASSERT_TRUE(keymap.unbind("ctrl-q", "test_keys::Save"));
    EXPECT_EQ(first_name(keymap, "ctrl-q", {}), "test_keys::Close");
    // A binding added after the marker acts again.
    ASSERT_TRUE(keymap.bind("ctrl-q", std::make_unique<Save>()));
    EXPECT_EQ(first_name(keymap, "ctrl-q", {}), "test_keys::Save");

    keymap.clear();
    EXPECT_EQ(first_name(keymap, "ctrl-q", {}), "");
}

TEST(Keymap, LoadsJsonAndRejectsBadFilesWhole)
{
    Keymap keymap;
    auto loaded = keymap.load_json(R"([
        {"bindings": {"ctrl-s": "test_keys::Save", "ctrl-g": ["test_keys::GoToLine", {"line": 12}]}},
        {"context": "Terminal", "bindings": {"ctrl-s": null, "ctrl-g": ["unbind", "test_keys::GoToLine"]}}
    ])");
    ASSERT_TRUE(loaded) << loaded.error().message;
    auto go = keymap.actions_for(press("ctrl-g"), std::vector<std::string> {});
    ASSERT_EQ(go.size(), 1u);
    GoToLine expected;
    expected.line = 12;
    EXPECT_TRUE(go.front()->equals(expected));
    EXPECT_FALSE(go.front()->clone()->equals(GoToLine {}));
    EXPECT_EQ(first_name(keymap, "ctrl-s", { "Terminal" }), "");
    EXPECT_EQ(keymap.keystrokes_for(Save {}).size(), 1u);

    struct Case {
        char const* json;
        char const* error;
    };
    Case const bad[] = {
        { R"({"bindings": {}})", "a keymap is a JSON array of sections" },
        { R"([{"bindings": {"ctrl-s": "test_keys::Nope"}}])", "unknown action test_keys::Nope" },
        { R"([{"bindings": {"ctrl-g": ["test_keys::GoToLine", {}]}}])", "invalid data for action test_keys::GoToLine" },
        { R"([{"bindings": {"ctrl-g": ["test_keys::GoToLine", {"line": "x"}]}}])", "invalid data for action test_keys::GoToLine" },
        { R"([{"bindings": {"hyper-s": "test_keys::Save"}}])", "invalid keystroke \"hyper-s\"" },
        { R"([{"bindings": {"ctrl-k": "test_keys::Close"}}, {"context": 3, "bindings": {}}])", "a keymap section's \"context\" is a name" },
    };
    for (auto const& c : bad) {
        SCOPED_TRACE(c.json);
        size_t before = keymap.bindings().size();
        auto r = keymap.load_json(c.json);
        ASSERT_FALSE(r);
        EXPECT_EQ(r.error().message, c.error);
        EXPECT_EQ(keymap.bindings().size(), before);
    }
}

}
}
