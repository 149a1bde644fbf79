// The conflict resolver's reads of an unmerged path (its stages and a ready
// conflict session) and taking one side, the deletion or the base.

#include "git-backend/repo/backend_repo.h"

#include "foundation/conflict_session/conflict_session.h"
#include "foundation/conflict_session/payload.h"
#include "foundation/process/output_text.h"
#include "foundation/util/text_utils.h"
#include "git-backend/repo/commands.h"
#include "git-backend/repo/conflict_stages.h"
#include "git-backend/repo/diff/sides.h"
#include "git-backend/repo/history/readers.h"
#include "git-backend/util/run_wrappers.h"

#include <fstream>

namespace git_backend::repo {

using namespace foundation;

namespace fs = std::filesystem;
namespace cs = foundation::conflict_session;

namespace {

Result<CommandOutput> path_command(BackendRepo& repo, std::string_view subcommand, fs::path const& path)
{
    auto command = commands::git_cmd(repo);
    command.set_env("GIT_LITERAL_PATHSPECS", "1");
    command.arg(subcommand);
    command.arg("--");
    command.arg(path.generic_string());
    return util::run_git_with_output(std::move(command), "git " + std::string(subcommand) + " --");
}

std::string join_nonblank(std::string const& a, std::string const& b)
{
    bool a_blank = foundation::text_utils::trim_ascii_whitespace(a).empty();
    bool b_blank = foundation::text_utils::trim_ascii_whitespace(b).empty();
    if (a_blank)
        return b_blank ? std::string() : b;
    return b_blank ? a : a + "\n" + b;
}

cs::ConflictPayload payload_of(std::optional<std::string> const& bytes)
{
    if (!bytes)
        return cs::AbsentPayload {};
    auto [raw, text] = cs::payload::canonicalize_stage_parts(std::make_shared<std::string const>(*bytes), std::nullopt);
    return cs::payload::from_parts(std::move(raw), std::move(text));
}

}

Result<std::optional<ConflictFileStages>> BackendRepo::conflict_file_stages(Path const& path)
{
    fs::path relative = TRY(diff::sides::repo_relative(path, workdir()));
    std::error_code ec;
    if (fs::is_directory(workdir() / relative, ec))
        return std::optional<ConflictFileStages> {};
    RepoView view = TRY(m_shared.view());
    auto data = TRY(conflict_stages::index_conflict_stage_data(view, relative.generic_string()));
    auto shared = [](std::optional<std::string> const& bytes) -> std::optional<SharedBytes> {
        if (!bytes)
            return std::nullopt;
        return std::make_shared<std::string const>(*bytes);
    };
    return std::optional<ConflictFileStages>(ConflictFileStages { relative, shared(data.base), shared(data.ours), shared(data.theirs) });
}

Result<std::optional<ConflictSession>> BackendRepo::conflict_session(Path const& path)
{
    fs::path relative = TRY(diff::sides::repo_relative(path, workdir()));
    conflict_stages::ConflictStageData data;
    {
        RepoView view = TRY(m_shared.view());
        data = TRY(conflict_stages::index_conflict_stage_data(view, relative.generic_string()));
    }
    if (!data.kind)
        return std::optional<ConflictSession> {};
    auto base = payload_of(data.base);
    auto ours = payload_of(data.ours);
    auto theirs = payload_of(data.theirs);
    std::optional<cs::ConflictPayload> current;
    fs::path file = workdir() / relative;
    std::error_code ec;
    if (!fs::exists(fs::symlink_status(file, ec)))
        current = cs::AbsentPayload {};
    else if (auto bytes = history::read_file(file); bytes && !fs::is_directory(file, ec))
        current = payload_of(bytes);
    bool text_conflict = (*data.kind == FileConflictKind::BothAdded || *data.kind == FileConflictKind::BothModified)
        && !cs::is_binary(base) && !cs::is_binary(ours) && !cs::is_binary(theirs);
    if (text_conflict)
        return std::optional<ConflictSession>(ConflictSession::from_stage_inputs_with_current(relative, *data.kind, base, ours, theirs, current));
    if (current && cs::is_text(*current))
        return std::optional<ConflictSession>(ConflictSession::from_merged_shared_text(relative, *data.kind, base, ours, theirs, *cs::text_of(*current)));
    return std::optional<ConflictSession>(ConflictSession::with_payloads(relative, *data.kind, base, ours, theirs, current));
}

Result<CommandOutput> BackendRepo::checkout_conflict_side(Path const& path, ConflictSide side)
{
    std::optional<git_oid> stage;
    {
        RepoView view = TRY(m_shared.view());
        stage = TRY(conflict_stages::index_stage_object_id(view, path.generic_string(), side == ConflictSide::Ours ? 2 : 3));
    }
    if (!stage)
        return path_command(*this, "rm", path);
    auto command = commands::git_cmd(*this);
    command.set_env("GIT_LITERAL_PATHSPECS", "1");
    command.arg_list({ "checkout", side == ConflictSide::Ours ? "--ours" : "--theirs", "--" });
    command.arg(path.generic_string());
    auto checkout = TRY(util::run_git_with_output(std::move(command), "git checkout --ours/--theirs"));
    auto added = TRY(path_command(*this, "add", path));
    return CommandOutput { checkout.command, join_nonblank(checkout.stdout_text, added.stdout_text),
        join_nonblank(checkout.stderr_text, added.stderr_text), added.exit_code ? added.exit_code : checkout.exit_code };
}

Result<CommandOutput> BackendRepo::accept_conflict_deletion(Path const& path)
{
    return path_command(*this, "rm", path);
}

Result<CommandOutput> BackendRepo::checkout_conflict_base(Path const& path)
{
    std::optional<std::string> base;
    {
        RepoView view = TRY(m_shared.view());
        auto id = TRY(conflict_stages::index_stage_object_id(view, path.generic_string(), 1));
        base = TRY(conflict_stages::stage_contents(view, path.generic_string(), 1, id));
    }
    if (!base)
        return std::unexpected(Error::backend("base conflict stage is not available for " + path.generic_string()));
    fs::path file = workdir() / path;
    std::error_code ec;
    fs::create_directories(file.parent_path(), ec);
    if (ec)
        return std::unexpected(Error::io_from(ec));
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(base->data(), static_cast<std::streamsize>(base->size()));
        if (!out)
            return std::unexpected(Error::io_from_errno(errno ? errno : EIO));
    }
    auto added = TRY(path_command(*this, "add", path));
    added.command = "git show :1:" + path.generic_string() + " + git add --";
    return added;
}

}
