#include "foundation/util/shared_string.h"

#include "foundation/util/path_utils.h"

namespace foundation {

std::string const& SharedString::str() const
{
    static std::string const empty;
    return m_text ? *m_text : empty;
}

std::filesystem::path const& SharedPath::path() const
{
    static std::filesystem::path const empty;
    return m_path ? *m_path : empty;
}

bool operator==(SharedPath const& a, SharedPath const& b)
{
    return a.m_path == b.m_path || path_utils::same_components(a.path(), b.path());
}

}
