#pragma once

// The expansions of a record list (see closed_value.h) that only the set's
// own source file needs: the copy, release and text switches over the kind,
// the kind names and the trace trait. The source file names its records'
// namespace `records` before it expands them.

#include "foundation/util/debug_text.h"
#include "state/msg/debug_text.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace state {

/// Builds a record's diagnostic text through the foundation's record form,
/// with the attributes a record list gives its fields.
class RecordText {
public:
    explicit RecordText(std::string_view name);
    RecordText(RecordText const&) = delete;
    RecordText& operator=(RecordText const&) = delete;
    ~RecordText();

    template<typename T>
    void field(std::string_view name, T const& value)
    {
        shown_as(name, dbg(value));
    }
    void shown_as(std::string_view name, std::string_view text);
    template<typename T>
    void unnamed(T const& value)
    {
        set_unnamed(dbg(value));
    }
    void elided();

    std::string finish();

private:
    void set_unnamed(std::string text);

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

// The text of each record is a function of its own, so that the switch stays
// small: the function opens a builder as `text`, the field expansions add to
// it in declared order.
#define QUILLMERE_TEXT_FUNCTION(name, ...)                            \
    std::string record_text([[maybe_unused]] records::name const& value) \
    {                                                                  \
        RecordText text(#name);                                        \
        __VA_ARGS__                                                    \
        return text.finish();                                          \
    }
#define QUILLMERE_TEXT_CASE(name, ...) \
    case Kind::name:                   \
        return record_text(*static_cast<records::name const*>(payload()));
#define QUILLMERE_FIELD_TEXT(name, ...) text.field(#name, value.name);
#define QUILLMERE_ATTRIBUTED_FIELD_TEXT(name, attribute, ...) QUILLMERE_FIELD_TEXT_##attribute(name)
#define QUILLMERE_FIELD_TEXT_unnamed(name) text.unnamed(value.name);
#define QUILLMERE_FIELD_TEXT_hidden(name)
#define QUILLMERE_FIELD_TEXT_secret(name) text.shown_as(#name, "<redacted>");
#define QUILLMERE_FIELD_TEXT_opaque(name) text.shown_as(#name, "<opaque>");
#define QUILLMERE_FIELD_TEXT_ok(name) text.field(#name "_ok", value.name.has_value());
#define QUILLMERE_FIELD_TEXT_len(name) text.field(#name "_len", uint64_t(value.name.size()));
#define QUILLMERE_FIELD_TEXT_elided(name) text.elided();
/// Expands the text function of every record of `LIST`.
#define QUILLMERE_TEXT_FUNCTIONS(LIST) \
    LIST(QUILLMERE_TEXT_FUNCTION, QUILLMERE_TEXT_FUNCTION, QUILLMERE_FIELD_TEXT, QUILLMERE_FIELD_TEXT, QUILLMERE_ATTRIBUTED_FIELD_TEXT)

// The trace trait: the `repo_id` of the records listed with `T`.
#define QUILLMERE_TRACE_REPO_CASE(name, ...) \
    case Kind::name:                         \
        return static_cast<records::name const*>(value.payload())->repo_id;
#define QUILLMERE_TRACE_REPO_CASES(LIST) \
    LIST(QUILLMERE_NOTHING, QUILLMERE_TRACE_REPO_CASE, QUILLMERE_NOTHING, QUILLMERE_NOTHING, QUILLMERE_NOTHING)
