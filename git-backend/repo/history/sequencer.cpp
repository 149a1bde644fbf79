#include "git-backend/repo/history/sequencer.h"

#include "foundation/process/child_process.h"
#include "foundation/process/output_text.h"
#include "foundation/util/decimal.h"
#include "foundation/util/text_utils.h"
#include "git-backend/repo/backend_repo_internal.h"
#include "git-backend/repo/commands.h"
#include "git-backend/repo/git_command.h"
#include "git-backend/repo/history/readers.h"
#include "git-backend/util/run_wrappers.h"

#include <fmt/format.h>

#include <fstream>
#include <set>
#include <stdlib.h>
#include <sys/stat.h>

namespace git_backend::repo::history::sequencer {

using namespace foundation;

using foundation::CommandOutput;
using foundation::Error;
using foundation::InteractiveRebaseAction;
using foundation::InteractiveRebaseEntry;
using foundation::Result;
namespace fs = std::filesystem;

namespace {

constexpr std::string_view seq_editor_script = "#!/bin/sh\ncp \"$QUILLMERE_TODO_FILE\" \"$1\"\n";

// Called by git with the message file: puts the planned message of the commit
// being processed in place, or leaves git's proposal when none was planned.
constexpr std::string_view msg_editor_script = R"(#!/bin/sh
git_dir="$QUILLMERE_GIT_DIR"
if [ -z "$git_dir" ]; then git_dir=$(dirname "$1"); fi
commit=""
if [ -f "$git_dir/REBASE_HEAD" ]; then
    commit=$(cat "$git_dir/REBASE_HEAD")
elif [ -f "$git_dir/rebase-merge/done" ]; then
    commit=$(tail -n 1 "$git_dir/rebase-merge/done" | cut -d' ' -f2)
fi
case "$commit" in
    ''|*[!0-9a-f]*) exit 0 ;;
esac
for planned in "$QUILLMERE_MSGS_DIR/$commit"*; do
    if [ -f "$planned" ]; then
        cp "$planned" "$1" || exit 1
    fi
    break
done
exit 0
)";

bool is_hex_id(std::string_view id)
{
    if (id.size() != 40 && id.size() != 64)
        return false;
    for (char c : id)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')))
            return false;
    return true;
}

// Writes a file, reporting the operating-system error as text.
std::optional<std::string> write_file(fs::path const& path, std::string_view content, std::optional<fs::perms> mode = {})
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out)
        return "cannot create " + path.string();
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
    out.close();
    if (!out)
        return "cannot write " + path.string();
    if (mode) {
        std::error_code ec;
        fs::permissions(path, *mode, ec);
        if (ec)
            return ec.message();
    }
    return std::nullopt;
}

constexpr fs::perms owner_only = fs::perms::owner_all;

std::string todo_text(InteractiveRebaseEntry const& entry)
{
    std::string summary = entry.summary;
    for (char& c : summary)
        if (c == '\n')
            c = ' ';
    return std::string(action_word(entry.action)) + " " + entry.commit_id + " " + summary + "\n";
}

