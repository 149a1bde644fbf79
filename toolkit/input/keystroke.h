#pragma once

// A keystroke: the modifiers held, the key's name and the text the key
// produced. Written as "-"-separated modifier words and a key name
// ("ctrl-shift-p", "alt-left", "secondary--" for the "-" key).

#include "toolkit/window/input_event.h"

#include <optional>
#include <string>
#include <string_view>

namespace toolkit {

struct Keystroke {
    Modifiers modifiers;
    /// The key's name in lower case ("a", "enter", "f5", "-").
    std::string key;
    /// The text the key produced with these modifiers, if any.
    std::string key_char;

    /// Parses one chord; modifier words are ctrl, alt, shift, fn, secondary
    /// (ctrl here), and cmd/super/win (the platform key); a single upper-case
    /// letter means that letter with shift.
    static std::optional<Keystroke> parse(std::string_view text);
    /// The written form ("ctrl-shift-p"), modifiers in a fixed order.
    std::string to_string() const;
    /// Same modifiers and key (the produced text is not compared).
    bool same_chord(Keystroke const& other) const { return modifiers == other.modifiers && key == other.key; }
};

/// True for the names of keys that only modify others.
bool is_modifier_key(std::string_view key);

}
