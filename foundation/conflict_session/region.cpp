#include "foundation/conflict_session/region.h"

#include "foundation/util/debug_text.h"

#include <cstdio>
#include <cstdlib>

namespace foundation::conflict_session {

namespace {

bool on_boundary(std::string_view text, size_t at)
{
    return at == text.size() || (at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) != 0x80);
}

}

ConflictRegionText ConflictRegionText::shared(SharedString text, size_t start, size_t end)
{
    std::string_view view = text.view();
    if (start > end || end > view.size() || !on_boundary(view, start) || !on_boundary(view, end)) {
        std::fputs("the marker parser only produces ranges on line boundaries\n", stderr);
        std::abort();
    }
    ConflictRegionText region;
    region.m_shared = Slice { std::move(text), start, end };
    return region;
}

ConflictRegionText ConflictRegionText::owned(std::string text)
{
    ConflictRegionText region;
    region.m_owned = std::move(text);
    return region;
}

std::string_view ConflictRegionText::view() const
{
    if (m_shared)
        return m_shared->text.view().substr(m_shared->start, m_shared->end - m_shared->start);
    return m_owned;
}

std::string ConflictRegionText::debug_text() const
{
    return debug::quoted(view());
}

bool is_open(ConflictRegionResolution const& resolution)
{
    if (std::holds_alternative<resolution::Unresolved>(resolution))
        return true;
    if (auto const* sources = std::get_if<resolution::Sources>(&resolution))
        return sources->selection.empty();
    return false;
}

}
