#include "foundation/services/rebase.h"

#include "foundation/util/debug_text.h"

namespace foundation {

std::string_view debug_name(InteractiveRebaseAction action)
{
    switch (action) {
    case InteractiveRebaseAction::Pick: return "Pick";
    case InteractiveRebaseAction::Reword: return "Reword";
    case InteractiveRebaseAction::Squash: return "Squash";
    case InteractiveRebaseAction::Fixup: return "Fixup";
    case InteractiveRebaseAction::Drop: return "Drop";
    }
    return "Pick";
}

std::string InteractiveRebaseEntry::debug_text() const
{
    return debug::Struct("InteractiveRebaseEntry")
        .field("action", action)
        .field("commit_id", commit_id)
        .field("summary", summary)
        .field("message", message)
        .field("new_message", new_message)
        .finish();
}

std::string_view debug_name(SequencerState state)
{
    switch (state) {
    case SequencerState::None: return "None";
    case SequencerState::RebaseOrApply: return "RebaseOrApply";
    case SequencerState::CherryPick: return "CherryPick";
    }
    return "None";
}

}
