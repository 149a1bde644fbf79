#include "state/msg/closed_value_internal.h"

#include <fmt/format.h>

namespace state {

RecordText::RecordText(std::string_view name)
    : m_name(name)
    , m_fields(name)
{
}

RecordText::~RecordText() = default;

void RecordText::shown_as(std::string_view name, std::string_view text)
{
    m_fields.raw_field(name, text);
}

void RecordText::set_unnamed(std::string text)
{
    m_unnamed = std::move(text);
}

void RecordText::elided()
{
    m_elided = true;
}

std::string RecordText::finish()
{
    if (m_unnamed)
        return fmt::format("{}({})", m_name, *m_unnamed);
    std::string text = m_fields.finish();
    if (m_elided)
        text.insert(text.size() - 2, ", .."); // before the closing " }"
    return text;
}

}
