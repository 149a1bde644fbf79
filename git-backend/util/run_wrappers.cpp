#include "git-backend/util/run_wrappers.h"

#include "foundation/process/child_process.h"
#include "foundation/process/git_runtime.h"
#include "foundation/process/output_text.h"

namespace git_backend::util {

using foundation::Error;
using foundation::Result;
using foundation::process::output_text::bytes_to_text_preserving_utf8;

namespace {

Result<void> require_success(std::string_view label, RawOutput const& output)
{
    if (output.status == 0)
        return {};
    return std::unexpected(Error::git(git_command_failed_error(label, output)));
}

}

Result<RawOutput> run_git_raw_output(foundation::process::ProcessCommand command, std::string_view label)
{
    auto output = TRY(run(std::move(command), label, default_run_options(), collect()));
    return RawOutput { output.status, std::move(output.stdout_bytes), std::move(output.stderr_bytes) };
}

Result<void> run_git_simple(foundation::process::ProcessCommand command, std::string_view label)
{
    auto output = TRY(run_git_raw_output(std::move(command), label));
    return require_success(label, output);
}

Result<foundation::CommandOutput> run_git_with_output(foundation::process::ProcessCommand command, std::string_view label)
{
    auto output = TRY(run_git_raw_output(std::move(command), label));
    TRY(require_success(label, output));
    return foundation::CommandOutput {
        .command = std::string(label),
        .stdout_text = bytes_to_text_preserving_utf8(output.stdout_bytes),
        .stderr_text = bytes_to_text_preserving_utf8(output.stderr_bytes),
        .exit_code = foundation::process::exit_code_of(output.status),
    };
}

Result<std::string> run_git_capture_bytes(foundation::process::ProcessCommand command, std::string_view label)
{
    auto output = TRY(run_git_raw_output(std::move(command), label));
    TRY(require_success(label, output));
    return std::move(output.stdout_bytes);
}

Result<std::string> run_git_capture(foundation::process::ProcessCommand command, std::string_view label)
{
    auto bytes = TRY(run_git_capture_bytes(std::move(command), label));
    return bytes_to_text_preserving_utf8(bytes);
}

foundation::process::ProcessCommand git_workdir_cmd_for(std::filesystem::path const& workdir)
{
    auto command = foundation::process::command_for(foundation::process::current_git_runtime().preference);
    command.arg("-C");
    command.arg(workdir.native());
    return command;
}

Result<void> validate_hex_commit_id(foundation::CommitId const& id)
{
    auto text = id.as_str();
    bool valid = !text.empty();
    for (char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')))
            valid = false;
    if (valid)
        return {};
    return std::unexpected(Error::backend("invalid commit id: must contain only hexadecimal characters"));
}

Result<void> validate_ref_like_arg(std::string_view value)
{
    if (value.empty())
        return std::unexpected(Error::backend("invalid branch name: value is empty"));
    if (value.front() == '-')
        return std::unexpected(Error::backend("invalid branch name: values starting with '-' are not allowed"));
    return {};
}

}
