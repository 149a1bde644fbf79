// The save and ignore-file commands run no git for their writes: they write
// the file themselves, inside the work tree only, and answer with an output
// of their own making.

#include "state/store/effects/patch_commands.h"

#include "foundation/gitignore/append.h"
#include "foundation/process/output_text.h"
#include "foundation/util/file_io.h"
#include "foundation/util/text_utils.h"
#include "state/store/effects/repo_commands.h"

#include <fmt/format.h>

#include <set>

namespace state::store::effects::repo_commands {

namespace {

namespace file_io = foundation::file_io;

CommandOutput own_output(std::string command, std::string stdout_text = {})
{
    return CommandOutput { std::move(command), std::move(stdout_text), {}, 0 };
}

CommandResult save_worktree_file(GitRepository& repo, std::filesystem::path const& path, std::string_view contents, bool stage)
{
    std::filesystem::path relative = TRY(normalize_worktree_relative_path(path));
    std::filesystem::path target = repo.spec().workdir / relative;
    if (target.has_parent_path()) {
        std::error_code error;
        std::filesystem::create_directories(target.parent_path(), error);
        if (error)
            return std::unexpected(foundation::Error::io_from(error));
    }
    if (auto written = file_io::write_whole_file(target, contents); !written)
        return std::unexpected(foundation::Error::io_from(written.error()));
    if (stage)
        TRY(repo.stage(std::vector<std::filesystem::path> { relative }));
    std::string shown = foundation::process::output_text::bytes_to_text_preserving_utf8(relative.native());
    return own_output(fmt::format("Save {}{}", shown, stage ? " (staged)" : ""));
}

// Lines split at line feeds, a carriage return before one dropped; a final line feed starts no line.
std::vector<std::string_view> lines_of(std::string_view text)
{
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (end != std::string_view::npos && line.ends_with('\r'))
            line.remove_suffix(1);
        lines.push_back(line);
        if (end == std::string_view::npos)
            break;
        text.remove_prefix(end + 1);
    }
    return lines;
}

bool blank(std::string_view text)
{
    return text.find_first_not_of(" \t\n\r\f\v") == std::string_view::npos;
}

CommandResult append_gitignore_patterns(GitRepository& repo, std::vector<std::string> const& patterns)
{
    using foundation::gitignore::append::trim_trailing_spaces;
    std::filesystem::path file = repo.spec().workdir / TRY(normalize_worktree_relative_path(".gitignore"));
    std::string existing;
    if (auto read = file_io::read_whole_file(file)) {
        existing = std::move(*read);
    } else if (read.error() != std::errc::no_such_file_or_directory) {
        return std::unexpected(foundation::Error::io_from(read.error()));
    }
    if (!foundation::text_utils::is_utf8(existing))
        return std::unexpected(foundation::Error::backend(fmt::format("{} is not valid UTF-8; edit it manually", ".gitignore")));

    std::set<std::string_view, std::less<>> present;
    for (std::string_view line : lines_of(existing))
        present.insert(trim_trailing_spaces(line));
    std::vector<std::string_view> taken;
    std::set<std::string_view, std::less<>> taken_set;
    for (std::string const& pattern : patterns) {
        std::string_view trimmed = trim_trailing_spaces(pattern);
        if (blank(trimmed) || present.contains(trimmed) || !taken_set.insert(trimmed).second)
            continue;
        taken.push_back(trimmed);
    }
    if (taken.empty())
        return own_output("Update .gitignore", "Already present; nothing to add");

    // Keep the file's line endings: one "\r\n" anywhere makes them all "\r\n".
    std::string_view ending = existing.find("\r\n") != std::string::npos ? "\r\n" : "\n";
    std::string text = existing;
    if (!text.empty() && !text.ends_with('\n'))
        text += ending;
    for (std::string_view pattern : taken) {
        text += pattern;
        text += ending;
    }
    if (auto written = file_io::write_whole_file(file, text); !written)
        return std::unexpected(foundation::Error::io_from(written.error()));
    return own_output("Update .gitignore");
}

}

