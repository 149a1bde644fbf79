// The text forms of the store messages; copying and releasing them by kind.

#include "state/msg/message.h"

#include "state/msg/closed_value_internal.h"

#include <fmt/format.h>

#include <utility>

namespace state {

namespace {

namespace records = ::state::message;

QUILLMERE_TEXT_FUNCTIONS(QUILLMERE_MSG_RECORDS)

}

std::string_view msg_kind_name(MsgKind kind)
{
    static constexpr std::string_view names[] = { QUILLMERE_EACH_RECORD(QUILLMERE_MSG_RECORDS, QUILLMERE_KIND_NAME) };
    return names[static_cast<size_t>(kind)];
}


std::string msg_trace_name(Msg const& message)
{
    if (auto const* result = message.internal())
        return internal_msg_trace_name(*result);
    return std::string(msg_kind_name(message.kind()));
}

void* Msg::clone_payload(Kind kind, void const* payload)
{
    switch (kind) {
        QUILLMERE_EACH_RECORD(QUILLMERE_MSG_RECORDS, QUILLMERE_CLONE_CASE)
    }
    std::unreachable();
}

void Msg::destroy_payload(Kind kind, void* payload) noexcept
{
    switch (kind) {
        QUILLMERE_EACH_RECORD(QUILLMERE_MSG_RECORDS, QUILLMERE_DESTROY_CASE)
    }
}

std::string Msg::debug_text() const
{
    switch (kind()) {
        QUILLMERE_EACH_RECORD(QUILLMERE_MSG_RECORDS, QUILLMERE_TEXT_CASE)
    }
    std::unreachable();
}

std::optional<RepoId> trace_repo(Msg const& value)
{
    using Kind = MsgKind;
    switch (value.kind()) {
        QUILLMERE_TRACE_REPO_CASES(QUILLMERE_MSG_RECORDS)
    default:
        return std::nullopt;
    }
}

}