// A private directory removed with everything in it when released.
class TempDir {
public:
    static std::optional<TempDir> create()
    {
        std::error_code ec;
        std::string pattern = (fs::temp_directory_path(ec) / ".tmpXXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            return std::nullopt;
        return TempDir(pattern);
    }
    TempDir(TempDir&& other) noexcept
        : m_path(std::exchange(other.m_path, {}))
    {
    }
    ~TempDir()
    {
        if (!m_path.empty()) {
            std::error_code ignored;
            fs::remove_all(m_path, ignored);
        }
    }
    fs::path const& path() const { return m_path; }

private:
    explicit TempDir(fs::path path)
        : m_path(std::move(path))
    {
    }
    fs::path m_path;
};

// The commit whose message file carries a reword's new message: the last
// squash or fixup of the run that follows it when that run squashes at all.
std::string message_owner(std::span<InteractiveRebaseEntry const> plan, size_t reword)
{
    std::optional<size_t> last_in_run;
    bool squashes = false;
    for (size_t i = reword + 1; i < plan.size(); ++i) {
        auto action = plan[i].action;
        if (action == InteractiveRebaseAction::Drop)
            continue;
        if (action != InteractiveRebaseAction::Squash && action != InteractiveRebaseAction::Fixup)
            break;
        squashes = squashes || action == InteractiveRebaseAction::Squash;
        last_in_run = i;
    }
    if (squashes && last_in_run)
        return plan[*last_in_run].commit_id;
    return plan[reword].commit_id;
}

std::optional<size_t> rebase_steps_done(fs::path const& git_dir)
{
    if (auto done = read_file(git_dir / "rebase-merge" / "done")) {
        size_t lines = 0;
        for (char c : *done)
            lines += c == '\n';
        if (!done->empty() && done->back() != '\n')
            ++lines;
        return lines;
    }
    if (auto next = read_file(git_dir / "rebase-apply" / "next")) {
        return foundation::parse_decimal<size_t>(foundation::text_utils::trim_ascii_whitespace(*next), foundation::PlusSign::Allowed);
    }
    return std::nullopt;
}

// Copies the planned messages and their editor into git's rebase state so that
// a later continue finishes the plan with them.
std::optional<std::string> keep_plan(fs::path const& git_dir, fs::path const& scripts)
{
    fs::path state = git_dir / "rebase-merge";
    std::error_code ec;
    if (!fs::is_directory(state, ec))
        return std::string("interactive rebase state directory is missing");
    fs::path staging = state / "quillmere-reword.staging";
    fs::remove_all(staging, ec);
    if (!fs::create_directories(staging / "messages", ec) || ec)
        return ec ? ec.message() : "cannot create " + staging.string();
    fs::copy_file(scripts / "quillmere-msg-editor.sh", staging / "quillmere-msg-editor.sh", ec);
    if (!ec)
        fs::permissions(staging / "quillmere-msg-editor.sh", owner_only, ec);
    if (!ec)
        fs::copy_file(scripts / "git-rebase-todo", staging / "planned-todo", ec);
    if (ec)
        return ec.message();
    for (auto const& entry : fs::directory_iterator(scripts / "msgs", ec)) {
        if (!entry.is_regular_file())
            continue;
        fs::copy_file(entry.path(), staging / "messages" / entry.path().filename(), ec);
        if (ec)
            return ec.message();
    }
    if (ec)
        return ec.message();
    fs::path final_path = state / "quillmere-reword";
    fs::remove_all(final_path, ec);
    fs::rename(staging, final_path, ec);
    if (ec)
        return ec.message();
    return std::nullopt;
}

}

std::string_view action_word(InteractiveRebaseAction action)
{
    switch (action) {
    case InteractiveRebaseAction::Pick:
        return "pick";
    case InteractiveRebaseAction::Reword:
        return "reword";
    case InteractiveRebaseAction::Squash:
        return "squash";
    case InteractiveRebaseAction::Fixup:
        return "fixup";
    case InteractiveRebaseAction::Drop:
        return "drop";
    }
    return "pick";
}

