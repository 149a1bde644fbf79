#include "git-backend/repo/log/renames.h"

#include "foundation/process/output_text.h"
#include "foundation/util/decimal.h"
#include "foundation/util/text_utils.h"
#include "git-backend/repo/git_command.h"
#include "git-backend/util/run.h"
#include "git-backend/util/run_wrappers.h"


namespace git_backend::repo::log::renames {

using foundation::text_utils::trim_blanks_and_line_ends;

namespace {


}

std::vector<foundation::Commit> parse_follow_records(std::string_view output)
{
    std::vector<foundation::Commit> commits;
    std::optional<foundation::CommitId> last_parent;
    std::optional<foundation::SharedString> last_author;
    while (!output.empty()) {
        size_t end = output.find(record_separator);
        std::string_view bytes = output.substr(0, end);
        output = end == std::string_view::npos ? std::string_view() : output.substr(end + 1);
        std::string text = foundation::process::output_text::bytes_to_text_preserving_utf8(bytes);
        std::string_view record = trim_blanks_and_line_ends(text);
        if (record.empty())
            continue;
        std::string_view fields[5];
        for (size_t i = 0; i < 5 && !record.empty(); ++i) {
            size_t cut = record.find(field_separator);
            fields[i] = record.substr(0, cut);
            record = cut == std::string_view::npos ? std::string_view() : record.substr(cut + 1);
        }
        std::string_view id = trim_blanks_and_line_ends(fields[0]);
        if (id.empty())
            continue;
        foundation::Commit commit;
        commit.id = last_parent && last_parent->as_str() == id ? *last_parent : foundation::CommitId(id);
        std::string_view parents = fields[1];
        while (!parents.empty()) {
            size_t begin = parents.find_first_not_of(" \t\r\n");
            if (begin == std::string_view::npos)
                break;
            parents.remove_prefix(begin);
            size_t stop = parents.find_first_of(" \t\r\n");
            commit.parent_ids.emplace_back(parents.substr(0, stop));
            parents = stop == std::string_view::npos ? std::string_view() : parents.substr(stop);
        }
        if (last_author && last_author->view() == fields[2])
            commit.author = *last_author;
        else
            commit.author = foundation::SharedString(fields[2]);
        last_author = commit.author;
        auto seconds = foundation::parse_decimal<int64_t>(trim_blanks_and_line_ends(fields[3]), foundation::PlusSign::Allowed);
        commit.time = foundation::time_point_clamped_to_epoch(seconds.value_or(0));
        commit.summary = foundation::SharedString(fields[4]);
        if (commit.parent_ids.empty())
            last_parent.reset();
        else
            last_parent = commit.parent_ids.front();
        commits.push_back(std::move(commit));
    }
    return commits;
}

foundation::Result<std::vector<foundation::Commit>> log_follow_commits(std::filesystem::path const& workdir, bool commit_graph_disabled,
    std::filesystem::path const& path, std::optional<uint64_t> max)
{
    auto command = git_workdir_cmd(workdir, commit_graph_disabled);
    command.arg_list({ "log", "--follow", "--date=unix", "--pretty=format:%H%x1f%P%x1f%an%x1f%ct%x1f%s%x1e" });
    if (max)
        command.arg("-n" + std::to_string(*max));
    command.arg("--");
    command.arg(path.native());
    util::RunOptions options = util::default_run_options();
    options.stream_stdout = false;
    auto parser = [](util::pipes::PipeReader& pipe) -> foundation::Result<std::vector<foundation::Commit>> {
        return parse_follow_records(pipe.read_to_end());
    };
    auto output = TRY(util::run<std::vector<foundation::Commit>>(std::move(command), "git log --follow", options,
        util::parsed<std::vector<foundation::Commit>>(parser)));
    if (output.status != 0)
        return std::unexpected(foundation::Error::git(util::git_command_failed_error("git log --follow",
            util::RawOutput { output.status, {}, std::move(output.stderr_bytes) })));
    return std::move(output.value);
}

foundation::LogPage cut_page(std::vector<foundation::Commit> const& commits, std::string_view last_seen, size_t limit)
{
    foundation::LogPage page;
    bool found = false;
    for (size_t i = 0; i < commits.size(); ++i) {
        if (!found) {
            found = commits[i].id.as_str() == last_seen;
            continue;
        }
        if (page.commits.size() == limit) {
            page.next_cursor = foundation::LogCursor { page.commits.back().id, std::nullopt, std::nullopt };
            break;
        }
        page.commits.push_back(commits[i]);
    }
    return page;
}

}
