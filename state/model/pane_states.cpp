#include "state/model/pane_states.h"

#include <algorithm>

namespace state {

bool CommitMultiSelection::contains(CommitId const& id) const
{
    return std::any_of(ids.begin(), ids.end(), [&](CommitId const& selected) { return selected == id; });
}

}