Result<std::vector<InteractiveRebaseEntry>> list_commits(BackendRepo& repo, std::string_view base)
{
    TRY(check_argument(base, "interactive rebase base"));
    std::string range = std::string(base) + "..HEAD";
    auto command = commands::git_cmd(repo);
    command.arg_list({ "log", "-z", "--format=%H%x00%s%x00%B", "--reverse", "--topo-order", "--no-merges" });
    command.arg(range);
    auto bytes = TRY(util::run_git_capture_bytes(std::move(command), "git log " + range));
    std::string text = foundation::process::output_text::bytes_to_text_preserving_utf8(bytes);
    std::vector<InteractiveRebaseEntry> entries;
    if (text.empty())
        return entries;
    if (text.back() == '\0')
        text.pop_back();
    std::vector<std::string> fields;
    size_t start = 0;
    while (true) {
        size_t end = text.find('\0', start);
        if (end == std::string::npos) {
            fields.push_back(text.substr(start));
            break;
        }
        fields.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    if (fields.size() % 3 != 0)
        return std::unexpected(Error::backend("unexpected git log output while preparing interactive rebase"));
    for (size_t i = 0; i < fields.size(); i += 3) {
        std::string id = fields[i];
        // git ends each record with a line feed before the next id.
        if (!id.empty() && id.front() == '\n')
            id.erase(0, 1);
        if (!is_hex_id(id))
            return std::unexpected(Error::backend(fmt::format("unexpected commit id \"{}\" in git log output while preparing interactive rebase", id)));
        std::string message = fields[i + 2];
        while (!message.empty() && message.back() == '\n')
            message.pop_back();
        entries.push_back(InteractiveRebaseEntry { InteractiveRebaseAction::Pick, id, fields[i + 1], message, std::nullopt });
    }
    return entries;
}

Result<CommandOutput> run_rebase_step(BackendRepo& repo, foundation::process::ProcessCommand command, std::string_view label)
{
    fs::path const& git_dir = repo.shared().git_dir();
    auto before = rebase_steps_done(git_dir);
    auto raw = TRY(util::run_git_raw_output(std::move(command), label));
    if (raw.status == 0)
        return commands::command_output(label, raw);
    auto state = progress_at(git_dir);
    if (state != Progress::Rebase && state != Progress::CherryPick) {
        forget_mainline(git_dir);
        return std::unexpected(commands::failure(label, raw));
    }
    if (state == Progress::Rebase)
        forget_mainline(git_dir);
    auto after = rebase_steps_done(git_dir);
    bool progressed = (before && after && *after > *before) || (!before && after && index_has_conflicts(repo));
    if (progressed)
        return commands::command_output(label, raw);
    return std::unexpected(commands::failure(label, raw));
}

Result<CommandOutput> run_planned_rebase(BackendRepo& repo, std::span<InteractiveRebaseEntry const> plan, std::string_view base,
    bool autostash, std::string_view label)
{
    auto failed = [](std::string const& why) {
        return std::unexpected(Error::backend("failed to create rebase scripts: " + why));
    };
    auto scripts = TempDir::create();
    if (!scripts)
        return failed("cannot create a temporary directory");
    fs::path todo = scripts->path() / "git-rebase-todo";
    std::string todo_lines;
    bool needs_messages = false;
    bool squashes = false;
    for (auto const& entry : plan) {
        todo_lines += todo_text(entry);
        needs_messages = needs_messages || entry.action == InteractiveRebaseAction::Reword || entry.action == InteractiveRebaseAction::Squash;
        squashes = squashes || entry.action == InteractiveRebaseAction::Squash || entry.action == InteractiveRebaseAction::Fixup;
    }
    if (auto error = write_file(todo, todo_lines))
        return failed(*error);
    fs::path seq_editor = scripts->path() / "quillmere-seq-editor.sh";
    if (auto error = write_file(seq_editor, seq_editor_script, owner_only))
        return failed(*error);
    fs::path msgs = scripts->path() / "msgs";
    fs::path msg_editor = scripts->path() / "quillmere-msg-editor.sh";
    if (needs_messages) {
        std::error_code ec;
        fs::create_directories(msgs, ec);
        if (ec)
            return failed(ec.message());
        for (size_t i = 0; i < plan.size(); ++i) {
            if (plan[i].action != InteractiveRebaseAction::Reword || !plan[i].new_message)
                continue;
            if (auto error = write_file(msgs / message_owner(plan, i), *plan[i].new_message))
                return failed(*error);
        }
        if (auto error = write_file(msg_editor, msg_editor_script, owner_only))
            return failed(*error);
    }

    auto command = commands::git_cmd(repo);
    command.arg_list({ "rebase", "-i", squashes ? "--empty=keep" : "--empty=drop" });
    if (autostash)
        command.arg("--autostash");
    command.arg("--");
    command.arg(base);
    auto quoted = [](fs::path const& path) {
        return foundation::text_utils::shell_single_quote(foundation::process::output_text::bytes_to_text_lossy(path.native()));
    };
    command.set_env("GIT_SEQUENCE_EDITOR", quoted(seq_editor));
    fs::path const& git_dir = repo.shared().git_dir();
    if (needs_messages) {
        command.set_env("GIT_EDITOR", quoted(msg_editor));
        command.set_env("QUILLMERE_MSGS_DIR", msgs.native());
        command.set_env("QUILLMERE_GIT_DIR", git_dir.native());
    }
    command.set_env("QUILLMERE_TODO_FILE", todo.native());

    auto result = run_rebase_step(repo, std::move(command), label);
    auto state = progress_at(git_dir);
    if (state != Progress::CherryPick)
        forget_mainline(git_dir);
    bool stopped = state == Progress::Rebase || state == Progress::CherryPick;
    if (stopped && needs_messages) {
        if (auto error = keep_plan(git_dir, scripts->path()); error && result) {
            auto& err = result->stderr_text;
            if (!err.empty() && err.back() != '\n')
                err += '\n';
            err += "warning: failed to preserve interactive rebase messages: " + *error + "\n";
        }
    }
    return result;
}

std::optional<std::string> noted_mainline(fs::path const& git_dir, std::string_view commit)
{
    auto text = read_file(git_dir / mainline_note);
    if (!text)
        return std::nullopt;
    std::vector<std::string> lines;
    for (auto line : lines_of(*text))
        lines.emplace_back(line);
    if (lines.size() != 2 || lines[1].empty() || !commands::same_id(lines[0], commit))
        return std::nullopt;
    for (char& c : lines[1])
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return lines[1];
}

Result<void> note_mainline(BackendRepo const& repo, std::string_view commit, std::string_view parent)
{
    fs::path const& git_dir = repo.shared().git_dir();
    fs::path staging = git_dir / (std::string(mainline_note) + ".staging");
    if (write_file(staging, std::string(commit) + "\n" + std::string(parent) + "\n"))
        return std::unexpected(Error::io_from_errno(errno ? errno : EIO));
    std::error_code ec;
    fs::remove(git_dir / mainline_note, ec);
    fs::rename(staging, git_dir / mainline_note, ec);
    if (ec)
        return std::unexpected(Error::io_from(ec));
    return {};
}

namespace {

struct PickPosition {
    std::optional<size_t> remaining;
    std::optional<std::string> head;

    bool moved_on_from(PickPosition const& earlier) const
    {
        if (remaining && earlier.remaining && *remaining < *earlier.remaining)
            return true;
        if (head.has_value() != earlier.head.has_value())
            return true;
        return head && earlier.head && *head != *earlier.head;
    }
    friend bool operator==(PickPosition const&, PickPosition const&) = default;
};

std::optional<PickPosition> pick_position(fs::path const& git_dir)
{
    PickPosition position;
    if (auto todo = read_file(git_dir / "sequencer" / "todo")) {
        size_t count = 0;
        for (auto raw : lines_of(*todo)) {
            auto line = foundation::text_utils::trim_ascii_whitespace(raw);
            if (!line.empty() && line.front() != '#')
                ++count;
        }
        position.remaining = count;
    }
    if (auto head = read_file(git_dir / "CHERRY_PICK_HEAD"))
        position.head = std::string(foundation::text_utils::trim_ascii_whitespace(*head));
    if (!position.remaining && !position.head)
        return std::nullopt;
    return position;
}

// Runs a quiet diff: exit 1 means the sides differ, 0 that they do not.
Result<bool> differs(foundation::process::ProcessCommand command, std::string_view label)
{
    auto raw = TRY(util::run_git_raw_output(std::move(command), label));
    auto code = foundation::process::exit_code_of(raw.status);
    if (code == 1)
        return true;
    if (code == 0)
        return false;
    return std::unexpected(commands::failure(label, raw));
}

void append(CommandOutput& output, util::RawOutput const& raw)
{
    auto add = [](std::string& into, std::string_view bytes) {
        std::string text = foundation::process::output_text::bytes_to_text_preserving_utf8(bytes);
        if (text.empty())
            return;
        if (!into.empty())
            into += '\n';
        into += text;
    };
    add(output.stdout_text, raw.stdout_bytes);
    add(output.stderr_text, raw.stderr_bytes);
    output.exit_code = foundation::process::exit_code_of(raw.status);
}

}

Result<bool> pick_became_empty(BackendRepo& repo)
{
    fs::path const& git_dir = repo.shared().git_dir();
    if (progress_at(git_dir) != Progress::CherryPick)
        return false;
    if (index_has_conflicts(repo))
        return false;
    auto position = pick_position(git_dir);
    if (!position || !position->head)
        return false;
    std::string head = *position->head;
    std::vector<std::string> parent_ids;
    {
        RepoView view = TRY(repo.reopen_repo());
        parent_ids = TRY(parents(view, head));
    }
    std::optional<std::string> parent;
    if (parent_ids.size() == 1) {
        parent = parent_ids[0];
    } else if (parent_ids.size() > 1) {
        auto noted = noted_mainline(git_dir, head);
        if (!noted || std::find(parent_ids.begin(), parent_ids.end(), *noted) == parent_ids.end())
            return false;
        parent = noted;
    }
    auto tree_diff = commands::git_cmd(repo);
    std::string label;
    if (parent) {
        tree_diff.arg_list({ "diff-tree", "--quiet" });
        tree_diff.arg(*parent);
        tree_diff.arg(head);
        label = "git diff-tree --quiet " + *parent + " " + head;
    } else {
        tree_diff.arg_list({ "diff-tree", "--quiet", "--root" });
        tree_diff.arg(head);
        label = "git diff-tree --quiet --root " + head;
    }
    if (!TRY(differs(std::move(tree_diff), label)))
        return false;
    auto cached = commands::git_cmd(repo);
    cached.arg_list({ "diff", "--cached", "--quiet" });
    return !TRY(differs(std::move(cached), "git diff --cached --quiet"));
}

Result<CommandOutput> run_cherry_pick_step(BackendRepo& repo, foundation::process::ProcessCommand command, std::string_view label)
{
    fs::path const& git_dir = repo.shared().git_dir();
    auto before = pick_position(git_dir);
    CommandOutput output = commands::blank_output(label);
    auto raw = TRY(util::run_git_raw_output(std::move(command), label));
    append(output, raw);
    util::RawOutput accumulated { raw.status, raw.stdout_bytes, raw.stderr_bytes };
    while (raw.status != 0) {
        if (!TRY(pick_became_empty(repo)))
            break;
        auto ahead = pick_position(git_dir);
        auto skip = commands::git_cmd(repo);
        skip.arg_list({ "cherry-pick", "--skip" });
        raw = TRY(util::run_git_raw_output(std::move(skip), "git cherry-pick --skip"));
        append(output, raw);
        accumulated.status = raw.status;
        accumulated.stdout_bytes += raw.stdout_bytes;
        accumulated.stderr_bytes += raw.stderr_bytes;
        auto after = pick_position(git_dir);
        if (!after && !ahead)
            break;
        if (after && ahead && *after == *ahead)
            break;
    }
    auto state = progress_at(git_dir);
    if (state != Progress::CherryPick) {
        forget_mainline(git_dir);
        if (raw.status == 0)
            return output;
        return std::unexpected(commands::failure(label, accumulated));
    }
    if (raw.status == 0)
        return output;
    auto now = pick_position(git_dir);
    bool accepted = index_has_conflicts(repo) && ((!before && now) || (before && now && now->moved_on_from(*before)));
    if (accepted)
        return output;
    return std::unexpected(commands::failure(label, accumulated));
}

}
