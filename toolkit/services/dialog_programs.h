#pragma once

// The choosers of last resort: zenity or kdialog run as child processes when
// no desktop portal answers. Each program is started from an argument vector
// and read from its standard output, one path a line; exit status 1 is the
// user's dismissal.

#include "foundation/process/process_command.h"
#include "toolkit/services/path_prompt.h"

#include <string>
#include <vector>

namespace toolkit {

enum class DialogProgramKind {
    Zenity,
    KDialog,
};

/// A chooser program and how to speak to it; `program` is a name looked up in PATH or a path.
struct DialogProgram {
    DialogProgramKind kind = DialogProgramKind::Zenity;
    std::string program;
};

/// zenity and kdialog, with kdialog first on a KDE desktop.
std::vector<DialogProgram> default_dialog_programs();

/// The command that asks `program` for existing paths.
foundation::process::ProcessCommand open_dialog_command(DialogProgram const& program, PathPromptOptions const& options);
/// The command that asks `program` for a path to save to.
foundation::process::ProcessCommand save_dialog_command(DialogProgram const& program, NewPathRequest const& request);

/// Runs the first of `programs` that exists; fails when none does.
PathPromptAnswer run_open_dialog(std::vector<DialogProgram> const& programs, PathPromptOptions const& options);
NewPathAnswer run_save_dialog(std::vector<DialogProgram> const& programs, NewPathRequest const& request);

/// The text of a prompt that no portal and no chooser program could show.
inline constexpr char const* no_chooser_text = "No file chooser is available: the desktop portal did not answer and neither zenity nor kdialog is installed";

}
