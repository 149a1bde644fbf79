#include "state/model/pane_states.h"

#include <algorithm>

namespace state {

bool CommitMultiSelection::contains(CommitId const& id) const
{
    return std::any_of(selected.begin(), selected.end(), [&](CommitId const& selected) { return selected == id; });
}

HistoryState::HistoryState(HistoryState const&) = default;
HistoryState::HistoryState(HistoryState&&) noexcept = default;
HistoryState& HistoryState::operator=(HistoryState const&) = default;
HistoryState& HistoryState::operator=(HistoryState&&) noexcept = default;
HistoryState::~HistoryState() = default;

FileBrowserState::FileBrowserState(FileBrowserState const&) = default;
FileBrowserState::FileBrowserState(FileBrowserState&&) noexcept = default;
FileBrowserState& FileBrowserState::operator=(FileBrowserState const&) = default;
FileBrowserState& FileBrowserState::operator=(FileBrowserState&&) noexcept = default;
FileBrowserState::~FileBrowserState() = default;

}
