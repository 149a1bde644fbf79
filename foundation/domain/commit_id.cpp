#include "foundation/domain/commit_id.h"

#include "foundation/util/debug_text.h"

#include <ostream>

namespace foundation {

std::string CommitId::debug_text() const
{
    return debug::tuple("CommitId", m_hex);
}

std::ostream& operator<<(std::ostream& out, CommitId const& id)
{
    auto view = id.as_str();
    out.write(view.data(), static_cast<std::streamsize>(view.size()));
    out.width(0);
    return out;
}

}
