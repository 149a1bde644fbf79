#include "git-backend/repo/backend_repo.h"

#include "foundation/process/output_text.h"
#include "foundation/util/text_utils.h"
#include "git-backend/repo/blame.h"
#include "git-backend/repo/git_command.h"
#include "git-backend/util/run_wrappers.h"

namespace git_backend::repo {

using namespace foundation;

using foundation::text_utils::trim_blanks_and_line_ends;

namespace {


std::vector<std::string_view> tab_fields(std::string_view line, size_t at_most)
{
    std::vector<std::string_view> fields;
    while (fields.size() + 1 < at_most) {
        size_t tab = line.find('\t');
        if (tab == std::string_view::npos)
            break;
        fields.push_back(line.substr(0, tab));
        line.remove_prefix(tab + 1);
    }
    fields.push_back(line);
    return fields;
}

}

Result<std::optional<BackendRepo::Path>> BackendRepo::rename_destination_at_commit(CommitId const& commit, Path const& old_path)
{
    using Answer = std::optional<Path>;
    std::string parent;
    {
        RepoView view = TRY(m_shared.view());
        git_object* raw = nullptr;
        std::string rev(commit.as_str());
        if (git_revparse_single(&raw, view, rev.c_str()) != 0) {
            git_error_clear();
            return Answer {};
        }
        libgit::Object object(raw);
        git_object* peeled = nullptr;
        if (git_object_peel(&peeled, raw, GIT_OBJECT_COMMIT) != 0) {
            git_error_clear();
            return Answer {};
        }
        libgit::Commit as_commit(reinterpret_cast<git_commit*>(peeled));
        if (git_commit_parentcount(as_commit.get()) == 0)
            return Answer {};
        parent = libgit::oid_hex(*git_commit_parent_id(as_commit.get(), 0));
    }
    auto command = git_workdir_cmd(workdir(), commit_graph_disabled());
    command.arg_list({ "-c", "core.quotePath=false", "diff-tree", "-M", "-r", "--name-status", "--no-commit-id" });
    command.arg(parent);
    command.arg(commit.as_str());
    auto bytes = TRY(util::run_git_capture_bytes(std::move(command), "git diff-tree -M"));
    std::string_view rest = bytes;
    while (!rest.empty()) {
        size_t end = rest.find('\n');
        std::string_view line = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        auto fields = tab_fields(line, 3);
        if (fields.size() < 3 || fields[0].empty() || (fields[0][0] != 'R' && fields[0][0] != 'C'))
            continue;
        if (Path(fields[1]).lexically_normal() == old_path.lexically_normal())
            return Answer(Path(std::string(fields[2])));
    }
    return Answer {};
}

Result<std::optional<BackendRepo::Path>> BackendRepo::resolve_file_path_at_commit(Path const& path, CommitId const& commit)
{
    using Answer = std::optional<Path>;
    {
        RepoView view = TRY(m_shared.view());
        git_object* raw = nullptr;
        std::string rev(commit.as_str());
        if (git_revparse_single(&raw, view, rev.c_str()) == 0) {
            libgit::Object object(raw);
            if (blame::tree_has_path(view, *git_object_id(raw), path.native()))
                return Answer(path);
        } else {
            git_error_clear();
        }
    }
    auto command = git_workdir_cmd(workdir(), commit_graph_disabled());
    command.arg_list({ "-c", "core.quotePath=false", "log", "--follow", "--name-status", "-M", "--format=%x1e%H", "--" });
    command.arg(path.native());
    auto bytes = TRY(util::run_git_capture_bytes(std::move(command), "git log --follow --name-status"));
    std::string text = foundation::process::output_text::bytes_to_text_lossy(bytes);
    std::string_view rest = text;
    while (!rest.empty()) {
        size_t end = rest.find('\x1e');
        std::string_view record = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        size_t newline = record.find('\n');
        if (trim_blanks_and_line_ends(record.substr(0, newline)) != commit.as_str())
            continue;
        std::string_view lines = newline == std::string_view::npos ? std::string_view() : record.substr(newline + 1);
        while (!lines.empty()) {
            size_t stop = lines.find('\n');
            std::string_view line = trim_blanks_and_line_ends(lines.substr(0, stop));
            lines = stop == std::string_view::npos ? std::string_view() : lines.substr(stop + 1);
            if (line.empty())
                continue;
            auto fields = tab_fields(line, 3);
            char status = fields[0].empty() ? '\0' : fields[0][0];
            if (status == 'A' || status == 'M' || status == 'T')
                return fields.size() > 1 ? Answer(Path(std::string(fields[1]))) : Answer {};
            if (status == 'R' || status == 'C')
                return fields.size() > 2 ? Answer(Path(std::string(fields[2]))) : Answer {};
            if (status == 'D' && fields.size() > 1)
                return rename_destination_at_commit(commit, Path(std::string(fields[1])));
            return Answer {};
        }
        return Answer {};
    }
    return Answer {};
}

}
