#include "git-backend/repo/submodules/edits.h"

#include "foundation/process/child_process.h"
#include "foundation/process/output_text.h"
#include "foundation/util/path_utils.h"
#include "foundation/util/text_utils.h"
#include "git-backend/repo/submodules/listing.h"
#include "git-backend/util/run_wrappers.h"

#include <array>

namespace git_backend::repo::submodules::edits {

using foundation::CommandOutput;
using foundation::Error;
using foundation::Result;
namespace fs = std::filesystem;

namespace {

// The text without white space at its end, Unicode's white space included.
std::string trim_end(std::string text)
{
    static constexpr std::array<std::string_view, 19> wide { "\u0085", "\u00a0", "\u1680", "\u2000", "\u2001", "\u2002", "\u2003", "\u2004",
        "\u2005", "\u2006", "\u2007", "\u2008", "\u2009", "\u200a", "\u2028", "\u2029", "\u202f", "\u205f", "\u3000" };
    for (bool trimmed = true; trimmed && !text.empty();) {
        trimmed = false;
        char last = text.back();
        if (last == ' ' || (last >= '\t' && last <= '\r') || (last >= '\x1c' && last <= '\x1f')) {
            text.pop_back();
            trimmed = true;
            continue;
        }
        for (auto space : wide) {
            if (text.ends_with(space)) {
                text.resize(text.size() - space.size());
                trimmed = true;
                break;
            }
        }
    }
    return text;
}

std::string join_trimmed(std::vector<CommandOutput> const& outputs, std::string CommandOutput::*field)
{
    std::string joined;
    bool first = true;
    for (auto const& output : outputs) {
        std::string text = trim_end(output.*field);
        if (text.empty())
            continue;
        if (!first)
            joined += '\n';
        joined += text;
        first = false;
    }
    return joined;
}

// Whether `path` lies below `container`, not at it.
bool strictly_inside(fs::path const& path, fs::path const& container)
{
    return starts_with_components(path, container) && !foundation::path_utils::same_components(path, container);
}

// A module name becomes a folder below "modules": an absolute name or one
// climbing out with ".." must not lead anywhere else.
bool safe_module_name(std::string_view name)
{
    fs::path path(name);
    if (name.empty() || path.is_absolute())
        return false;
    for (auto const& part : path)
        if (part == "..")
            return false;
    return true;
}

}

CommandOutput combine(std::string command, std::vector<CommandOutput> outputs)
{
    CommandOutput combined;
    combined.command = std::move(command);
    combined.stdout_text = join_trimmed(outputs, &CommandOutput::stdout_text);
    combined.stderr_text = join_trimmed(outputs, &CommandOutput::stderr_text);
    combined.exit_code = 0;
    return combined;
}

Error with_note(Error error, std::string_view note)
{
    if (auto const* failure = error.git_failure()) {
        foundation::GitFailure noted = *failure;
        if (noted.detail && !noted.detail->empty())
            noted.detail = *noted.detail + "\n\n" + std::string(note);
        else
            noted.detail = std::string(note);
        return Error::git(std::move(noted));
    }
    return Error::backend(error.display_text() + "\n\n" + std::string(note));
}

Result<void> remove_config_section(fs::path const& base, std::string_view name)
{
    if (foundation::process::output_text::bytes_to_text_preserving_utf8(name) != name)
        return std::unexpected(Error::unsupported("submodule logical name is not valid UTF-8"));
    std::string section = "submodule." + std::string(name);
    auto command = util::git_workdir_cmd_for(base);
    command.arg_list({ "config", "--local", "--remove-section" });
    command.arg(section);
    std::string label = "git config --local --remove-section " + section;
    auto raw = TRY(util::run_git_raw_output(std::move(command), label));
    if (foundation::process::exit_code_of(raw.status) == 0)
        return {};
    std::string err = foundation::process::output_text::bytes_to_text_preserving_utf8(raw.stderr_bytes);
    if (err.find("no such section") != std::string::npos)
        return {};
    return std::unexpected(Error::backend(label + " failed: " + std::string(foundation::text_utils::trim_ascii_whitespace(err))));
}

Result<void> forget_metadata(fs::path const& base, fs::path const& git_dir, std::string_view name)
{
    TRY(remove_config_section(base, name));
    fs::path modules = (git_dir / "modules").lexically_normal();
    fs::path directory = (modules / fs::path(name)).lexically_normal();
    if (!safe_module_name(name) || !strictly_inside(directory, modules))
        return std::unexpected(Error::backend("refusing to remove submodule git dir outside " + modules.string() + ": " + std::string(name)));
    std::error_code ec;
    if (!fs::exists(fs::symlink_status(directory, ec)) || ec)
        return {};
    // A linked folder on the way could still lead outside: compare the resolved paths too.
    fs::path real_modules = foundation::path_utils::canonicalize_or_original(modules);
    fs::path real_parent = foundation::path_utils::canonicalize_or_original(directory.parent_path());
    if (real_parent != real_modules && !strictly_inside(real_parent, real_modules))
        return std::unexpected(Error::backend("refusing to remove submodule git dir outside " + modules.string() + ": " + std::string(name)));
    fs::remove_all(directory, ec);
    if (ec)
        return std::unexpected(Error::backend("remove submodule git dir " + directory.string() + ": " + ec.message()));

    for (fs::path current = directory.parent_path(); strictly_inside(current, modules); current = current.parent_path()) {
        fs::directory_iterator entries(current, ec);
        if (ec)
            return std::unexpected(Error::backend("read module metadata dir " + current.string() + ": " + ec.message()));
        if (entries != fs::directory_iterator())
            return {};
        fs::remove(current, ec);
        if (ec)
            return std::unexpected(Error::backend("remove empty module metadata dir " + current.string() + ": " + ec.message()));
    }
    return {};
}

Result<git_oid> resolve_commit(git_repository* submodule, std::string_view target)
{
    std::string text(target);
    git_object* raw = nullptr;
    if (git_revparse_single(&raw, submodule, text.c_str()) != 0) {
        git_error_clear();
        return std::unexpected(Error::backend("submodule reference '" + text + "' did not resolve to an object"));
    }
    libgit::Object object(raw);
    git_object* peeled = nullptr;
    if (git_object_peel(&peeled, object.get(), GIT_OBJECT_COMMIT) != 0)
        return std::unexpected(Error::backend("submodule reference '" + text + "' does not point to a commit: " + libgit::last_message()));
    libgit::Object commit(peeled);
    return *git_object_id(commit.get());
}

}
