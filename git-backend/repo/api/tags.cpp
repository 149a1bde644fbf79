#include "git-backend/repo/backend_repo.h"

#include "git-backend/repo/git_command.h"
#include "git-backend/repo/remotes.h"
#include "git-backend/repo/tags.h"
#include "git-backend/util/run_wrappers.h"

#include "foundation/process/output_text.h"

#include <algorithm>
#include <thread>

namespace git_backend::repo {

using namespace foundation;

Result<std::vector<RemoteTag>> BackendRepo::list_remote_tags_cancellable_impl(Token const& token)
{
    if (token.is_cancelled())
        return std::unexpected(Error::cancelled());
    auto credentials = foundation::auth::staging::git_integration_credentials();
    auto remotes = TRY(list_remotes());
    // One thread per remote: a slow or unreachable host holds up nobody else.
    std::vector<std::optional<std::vector<RemoteTag>>> answers(remotes.size());
    std::vector<std::thread> jobs;
    for (size_t i = 0; i < remotes.size(); ++i) {
        if (!check_argument(remotes[i].name, "remote name"))
            continue;
        jobs.emplace_back([&, i] { answers[i] = tags::remote_tags_job(workdir(), remotes[i].name, credentials, token); });
    }
    for (auto& job : jobs)
        job.join();
    if (token.is_cancelled())
        return std::unexpected(Error::cancelled());
    std::vector<RemoteTag> all;
    for (auto& answer : answers) {
        if (answer)
            all.insert(all.end(), answer->begin(), answer->end());
    }
    std::stable_sort(all.begin(), all.end(), [](RemoteTag const& a, RemoteTag const& b) {
        if (a.remote != b.remote)
            return a.remote < b.remote;
        if (a.name != b.name)
            return a.name < b.name;
        return a.target.as_str() < b.target.as_str();
    });
    return all;
}

Result<std::vector<RemoteTag>> BackendRepo::list_remote_tags()
{
    return list_remote_tags_cancellable_impl(CancellationToken());
}

Result<std::vector<RemoteTag>> BackendRepo::list_remote_tags_cancellable(Token const& token)
{
    return list_remote_tags_cancellable_impl(token);
}

namespace {

constexpr std::string_view prune_label = "git prune local tags";

// The summary of every command the pruning ran.
struct PruneSummary {
    std::string stdout_text;
    std::string stderr_text;

    void append(CommandOutput const& output)
    {
        stdout_text += output.stdout_text;
        if (!stdout_text.empty() && !stdout_text.ends_with('\n'))
            stdout_text += '\n';
        stderr_text += output.stderr_text;
    }
};

}

Result<CommandOutput> BackendRepo::prune_local_tags_with_output()
{
    using foundation::process::output_text::bytes_to_text_preserving_utf8;
    auto remotes = TRY(list_remotes());
    if (remotes.empty())
        return CommandOutput { std::string(prune_label), "No remotes configured; skipping tag prune.\n", "", 0 };

    tags::RemoteTagMap remote_tags;
    for (auto const& remote : remotes) {
        TRY(check_argument(remote.name, "remote name"));
        auto [command, label] = tags::ls_remote_tags_cmd(workdir(), remote.name);
        auto listed = TRY(util::run_git_capture_bytes(std::move(command), label));
        for (auto& tag : tags::ls_remote_tags(remote.name, bytes_to_text_preserving_utf8(listed)))
            remote_tags.try_emplace(tag.name, remote.name, tag.target.to_string());
    }
    std::set<std::string> remote_names;
    for (auto const& entry : remote_tags)
        remote_names.insert(entry.first);

    auto list_command = git_workdir_cmd(workdir(), commit_graph_disabled());
    list_command.arg_list({ "tag", "--list" });
    auto tag_list = TRY(util::run_git_capture_bytes(std::move(list_command), "git tag --list"));
    auto gone = tags::local_tags_to_prune(bytes_to_text_preserving_utf8(tag_list), remote_names);

    auto targets_command = git_workdir_cmd(workdir(), commit_graph_disabled());
    targets_command.arg_list({ "for-each-ref", "--format=%(objectname) %(refname:short)", "refs/tags" });
    auto targets = TRY(util::run_git_capture_bytes(std::move(targets_command), "git for-each-ref refs/tags"));
    auto moved = tags::moved_local_tags(bytes_to_text_preserving_utf8(targets), remote_tags);

    if (gone.empty() && moved.empty())
        return CommandOutput { std::string(prune_label), "No local tags to prune.\n", "", 0 };

    PruneSummary summary;
    if (!gone.empty()) {
        // An alias named "tag" must not change what the deletion runs.
        auto command = git_workdir_cmd(workdir(), commit_graph_disabled());
        command.arg_list({ "-c", "alias.tag=", "tag", "-d", "--" });
        std::string label = "git tag -d";
        for (auto const& name : gone) {
            command.arg(name);
            label += " " + name;
        }
        summary.append(TRY(util::run_git_with_output(std::move(command), label)));
        summary.stdout_text += "Pruned local tags:\n";
        for (auto const& name : gone)
            summary.stdout_text += "- " + name + "\n";
    }
    for (auto const& remote : remotes) {
        auto command = git_workdir_cmd(workdir(), commit_graph_disabled());
        command.arg_list({ "fetch", "--no-tags", "--force", "--" });
        command.arg(remote.name);
        std::string refspecs;
        std::vector<std::string_view> names;
        for (auto const& [owner, name] : moved) {
            if (owner != remote.name)
                continue;
            std::string refspec = "+refs/tags/" + name + ":refs/tags/" + name;
            command.arg(refspec);
            refspecs += (refspecs.empty() ? "" : " ") + refspec;
            names.push_back(name);
        }
        if (names.empty())
            continue;
        summary.append(TRY(util::run_git_with_output(std::move(command), "git fetch --no-tags --force " + remote.name + " " + refspecs)));
        summary.stdout_text += "Moved to where " + remote.name + " has them:\n";
        for (auto name : names)
            summary.stdout_text += "- " + std::string(name) + "\n";
    }
    return CommandOutput { std::string(prune_label), std::move(summary.stdout_text), std::move(summary.stderr_text), 0 };
}

}