foundation::Result<std::filesystem::path> normalize_worktree_relative_path(std::filesystem::path const& path)
{
    std::vector<std::filesystem::path> kept;
    for (auto const& part : path) {
        if (part.has_root_name() || part.has_root_directory())
            return std::unexpected(foundation::Error::backend("refusing to write outside repository workdir"));
        if (part.empty() || part == ".")
            continue;
        if (part == "..") {
            if (kept.empty())
                return std::unexpected(foundation::Error::backend("refusing to write outside repository workdir"));
            kept.pop_back();
            continue;
        }
        kept.push_back(part);
    }
    if (kept.empty())
        return std::unexpected(foundation::Error::backend("worktree file path must not be empty"));
    std::filesystem::path joined;
    for (auto const& part : kept)
        joined /= part;
    return joined;
}

void schedule_stage_hunk(TaskExecutor const& executor, RepoHandles const& repos, StoreWorkerSender sender, RepoId repo_id, std::string patch)
{
    schedule_repo_command(executor, repos, std::move(sender), repo_id, RepoCommandKind(repo_command::StageHunk {}),
        [patch = std::move(patch)](GitRepository& repo) { return repo.apply_unified_patch_to_index_with_output(patch, false); });
}

void schedule_unstage_hunk(TaskExecutor const& executor, RepoHandles const& repos, StoreWorkerSender sender, RepoId repo_id, std::string patch)
{
    schedule_repo_command(executor, repos, std::move(sender), repo_id, RepoCommandKind(repo_command::UnstageHunk {}),
        [patch = std::move(patch)](GitRepository& repo) { return repo.apply_unified_patch_to_index_with_output(patch, true); });
}

void schedule_apply_worktree_patch(TaskExecutor const& executor, RepoHandles const& repos, StoreWorkerSender sender, RepoId repo_id,
    std::string patch, bool reverse)
{
    schedule_repo_command(executor, repos, std::move(sender), repo_id, RepoCommandKind(repo_command::ApplyWorktreePatch { reverse }),
        [patch = std::move(patch), reverse](GitRepository& repo) { return repo.apply_unified_patch_to_worktree_with_output(patch, reverse); });
}

void schedule_save_worktree_file(TaskExecutor const& executor, RepoHandles const& repos, StoreWorkerSender sender, RepoId repo_id,
    std::filesystem::path path, std::string contents, bool stage)
{
    RepoCommandKind kind(repo_command::SaveWorktreeFile { path, stage });
    schedule_repo_command(executor, repos, std::move(sender), repo_id, std::move(kind),
        [path = std::move(path), contents = std::move(contents), stage](GitRepository& repo) { return save_worktree_file(repo, path, contents, stage); });
}

void schedule_export_patch(TaskExecutor const& executor, RepoHandles const& repos, StoreWorkerSender sender, RepoId repo_id, CommitId commit_id,
    std::filesystem::path dest)
{
    RepoCommandKind kind(repo_command::ExportPatch { commit_id, dest });
    schedule_repo_command(executor, repos, std::move(sender), repo_id, std::move(kind),
        [id = std::move(commit_id), dest = std::move(dest)](GitRepository& repo) { return repo.export_patch_with_output(id, dest); });
}

void schedule_export_range_patch(TaskExecutor const& executor, RepoHandles const& repos, StoreWorkerSender sender, RepoId repo_id, CommitId from,
    std::optional<CommitId> to, std::filesystem::path dest)
{
    RepoCommandKind kind(repo_command::ExportRangePatch { from, to, dest });
    schedule_repo_command(executor, repos, std::move(sender), repo_id, std::move(kind),
        [from = std::move(from), to = std::move(to), dest = std::move(dest)](GitRepository& repo) {
            return repo.export_range_patch_with_output(from, to, dest);
        });
}

void schedule_apply_patch(TaskExecutor const& executor, RepoHandles const& repos, StoreWorkerSender sender, RepoId repo_id,
    std::filesystem::path patch)
{
    RepoCommandKind kind(repo_command::ApplyPatch { patch });
    schedule_repo_command(executor, repos, std::move(sender), repo_id, std::move(kind),
        [patch = std::move(patch)](GitRepository& repo) { return repo.apply_patch_with_output(patch); });
}

void schedule_append_gitignore_patterns(TaskExecutor const& executor, RepoHandles const& repos, StoreWorkerSender sender, RepoId repo_id,
    std::vector<std::string> patterns)
{
    RepoCommandKind kind(repo_command::AppendGitignorePatterns { patterns });
    schedule_repo_command(executor, repos, std::move(sender), repo_id, std::move(kind),
        [patterns = std::move(patterns)](GitRepository& repo) { return append_gitignore_patterns(repo, patterns); });
}

}
