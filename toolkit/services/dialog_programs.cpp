#include "toolkit/services/dialog_programs.h"

#include "foundation/process/child_process.h"
#include "foundation/process/output_text.h"
#include "foundation/util/text_utils.h"

#include <cerrno>
#include <cstdlib>

namespace toolkit {

namespace {

// The folder with a trailing "/" so the choosers start inside it.
std::string folder_argument(std::filesystem::path const& folder)
{
    auto text = folder.native();
    if (!text.ends_with('/'))
        text += '/';
    return text;
}

std::string save_target(NewPathRequest const& request)
{
    std::filesystem::path target = request.directory.empty() ? std::filesystem::path(".") : request.directory;
    if (request.suggested_name)
        return (target / *request.suggested_name).native();
    return folder_argument(target);
}

// The lines of the program's output, each one path; a path's bytes are kept as they are.
std::vector<std::filesystem::path> output_paths(std::string_view output)
{
    std::vector<std::filesystem::path> paths;
    size_t start = 0;
    while (start < output.size()) {
        auto end = output.find('\n', start);
        if (end == std::string_view::npos)
            end = output.size();
        if (end > start)
            paths.emplace_back(std::string(output.substr(start, end - start)));
        start = end + 1;
    }
    return paths;
}

enum class Outcome { NotFound, Ran };

struct ProgramRun {
    Outcome outcome = Outcome::NotFound;
    std::expected<std::optional<std::vector<std::filesystem::path>>, PromptError> answer;
};

ProgramRun run_one(DialogProgram const& program, foundation::process::ProcessCommand const& command)
{
    using foundation::process::run_to_completion;
    auto completed = run_to_completion(command);
    if (!completed) {
        if (completed.error() == ENOENT)
            return { Outcome::NotFound, {} };
        return { Outcome::Ran, std::unexpected(PromptError { PromptErrorKind::Failed,
            "Could not start " + program.program + ": " + foundation::process::os_error_text(completed.error()) }) };
    }
    auto code = foundation::process::exit_code_of(completed->status);
    if (code == 0)
        return { Outcome::Ran, output_paths(completed->stdout_bytes) };
    if (code == 1)
        return { Outcome::Ran, std::nullopt };
    auto error_text = foundation::process::output_text::bytes_to_text_lossy(completed->stderr_bytes);
    auto detail = foundation::text_utils::trim_ascii_whitespace(error_text);
    std::string message = program.program + " failed (" + foundation::process::exit_status_text(completed->status) + ")";
    if (!detail.empty())
        message += ": " + std::string(detail);
    return { Outcome::Ran, std::unexpected(PromptError { PromptErrorKind::Failed, std::move(message) }) };
}

template<typename BuildCommand>
PathPromptAnswer run_first(std::vector<DialogProgram> const& programs, BuildCommand const& build)
{
    for (auto const& program : programs) {
        auto run = run_one(program, build(program));
        if (run.outcome == Outcome::Ran)
            return run.answer;
    }
    return std::unexpected(PromptError { PromptErrorKind::Failed, no_chooser_text });
}

}

std::vector<DialogProgram> default_dialog_programs()
{
    std::vector<DialogProgram> programs { { DialogProgramKind::Zenity, "zenity" }, { DialogProgramKind::KDialog, "kdialog" } };
    char const* desktop = std::getenv("XDG_CURRENT_DESKTOP");
    if (desktop && std::string_view(desktop).find("KDE") != std::string_view::npos)
        std::swap(programs[0], programs[1]);
    return programs;
}

foundation::process::ProcessCommand open_dialog_command(DialogProgram const& program, PathPromptOptions const& options)
{
    foundation::process::ProcessCommand command(program.program);
    // A chooser shows files or folders; asked for both, it shows files.
    bool directories = options.directories && !options.files;
    switch (program.kind) {
    case DialogProgramKind::Zenity:
        command.arg("--file-selection");
        if (directories)
            command.arg("--directory");
        if (options.multiple)
            command.arg_list({ "--multiple", "--separator=\n" });
        if (options.prompt)
            command.arg("--title=" + *options.prompt);
        break;
    case DialogProgramKind::KDialog:
        command.arg_list({ directories ? "--getexistingdirectory" : "--getopenfilename", "." });
        if (options.multiple && !directories)
            command.arg_list({ "--multiple", "--separate-output" });
        if (options.prompt)
            command.arg_list({ "--title", *options.prompt });
        break;
    }
    return command;
}

foundation::process::ProcessCommand save_dialog_command(DialogProgram const& program, NewPathRequest const& request)
{
    foundation::process::ProcessCommand command(program.program);
    switch (program.kind) {
    case DialogProgramKind::Zenity:
        command.arg_list({ "--file-selection", "--save" });
        if (!request.directory.empty() || request.suggested_name)
            command.arg("--filename=" + save_target(request));
        break;
    case DialogProgramKind::KDialog:
        command.arg_list({ "--getsavefilename", save_target(request) });
        break;
    }
    return command;
}

PathPromptAnswer run_open_dialog(std::vector<DialogProgram> const& programs, PathPromptOptions const& options)
{
    auto answer = run_first(programs, [&](DialogProgram const& program) { return open_dialog_command(program, options); });
    // A single choice is a single path, whatever the program printed.
    if (answer && *answer && !options.multiple && (*answer)->size() > 1)
        (*answer)->resize(1);
    return answer;
}

NewPathAnswer run_save_dialog(std::vector<DialogProgram> const& programs, NewPathRequest const& request)
{
    auto answer = run_first(programs, [&](DialogProgram const& program) { return save_dialog_command(program, request); });
    if (!answer)
        return std::unexpected(answer.error());
    if (!*answer || (*answer)->empty())
        return std::optional<std::filesystem::path> {};
    return std::optional(std::move((*answer)->front()));
}

}
