#include "foundation/services/command.h"

#include "foundation/util/debug_text.h"

#include <fmt/format.h>

namespace foundation {

std::string CommandOutput::debug_text() const
{
    return debug::Struct("CommandOutput")
        .field("command", command)
        .field("stdout", stdout_text)
        .field("stderr", stderr_text)
        .field("exit_code", exit_code)
        .finish();
}

std::string_view debug_name(ConflictSide side)
{
    return side == ConflictSide::Ours ? "Ours" : "Theirs";
}

namespace {

bool same_stage(std::optional<SharedBytes> const& a, std::optional<SharedBytes> const& b)
{
    if (!a || !b)
        return !a && !b;
    if (*a == *b)
        return true;
    if (!*a || !*b)
        return false;
    return **a == **b;
}

std::string stage_text(std::optional<SharedBytes> const& stage)
{
    if (!stage)
        return "None";
    return fmt::format("Some(<{} bytes>)", *stage ? (*stage)->size() : 0);
}

}

std::string ConflictFileStages::debug_text() const
{
    return debug::Struct("ConflictFileStages")
        .field("path", path)
        .raw_field("base", stage_text(base))
        .raw_field("ours", stage_text(ours))
        .raw_field("theirs", stage_text(theirs))
        .finish();
}

bool operator==(ConflictFileStages const& a, ConflictFileStages const& b)
{
    return a.path == b.path && same_stage(a.base, b.base) && same_stage(a.ours, b.ours) && same_stage(a.theirs, b.theirs);
}

Result<CommandOutput> MergetoolResult::to_command_output() const
{
    if (!resolved)
        return std::unexpected(Error::backend(fmt::format("Mergetool '{}' did not complete successfully", tool_name)));
    return CommandOutput { fmt::format("mergetool ({})", tool_name), stdout_text, stderr_text, exit_code };
}

std::string MergetoolResult::debug_text() const
{
    return debug::Struct("MergetoolResult")
        .field("tool_name", tool_name)
        .field("command", command)
        .field("stdout", stdout_text)
        .field("stderr", stderr_text)
        .field("exit_code", exit_code)
        .field("resolved", resolved)
        .field("merged", merged)
        .finish();
}

ConflictMarkerCount validate_conflict_resolution_text(std::string_view text)
{
    auto is_marker = [](std::string_view line) {
        if (line.size() < 7)
            return false;
        char c = line[0];
        if (c != '<' && c != '|' && c != '=' && c != '>')
            return false;
        return line.substr(0, 7).find_first_not_of(c) == std::string_view::npos;
    };
    size_t count = 0;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        if (is_marker(text.substr(start, end - start)))
            ++count;
        start = end + 1;
    }
    return { count, count > 0 };
}

}
