#include "git-backend/repo/tags.h"

#include "foundation/auth/askpass.h"
#include "foundation/process/output_text.h"
#include "foundation/util/text_utils.h"
#include "git-backend/util/run.h"
#include "git-backend/util/run_wrappers.h"

namespace git_backend::repo::tags {

std::pair<foundation::process::ProcessCommand, std::string> ls_remote_tags_cmd(std::filesystem::path const& workdir, std::string_view remote)
{
    auto command = util::git_workdir_cmd_for(workdir);
    command.arg_list({ "ls-remote", "--tags", "--refs", "--" });
    command.arg(remote);
    return { std::move(command), "git ls-remote --tags --refs " + std::string(remote) };
}

std::vector<foundation::RemoteTag> ls_remote_tags(std::string_view remote, std::string_view output)
{
    std::vector<foundation::RemoteTag> tags;
    while (!output.empty()) {
        size_t end = output.find('\n');
        std::string_view line = output.substr(0, end);
        output = end == std::string_view::npos ? std::string_view() : output.substr(end + 1);
        line = foundation::text_utils::trim_blanks_and_line_ends(line);
        if (line.empty())
            continue;
        size_t tab = line.find('\t');
        if (tab == std::string_view::npos)
            continue;
        std::string_view reference = line.substr(tab + 1);
        if (reference.size() < 10 || !reference.starts_with("refs/tags/"))
            continue;
        tags.push_back(foundation::RemoteTag { std::string(remote), std::string(reference.substr(10)), foundation::CommitId(line.substr(0, tab)) });
    }
    return tags;
}

std::optional<std::vector<foundation::RemoteTag>> remote_tags_job(std::filesystem::path const& workdir, std::string const& remote,
    std::vector<foundation::auth::GitIntegrationCredential> credentials, foundation::CancellationToken token)
{
    auto published = foundation::auth::staging::ScopedGitIntegrationCredential::publish(std::move(credentials));
    if (token.is_cancelled())
        return std::nullopt;
    auto [command, label] = ls_remote_tags_cmd(workdir, remote);
    util::RunOptions options = util::default_run_options();
    options.timeout = util::timeout_from_seconds(foundation::auth::askpass::git_command_timeout());
    options.cancellation = token;
    options.stream_stdout = false;
    auto output = util::run<std::monostate>(std::move(command), label, options, util::collect());
    if (!output || output->status != 0)
        return std::nullopt;
    return ls_remote_tags(remote, foundation::process::output_text::bytes_to_text_preserving_utf8(output->stdout_bytes));
}

}

namespace git_backend::repo::tags {

namespace {

// Calls `visit` with each line trimmed of white space, skipping empty ones.
template<typename Visit>
void for_each_trimmed_line(std::string_view text, Visit&& visit)
{
    while (!text.empty()) {
        size_t end = text.find('\n');
        auto line = foundation::text_utils::trim_ascii_whitespace(text.substr(0, end));
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (!line.empty())
            visit(line);
    }
}

}

std::vector<std::string> local_tags_to_prune(std::string_view tag_list, std::set<std::string> const& remote_names)
{
    std::vector<std::string> gone;
    for_each_trimmed_line(tag_list, [&](std::string_view name) {
        if (!remote_names.contains(std::string(name)))
            gone.emplace_back(name);
    });
    return gone;
}

std::vector<std::pair<std::string, std::string>> moved_local_tags(std::string_view for_each_ref, RemoteTagMap const& remote_tags)
{
    std::vector<std::pair<std::string, std::string>> moved;
    if (remote_tags.empty())
        return moved;
    for_each_trimmed_line(for_each_ref, [&](std::string_view line) {
        size_t blank = line.find(' ');
        if (blank == std::string_view::npos)
            return;
        auto found = remote_tags.find(std::string(line.substr(blank + 1)));
        if (found != remote_tags.end() && found->second.second != line.substr(0, blank))
            moved.emplace_back(found->second.first, found->first);
    });
    return moved;
}

}
