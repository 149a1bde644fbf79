#pragma once

// Records of planned interactive rebases and of the sequencer state.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace foundation {

/// What a planned step does with its commit, with git's todo-list meanings.
enum class InteractiveRebaseAction : uint8_t {
    Pick,
    Reword,
    Squash,
    Fixup,
    Drop,
};
std::string_view debug_name(InteractiveRebaseAction action);

/// One step of a planned interactive rebase or cherry-pick.
struct InteractiveRebaseEntry {
    InteractiveRebaseAction action = InteractiveRebaseAction::Pick;
    std::string commit_id;
    std::string summary;
    std::string message;
    std::optional<std::string> new_message;

    std::string debug_text() const;
    friend bool operator==(InteractiveRebaseEntry const&, InteractiveRebaseEntry const&) = default;
};

/// Which multi-commit operation is in progress.
enum class SequencerState : uint8_t {
    None,
    RebaseOrApply,
    CherryPick,
};
std::string_view debug_name(SequencerState state);

}
