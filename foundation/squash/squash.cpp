#include "foundation/squash/squash.h"

#include "foundation/squash/words.h"

#include <unordered_map>
#include <unordered_set>

namespace foundation::squash {

std::string_view refusal_text(LinearRunRefusal refusal)
{
    switch (refusal) {
    case LinearRunRefusal::DuplicateSelection:
        return "A commit is selected twice";
    case LinearRunRefusal::NotLoaded:
        return "Not every selected commit has loaded yet";
    case LinearRunRefusal::MergeInWay:
        return "A merge commit is in the way, so this is not a straight run";
    case LinearRunRefusal::MergeNeedsHead:
        return "A squash over a merge has to reach the checked-out commit";
    case LinearRunRefusal::GapInRun:
        return "An unselected commit sits between the selected ones";
    case LinearRunRefusal::NoBaseCommit:
        return "The first commit has nothing to be rewritten onto";
    case LinearRunRefusal::OffHeadLine:
        return "The selection is not on the checked-out branch's line";
    }
    return "";
}

CheckResult run_check(std::span<Commit const> loaded, std::span<CommitId const> selected, CommitId const& head, bool linear_only)
{
    std::unordered_set<CommitId> chosen(selected.begin(), selected.end());
    if (chosen.size() < selected.size())
        return LinearRunRefusal::DuplicateSelection;
    std::unordered_map<CommitId, Commit const*> index;
    for (Commit const& commit : loaded)
        index[commit.id] = &commit;
    for (CommitId const& id : selected)
        if (!index.contains(id))
            return LinearRunRefusal::NotLoaded;
    if (index.empty())
        return LinearRunRefusal::OffHeadLine;
    bool head_selected = !linear_only && chosen.contains(head);

    CommitId current = head;
    size_t steps = 0;
    std::vector<CommitId> run;
    std::vector<CommitId> merges;
    while (true) {
        ++steps;
        auto found = index.find(current);
        if (found == index.end())
            return LinearRunRefusal::OffHeadLine;
        Commit const& commit = *found->second;
        bool is_selected = chosen.contains(current);
        size_t parents = commit.parent_ids.size();
        if (parents == 0)
            return is_selected ? LinearRunRefusal::NoBaseCommit : LinearRunRefusal::OffHeadLine;
        if (parents >= 2) {
            if (!is_selected)
                return LinearRunRefusal::MergeInWay;
            if (!head_selected)
                return linear_only ? LinearRunRefusal::MergeInWay : LinearRunRefusal::MergeNeedsHead;
            merges.push_back(current);
        }
        if (!is_selected) {
            if (!run.empty())
                return LinearRunRefusal::GapInRun;
            if (steps == index.size())
                return LinearRunRefusal::OffHeadLine;
            current = commit.parent_ids.front();
            continue;
        }
        run.push_back(current);
        if (run.size() == chosen.size()) {
            SquashPlan plan;
            plan.head = head;
            plan.newest = run.front();
            plan.oldest = run.back();
            plan.base = commit.parent_ids.front();
            plan.commits = std::move(run);
            plan.merges = std::move(merges);
            plan.count = selected.size();
            return plan;
        }
        if (steps == index.size())
            return LinearRunRefusal::OffHeadLine;
        current = commit.parent_ids.front();
    }
}

std::pair<std::string, std::string> split_subject_body(std::string_view message)
{
    size_t newline = message.find('\n');
    if (newline == std::string_view::npos)
        return { std::string(message), std::string() };
    std::string_view body = message.substr(newline + 1);
    if (body.starts_with('\n'))
        body.remove_prefix(1);
    return { std::string(message.substr(0, newline)), std::string(body) };
}

std::string build_squash_message(std::span<std::string const> messages)
{
    std::string joined;
    for (std::string const& message : messages) {
        std::string_view trimmed = trim_unicode_whitespace(message);
        if (trimmed.empty())
            continue;
        if (!joined.empty())
            joined += "\n\n";
        joined += trimmed;
    }
    return joined;
}

std::optional<size_t> linear_first_parent_distance(std::span<Commit const> history, CommitId const& start, CommitId const& target)
{
    if (start == target)
        return 0;
    CommitId current = start;
    size_t position = 0;
    size_t steps = 0;
    while (true) {
        while (position < history.size() && history[position].id != current)
            ++position;
        if (position == history.size())
            return std::nullopt;
        Commit const& commit = history[position];
        ++position;
        if (commit.parent_ids.size() != 1)
            return std::nullopt;
        current = commit.parent_ids.front();
        ++steps;
        if (current == target)
            return steps;
    }
}

}
