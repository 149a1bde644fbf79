#include "foundation/conflict_session/payload.h"

#include "foundation/util/text_utils.h"

namespace foundation::conflict_session {

std::optional<SharedString> text_of(ConflictPayload const& payload)
{
    if (auto const* text = std::get_if<TextPayload>(&payload))
        return text->text;
    return std::nullopt;
}

namespace payload {

std::pair<std::optional<SharedBytes>, std::optional<SharedString>> canonicalize_stage_parts(std::optional<SharedBytes> bytes,
    std::optional<SharedString> text)
{
    if (text)
        return { std::nullopt, std::move(text) };
    if (bytes && *bytes) {
        std::string_view view = **bytes;
        if (text_utils::is_utf8(view))
            return { std::nullopt, SharedString(view) };
        return { std::move(bytes), std::nullopt };
    }
    return { std::nullopt, std::nullopt };
}

ConflictPayload from_parts(std::optional<SharedBytes> bytes, std::optional<SharedString> text)
{
    auto [canonical_bytes, canonical_text] = canonicalize_stage_parts(std::move(bytes), std::move(text));
    if (canonical_text)
        return TextPayload { std::move(*canonical_text) };
    if (canonical_bytes)
        return BinaryPayload { std::move(*canonical_bytes) };
    return AbsentPayload {};
}

}

}
