#pragma once

// The content of one index stage (or of the working-tree file) of a conflicted path.

#include "foundation/util/shared_string.h"

#include <optional>
#include <utility>
#include <variant>

namespace foundation::conflict_session {

struct TextPayload {
    SharedString text;
    bool operator==(TextPayload const&) const = default;
};

struct BinaryPayload {
    SharedBytes bytes;
    bool operator==(BinaryPayload const& other) const
    {
        std::string_view a = bytes ? std::string_view(*bytes) : std::string_view();
        std::string_view b = other.bytes ? std::string_view(*other.bytes) : std::string_view();
        return a == b;
    }
};

struct AbsentPayload {
    bool operator==(AbsentPayload const&) const = default;
};

/// Text, bytes that are not UTF-8, or nothing (the stage does not exist).
using ConflictPayload = std::variant<TextPayload, BinaryPayload, AbsentPayload>;

inline bool is_text(ConflictPayload const& payload) { return std::holds_alternative<TextPayload>(payload); }
inline bool is_binary(ConflictPayload const& payload) { return std::holds_alternative<BinaryPayload>(payload); }
inline bool is_absent(ConflictPayload const& payload) { return std::holds_alternative<AbsentPayload>(payload); }
/// The text of a text payload.
std::optional<SharedString> text_of(ConflictPayload const& payload);

namespace payload {

/// Keeps at most one of bytes and text: a given text wins; valid UTF-8 bytes become text.
std::pair<std::optional<SharedBytes>, std::optional<SharedString>> canonicalize_stage_parts(std::optional<SharedBytes> bytes,
    std::optional<SharedString> text);

/// The payload of canonical stage parts.
ConflictPayload from_parts(std::optional<SharedBytes> bytes, std::optional<SharedString> text);

}

}
