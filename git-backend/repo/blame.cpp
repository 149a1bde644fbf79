#include "git-backend/repo/blame.h"

#include "foundation/auth/askpass.h"
#include "foundation/process/output_text.h"
#include "foundation/util/decimal.h"
#include "foundation/util/file_io.h"
#include "foundation/util/text_utils.h"
#include "git-backend/repo/diff/blobs.h"
#include "git-backend/repo/git_command.h"
#include "git-backend/repo/status/staged_lane.h"
#include "git-backend/util/run.h"
#include "git-backend/util/run_wrappers.h"

#include <map>

namespace git_backend::repo::blame {

using foundation::BlameLine;
using foundation::Error;
using foundation::SharedString;
using foundation::process::output_text::bytes_to_text_lossy;

namespace {

constexpr std::string_view not_committed = "Not Committed Yet";

struct Header {
    std::optional<std::string> commit_id;
    std::string author;
    std::optional<int64_t> author_time;
    std::string summary;
    std::optional<std::string> previous;
    std::optional<std::string> filename;
};

bool all_hex(std::string_view text)
{
    return is_hex_id(text);
}

std::vector<std::string> split_lines(std::string_view contents)
{
    std::vector<std::string> lines;
    size_t pos = 0;
    while (pos < contents.size()) {
        size_t end = contents.find('\n', pos);
        size_t next = end == std::string_view::npos ? contents.size() : end + 1;
        lines.push_back(line_text(contents.substr(pos, next - pos)));
        pos = next;
    }
    return lines;
}

bool same_path(std::string_view a, std::string_view b)
{
    return std::filesystem::path(a).lexically_normal() == std::filesystem::path(b).lexically_normal();
}

BlameLine make_line(Header const& header, std::string text, std::string_view path)
{
    bool uncommitted_line = !header.commit_id || header.commit_id->find_first_not_of('0') == std::string::npos;
    if (uncommitted_line) {
        BlameLine line = uncommitted(std::move(text));
        if (header.commit_id)
            line.commit_id = SharedString(*header.commit_id);
        if (header.previous)
            line.prior_commit = SharedString(*header.previous);
        return line;
    }
    BlameLine line;
    line.commit_id = SharedString(*header.commit_id);
    line.author = SharedString(header.author);
    line.author_time_unix = header.author_time;
    line.summary = SharedString(header.summary);
    line.line = std::move(text);
    line.prior_exists = header.previous.has_value();
    if (header.filename && !same_path(*header.filename, path))
        line.source_path = std::filesystem::path(*header.filename);
    return line;
}

}

std::string line_text(std::string_view bytes)
{
    if (!bytes.empty() && bytes.back() == '\n')
        bytes.remove_suffix(1);
    if (!bytes.empty() && bytes.back() == '\r')
        bytes.remove_suffix(1);
    return bytes_to_text_lossy(bytes);
}

BlameLine uncommitted(std::string text)
{
    BlameLine line;
    line.commit_id = SharedString(std::string(40, '0'));
    line.author = SharedString(not_committed);
    line.summary = SharedString(not_committed);
    line.line = std::move(text);
    return line;
}

std::vector<BlameLine> parse_porcelain(std::string_view output, std::string_view path)
{
    std::vector<BlameLine> lines;
    Header header;
    size_t pos = 0;
    while (pos <= output.size()) {
        size_t end = output.find('\n', pos);
        if (end == std::string_view::npos)
            end = output.size();
        std::string_view line = output.substr(pos, end - pos);
        pos = end + 1;
        if (line.empty()) {
            if (end == output.size())
                break;
            continue;
        }
        if (line.front() == '\t') {
            lines.push_back(make_line(header, line_text(line.substr(1)), path));
            header = Header {};
            continue;
        }
        if (line.size() >= 9 && line.starts_with("filename ")) {
            header.filename = std::string(line.substr(9));
            continue;
        }
        if (!foundation::text_utils::is_utf8(line))
            continue;
        size_t blank = line.find(' ');
        std::string_view key = line.substr(0, blank);
        std::string_view value = blank == std::string_view::npos ? std::string_view() : line.substr(blank + 1);
        if ((key.size() == 40 || key.size() == 64) && all_hex(key)) {
            header.commit_id = std::string(key);
        } else if (key == "author") {
            header.author = std::string(value);
        } else if (key == "summary") {
            header.summary = std::string(value);
        } else if (key == "previous") {
            header.previous = std::string(value.substr(0, value.find(' ')));
        } else if (key == "author-time") {
            while (!value.empty() && (value.front() == ' ' || value.front() == '\t'))
                value.remove_prefix(1);
            while (!value.empty() && (value.back() == ' ' || value.back() == '\t' || value.back() == '\r'))
                value.remove_suffix(1);
            header.author_time = foundation::parse_decimal<int64_t>(value, foundation::PlusSign::Allowed);
        }
    }
    return lines;
}

bool tree_has_path(git_repository* repo, git_oid const& id, std::string_view path)
{
    git_object* raw = nullptr;
    if (git_object_lookup(&raw, repo, &id, GIT_OBJECT_ANY) != 0) {
        git_error_clear();
        return false;
    }
    libgit::Object object(raw);
    git_object* tree = nullptr;
    if (git_object_peel(&tree, raw, GIT_OBJECT_TREE) != 0) {
        git_error_clear();
        return false;
    }
    libgit::Object owned_tree(tree);
    git_tree_entry* entry = nullptr;
    std::string wanted(path);
    if (git_tree_entry_bypath(&entry, reinterpret_cast<git_tree*>(tree), wanted.c_str()) != 0) {
        git_error_clear();
        return false;
    }
    git_tree_entry_free(entry);
    return true;
}

foundation::Result<std::string> staged_contents(git_repository* repo, std::string_view path)
{
    libgit::Index index = TRY(status::read_index(repo));
    std::string wanted(path);
    for (int stage : { 0, 2, 3 }) {
        git_index_entry const* entry = git_index_get_bypath(index.get(), wanted.c_str(), stage);
        if (!entry)
            continue;
        auto bytes = TRY(diff::blobs::blob_bytes(repo, entry->id));
        if (!bytes)
            return std::unexpected(Error::backend("missing conflict stage object for :" + std::to_string(stage) + ":" + wanted));
        return std::move(*bytes);
    }
    return std::unexpected(Error::backend("no staged content for " + wanted));
}

foundation::Result<std::vector<BlameLine>> blame_file(BlameContext const& context, std::string_view path,
    std::optional<std::string_view> revision)
{
    std::string rev(revision.value_or("HEAD"));
    TRY(check_argument(rev, "revision"));
    std::string resolved;
    {
        RepoView view = TRY(context.shared.view());
        git_object* object = nullptr;
        if (git_revparse_single(&object, view, rev.c_str()) != 0)
            return std::unexpected(libgit::error("rev-parse " + rev + ": "));
        libgit::Object owned(object);
        git_object* commit = nullptr;
        if (git_object_peel(&commit, object, GIT_OBJECT_COMMIT) != 0)
            return std::unexpected(libgit::error("rev-parse " + rev + ": "));
        resolved = libgit::oid_hex(*git_object_id(commit));
        git_object_free(commit);
    }
    // git's blame is both faster than libgit2's and the reference the lines must agree with.
    auto command = git_workdir_cmd(context.workdir, context.commit_graph_disabled);
    command.arg_list({ "-c", "core.quotePath=false", "blame", "--line-porcelain" });
    command.arg(resolved);
    command.arg("--");
    command.arg(path);
    auto output = TRY(util::run_git_capture_bytes(std::move(command), "git blame --line-porcelain"));
    auto lines = parse_porcelain(output, path);

    // The message bodies, read once per commit.
    RepoView view = TRY(context.shared.view());
    std::map<std::string_view, std::optional<SharedString>> bodies;
    for (auto& line : lines) {
        auto [it, fresh] = bodies.try_emplace(line.commit_id.view());
        if (fresh) {
            auto id = libgit::oid_from_hex(line.commit_id.view());
            git_commit* raw = nullptr;
            if (id && git_commit_lookup(&raw, view, &*id) == 0) {
                libgit::Commit commit(raw);
                if (char const* body = git_commit_body(commit.get())) {
                    std::string text = bytes_to_text_lossy(body);
                    if (!text.empty() && text.back() == '\n')
                        text.pop_back();
                    if (!text.empty() && text.back() == '\r')
                        text.pop_back();
                    if (!text.empty())
                        it->second = SharedString(std::move(text));
                }
            } else {
                git_error_clear();
            }
        }
        line.body = it->second;
    }
    return lines;
}

foundation::Result<std::vector<BlameLine>> blame_worktree_file(BlameContext const& context, std::string_view path,
    foundation::DiffArea area)
{
    bool staged = area == foundation::DiffArea::Staged;
    std::optional<std::string> staged_bytes;
    bool committed = false;
    {
        RepoView view = TRY(context.shared.view());
        git_object* head = nullptr;
        if (git_revparse_single(&head, view, "HEAD^{commit}") == 0) {
            libgit::Object owned(head);
            committed = tree_has_path(view, *git_object_id(head), path);
        } else {
            git_error_clear();
        }
        if (staged)
            staged_bytes = TRY(staged_contents(view, path));
    }
    if (!committed) {
        std::string contents;
        if (staged) {
            contents = std::move(*staged_bytes);
        } else {
            auto bytes = foundation::file_io::read_whole_file(context.workdir / std::filesystem::path(path));
            if (!bytes)
                return std::unexpected(Error::io_from(bytes.error()));
            contents = std::move(*bytes);
        }
        std::vector<BlameLine> lines;
        for (auto& text : split_lines(contents))
            lines.push_back(uncommitted(std::move(text)));
        return lines;
    }
    auto command = git_workdir_cmd(context.workdir, context.commit_graph_disabled);
    command.arg_list({ "-c", "core.quotePath=false", "blame", "--line-porcelain" });
    if (!staged) {
        command.arg("--");
        command.arg(path);
        auto output = TRY(util::run_git_capture_bytes(std::move(command), "git blame --line-porcelain"));
        return parse_porcelain(output, path);
    }
    command.arg_list({ "--contents", "-", "--" });
    command.arg(path);
    util::RunOptions options = util::default_run_options();
    options.stdin_bytes = std::move(*staged_bytes);
    options.stream_stdout = false;
    auto output = TRY(util::run<std::monostate>(std::move(command), "git blame --contents", options, util::collect()));
    if (output.status != 0)
        return std::unexpected(Error::git(util::git_command_failed_error("git blame --contents",
            util::RawOutput { output.status, std::move(output.stdout_bytes), std::move(output.stderr_bytes) })));
    return parse_porcelain(output.stdout_bytes, path);
}

}
