// The text forms and activity labels of the tracked git command kinds; copying
// and releasing them by kind.

#include "state/msg/repo_command_kind.h"

#include "state/msg/closed_value_internal.h"

#include <fmt/format.h>

#include <utility>

namespace state {

namespace {

namespace records = ::state::repo_command;

#define QUILLMERE_COMMAND_TEXT_FUNCTION(name, label, ...) QUILLMERE_TEXT_FUNCTION(name, __VA_ARGS__)
QUILLMERE_REPO_COMMAND_RECORDS(QUILLMERE_COMMAND_TEXT_FUNCTION, QUILLMERE_COMMAND_TEXT_FUNCTION, QUILLMERE_FIELD_TEXT, QUILLMERE_FIELD_TEXT,
    QUILLMERE_ATTRIBUTED_FIELD_TEXT)
#undef QUILLMERE_COMMAND_TEXT_FUNCTION

}

std::string_view hook_activity_label(RepoCommandKind const& kind)
{
#define QUILLMERE_LABEL_CASE(name, label, ...) \
    case Kind::name:                           \
        return label;
    using Kind = RepoCommandKindTag;
    switch (kind.tag()) {
        QUILLMERE_EACH_RECORD(QUILLMERE_REPO_COMMAND_RECORDS, QUILLMERE_LABEL_CASE)
    }
#undef QUILLMERE_LABEL_CASE
    std::unreachable();
}

std::string_view debug_name(RepoActionKind kind)
{
    static constexpr std::string_view names[] = { QUILLMERE_REPO_ACTION_KINDS(QUILLMERE_KIND_NAME) };
    return names[static_cast<size_t>(kind)];
}

void* RepoCommandKind::clone_payload(Kind kind, void const* payload)
{
    switch (kind) {
        QUILLMERE_EACH_RECORD(QUILLMERE_REPO_COMMAND_RECORDS, QUILLMERE_CLONE_CASE)
    }
    std::unreachable();
}

void RepoCommandKind::destroy_payload(Kind kind, void* payload) noexcept
{
    switch (kind) {
        QUILLMERE_EACH_RECORD(QUILLMERE_REPO_COMMAND_RECORDS, QUILLMERE_DESTROY_CASE)
    }
}

std::string RepoCommandKind::debug_text() const
{
    switch (kind()) {
        QUILLMERE_EACH_RECORD(QUILLMERE_REPO_COMMAND_RECORDS, QUILLMERE_TEXT_CASE)
    }
    std::unreachable();
}

}
