#include "app/util/git_process.h"

#include "foundation/process/child_process.h"
#include "foundation/process/git_runtime.h"

namespace app::git_process {

Outcome run(std::vector<std::string> const& args, Options const& options)
{
    // The process-wide git as it stands: the headless modes never install the
    // session's choice, so this is the git found at start.
    auto command = foundation::process::git_command();
    if (options.cwd)
        command.arg("-C").arg(options.cwd->native());
    for (auto const& arg : args)
        command.arg(arg);
    for (auto const& name : options.remove_env)
        command.remove_env(name);
    auto done = foundation::process::run_to_completion(command);
    if (!done)
        return { {}, foundation::process::os_error_text(done.error()) };
    Finished finished;
    finished.exit_code = foundation::process::exit_code_of(done->status);
    finished.out = std::move(done->stdout_bytes);
    finished.err = std::move(done->stderr_bytes);
    return { std::move(finished), {} };
}

}
