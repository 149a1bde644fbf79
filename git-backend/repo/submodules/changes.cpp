#include "git-backend/repo/submodules/changes.h"

#include "foundation/process/child_process.h"
#include "foundation/process/output_text.h"
#include "foundation/util/decimal.h"
#include "foundation/util/text_utils.h"
#include "git-backend/util/run_wrappers.h"


namespace git_backend::repo::submodules::changes {

using foundation::CommitFileChange;
using foundation::Error;
using foundation::FileStatusKind;
using foundation::Result;
using foundation::SubmoduleInnerChange;
namespace fs = std::filesystem;

namespace {

// git's -z output: the fields between NUL bytes, empty ones skipped.
class Fields {
public:
    explicit Fields(std::string_view text)
        : m_rest(text)
    {
    }
    std::optional<std::string_view> next()
    {
        while (!m_rest.empty()) {
            size_t end = m_rest.find('\0');
            std::string_view field = m_rest.substr(0, end);
            m_rest = end == std::string_view::npos ? std::string_view() : m_rest.substr(end + 1);
            if (!field.empty())
                return field;
        }
        return std::nullopt;
    }

private:
    std::string_view m_rest;
};

FileStatusKind kind_of_status(char status)
{
    switch (status) {
    case 'A':
    case 'C':
        return FileStatusKind::Added;
    case 'D':
        return FileStatusKind::Deleted;
    case 'R':
        return FileStatusKind::Renamed;
    case 'U':
        return FileStatusKind::Conflicted;
    default:
        return FileStatusKind::Modified;
    }
}

LineCounts counts_of(CountsMap const& counts, fs::path const& path)
{
    auto found = counts.find(path.generic_string());
    return found == counts.end() ? LineCounts {} : found->second;
}

}

Result<std::string> diff(fs::path const& directory, std::vector<std::string> const& arguments, std::optional<std::string> const& final_argument,
    std::string const& label)
{
    auto command = util::git_workdir_cmd_for(directory);
    command.arg_list({ "--no-optional-locks", "diff" });
    for (auto const& argument : arguments)
        command.arg(argument);
    if (final_argument)
        command.arg(*final_argument);
    auto raw = TRY(util::run_git_raw_output(std::move(command), label));
    if (foundation::process::exit_code_of(raw.status) == 0)
        return std::move(raw.stdout_bytes);
    std::string err = foundation::process::output_text::bytes_to_text_preserving_utf8(raw.stderr_bytes);
    return std::unexpected(Error::backend(label + " failed: " + std::string(foundation::text_utils::trim_ascii_whitespace(err))));
}

std::optional<uint32_t> count(std::string_view text)
{
    return foundation::parse_decimal<uint32_t>(text, foundation::PlusSign::Allowed);
}

Result<CountsMap> numstat(fs::path const& directory, std::vector<std::string> const& extra, std::optional<std::string> const& final_argument)
{
    std::vector<std::string> arguments { "--numstat", "-z" };
    arguments.insert(arguments.end(), extra.begin(), extra.end());
    std::string label = "git diff";
    for (auto const& argument : arguments)
        label += " " + argument;
    std::string output = TRY(diff(directory, arguments, final_argument, label));

    CountsMap counts;
    Fields fields(output);
    while (auto record = fields.next()) {
        LineCounts line;
        std::string_view path;
        size_t first = record->find('\t');
        if (first == std::string_view::npos) {
            line = { count(*record), count({}) };
        } else {
            line.first = count(record->substr(0, first));
            std::string_view rest = record->substr(first + 1);
            size_t second = rest.find('\t');
            if (second == std::string_view::npos) {
                line.second = count(rest);
            } else {
                line.second = count(rest.substr(0, second));
                path = rest.substr(second + 1);
            }
        }
        if (path.empty()) {
            // A rename or copy: the source path, then the destination.
            if (!fields.next())
                break;
            auto destination = fields.next();
            if (!destination)
                break;
            path = *destination;
        }
        counts[std::string(path)] = line;
    }
    return counts;
}

Result<std::vector<CommitFileChange>> range_changes(fs::path const& directory, foundation::CommitId const& from,
    std::optional<foundation::CommitId> const& to)
{
    std::optional<std::string> final_argument;
    if (to)
        final_argument = to->to_string();
    CountsMap counts = TRY(numstat(directory, { "--find-renames", from.to_string() }, final_argument));
    std::string raw = TRY(diff(directory, { "--raw", "-z", "--find-renames", from.to_string() }, final_argument, "git diff --raw -z --find-renames"));

    std::vector<CommitFileChange> changes;
    Fields fields(raw);
    while (auto field = fields.next()) {
        if (!field->starts_with(':'))
            continue;
        std::string_view metadata = field->substr(1);
        std::vector<std::string_view> pieces;
        for (size_t at = 0; at < metadata.size();) {
            size_t blank = metadata.find(' ', at);
            size_t end = blank == std::string_view::npos ? metadata.size() : blank;
            if (end > at)
                pieces.push_back(metadata.substr(at, end - at));
            at = end + 1;
        }
        size_t last_blank = metadata.rfind(' ');
        std::string_view status = last_blank == std::string_view::npos ? metadata : metadata.substr(last_blank + 1);
        char letter = status.empty() ? 'M' : status.front();
        if (letter == 'R' || letter == 'C') {
            if (!fields.next())
                break;
        }
        auto path = fields.next();
        if (!path)
            break;
        bool is_submodule = (pieces.size() > 0 && pieces[0] == "160000") || (pieces.size() > 1 && pieces[1] == "160000");
        CommitFileChange change;
        change.path = foundation::process::output_text::bytes_to_text_preserving_utf8(*path);
        change.kind = kind_of_status(letter);
        change.is_submodule = is_submodule;
        std::tie(change.additions, change.deletions) = counts_of(counts, change.path);
        changes.push_back(std::move(change));
    }
    return changes;
}

Result<std::vector<SubmoduleInnerChange>> inner_range_changes(fs::path const& directory, foundation::CommitId const& from,
    foundation::CommitId const& to)
{
    std::vector<SubmoduleInnerChange> inner;
    for (auto& change : TRY(range_changes(directory, from, to)))
        inner.push_back(SubmoduleInnerChange { std::move(change.path), change.kind, change.additions, change.deletions });
    return inner;
}

std::vector<SubmoduleInnerChange> inner_changes(std::vector<foundation::FileStatus> const& entries, CountsMap const& counts)
{
    std::vector<SubmoduleInnerChange> inner;
    inner.reserve(entries.size());
    for (auto const& entry : entries) {
        auto [additions, deletions] = counts_of(counts, entry.path);
        inner.push_back(SubmoduleInnerChange { entry.path, entry.kind, additions, deletions });
    }
    return inner;
}

}
