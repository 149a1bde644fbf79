// The text forms of the effects; copying and releasing them by kind.

#include "state/msg/effect.h"

#include "state/msg/closed_value_internal.h"

#include <fmt/format.h>

#include <utility>

namespace state {

namespace {

namespace records = ::state::effect;

QUILLMERE_TEXT_FUNCTIONS(QUILLMERE_EFFECT_RECORDS)

}

std::string_view effect_kind_name(EffectKind kind)
{
    static constexpr std::string_view names[] = { QUILLMERE_EACH_RECORD(QUILLMERE_EFFECT_RECORDS, QUILLMERE_KIND_NAME) };
    return names[static_cast<size_t>(kind)];
}


std::string HistoryRewrite::debug_text() const
{
    if (auto const* move_down = std::get_if<history_rewrite::MoveDown>(&value)) {
        RecordText text("MoveDown");
        text.field("selected_ids", move_down->selected_ids);
        text.field("below", move_down->below);
        return text.finish();
    }
    RecordText text("Drop");
    text.field("selected_ids", std::get<history_rewrite::Drop>(value).selected_ids);
    return text.finish();
}

void* Effect::clone_payload(Kind kind, void const* payload)
{
    switch (kind) {
        QUILLMERE_EACH_RECORD(QUILLMERE_EFFECT_RECORDS, QUILLMERE_CLONE_CASE)
    }
    std::unreachable();
}

void Effect::destroy_payload(Kind kind, void* payload) noexcept
{
    switch (kind) {
        QUILLMERE_EACH_RECORD(QUILLMERE_EFFECT_RECORDS, QUILLMERE_DESTROY_CASE)
    }
}

std::string Effect::debug_text() const
{
    switch (kind()) {
        QUILLMERE_EACH_RECORD(QUILLMERE_EFFECT_RECORDS, QUILLMERE_TEXT_CASE)
    }
    std::unreachable();
}

std::optional<RepoId> trace_repo(Effect const& value)
{
    using Kind = EffectKind;
    switch (value.kind()) {
        QUILLMERE_TRACE_REPO_CASES(QUILLMERE_EFFECT_RECORDS)
    default:
        return std::nullopt;
    }
}

}
