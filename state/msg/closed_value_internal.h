#pragma once

// The expansions of a record list (see closed_value.h) that only the set's
// own source file needs: the copy, release and text switches over the kind,
// the kind names and the trace trait. The source file names its records'
// namespace `records` before it expands them.

#include "foundation/util/debug_text.h"
#include "state/msg/debug_text.h"

#include <fmt/format.h>

#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace state {

/// Builds a record's diagnostic text through the foundation's record form,
/// with the attributes a record list gives its fields.
class RecordText {
public:
    explicit RecordText(std::string_view name)
        : m_name(name)
        , m_fields(name)
    {
    }

    template<typename T>
    void field(std::string_view name, T const& value)
    {
        m_fields.raw_field(name, dbg(value));
    }
    void shown_as(std::string_view name, std::string_view text) { m_fields.raw_field(name, text); }
    template<typename T>
    void unnamed(T const& value)
    {
        m_unnamed = dbg(value);
    }
    void elided() { m_elided = true; }

    std::string finish()
    {
        if (m_unnamed)
            return fmt::format("{}({})", m_name, *m_unnamed);
        std::string text = m_fields.finish();
        if (m_elided)
            text.insert(text.size() - 2, ", .."); // before the closing " }"
        return text;
    }

private:
    std::string_view m_name;
    foundation::debug::Struct m_fields;
    std::optional<std::string> m_unnamed;
    bool m_elided = false;
};

}

#define QUILLMERE_CLONE_CASE(name, ...) \
    case Kind::name:                    \
        return new records::name(*static_cast<records::name const*>(payload));
#define QUILLMERE_DESTROY_CASE(name, ...)         \
    case Kind::name:                              \
        delete static_cast<records::name*>(payload); \
        return;
#define QUILLMERE_KIND_NAME(name, ...) #name,

// The text switch: the record case opens the payload as `value` and a
// builder as `text`, the field expansions add to it in declared order.
#define QUILLMERE_TEXT_CASE(name, ...)                                                       \
    case Kind::name: {                                                                       \
        [[maybe_unused]] auto const& value = *static_cast<records::name const*>(payload());  \
        RecordText text(#name);                                                              \
        __VA_ARGS__                                                                          \
        return text.finish();                                                                \
    }
#define QUILLMERE_FIELD_TEXT(name, ...) text.field(#name, value.name);
#define QUILLMERE_ATTRIBUTED_FIELD_TEXT(name, attribute, ...) QUILLMERE_FIELD_TEXT_##attribute(name)
#define QUILLMERE_FIELD_TEXT_unnamed(name) text.unnamed(value.name);
#define QUILLMERE_FIELD_TEXT_hidden(name)
#define QUILLMERE_FIELD_TEXT_secret(name) text.shown_as(#name, "<redacted>");
#define QUILLMERE_FIELD_TEXT_opaque(name) text.shown_as(#name, "<opaque>");
#define QUILLMERE_FIELD_TEXT_ok(name) text.field(#name "_ok", value.name.has_value());
#define QUILLMERE_FIELD_TEXT_len(name) text.field(#name "_len", uint64_t(value.name.size()));
#define QUILLMERE_FIELD_TEXT_elided(name) text.elided();
/// Expands the text switch's cases for every record of `LIST`.
#define QUILLMERE_TEXT_CASES(LIST) \
    LIST(QUILLMERE_TEXT_CASE, QUILLMERE_TEXT_CASE, QUILLMERE_FIELD_TEXT, QUILLMERE_FIELD_TEXT, QUILLMERE_ATTRIBUTED_FIELD_TEXT)

// The trace trait: the `repo_id` of the records listed with `T`.
#define QUILLMERE_TRACE_REPO_CASE(name, ...) \
    case Kind::name:                         \
        return static_cast<records::name const*>(value.payload())->repo_id;
#define QUILLMERE_TRACE_REPO_CASES(LIST) \
    LIST(QUILLMERE_NOTHING, QUILLMERE_TRACE_REPO_CASE, QUILLMERE_NOTHING, QUILLMERE_NOTHING, QUILLMERE_NOTHING)
