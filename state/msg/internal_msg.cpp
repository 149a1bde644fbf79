// The text forms of the job results; copying and releasing them by kind.

#include "state/msg/internal_msg.h"

#include "state/msg/closed_value_internal.h"

#include <fmt/format.h>

#include <utility>

namespace state {

namespace {

namespace records = ::state::internal;

QUILLMERE_TEXT_FUNCTIONS(QUILLMERE_INTERNAL_MSG_RECORDS)

}

std::string_view internal_msg_kind_name(InternalMsgKind kind)
{
    static constexpr std::string_view names[] = { QUILLMERE_EACH_RECORD(QUILLMERE_INTERNAL_MSG_RECORDS, QUILLMERE_KIND_NAME) };
    return names[static_cast<size_t>(kind)];
}


std::string internal_msg_trace_name(InternalMsg const& result)
{
    if (auto const* wrapped = result.get_if<internal::RepoLoadFinished>())
        return "RepoLoadFinished(" + internal_msg_trace_name(*wrapped->message) + ")";
    return std::string(internal_msg_kind_name(result.kind()));
}

void* InternalMsg::clone_payload(Kind kind, void const* payload)
{
    switch (kind) {
        QUILLMERE_EACH_RECORD(QUILLMERE_INTERNAL_MSG_RECORDS, QUILLMERE_CLONE_CASE)
    }
    std::unreachable();
}

void InternalMsg::destroy_payload(Kind kind, void* payload) noexcept
{
    switch (kind) {
        QUILLMERE_EACH_RECORD(QUILLMERE_INTERNAL_MSG_RECORDS, QUILLMERE_DESTROY_CASE)
    }
}

std::string InternalMsg::debug_text() const
{
    switch (kind()) {
        QUILLMERE_EACH_RECORD(QUILLMERE_INTERNAL_MSG_RECORDS, QUILLMERE_TEXT_CASE)
    }
    std::unreachable();
}

}
