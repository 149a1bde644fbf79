#include "foundation/conflict_session/marker_parse.h"

namespace foundation::conflict_session {

bool is_marker_line(std::string_view line, char marker)
{
    if (line.size() < 7)
        return false;
    for (size_t i = 0; i < 7; ++i)
        if (line[i] != marker)
            return false;
    return true;
}

std::vector<ParsedConflictSegmentRanges> parse_conflict_marker_ranges(std::string_view text)
{
    enum class State { Outside, Ours, Base, Theirs };
    std::vector<ParsedConflictSegmentRanges> segments;
    State state = State::Outside;
    size_t emitted = 0;
    ParsedConflictRanges current;
    size_t section_start = 0;

    size_t start = 0;
    while (start < text.size()) {
        size_t lf = text.find('\n', start);
        size_t end = lf == std::string_view::npos ? text.size() : lf + 1;
        std::string_view line = text.substr(start, end - start);
        bool const last_line = end == text.size();
        switch (state) {
        case State::Outside:
            if (is_marker_line(line, '<')) {
                if (emitted < start)
                    segments.push_back(ParsedTextRange { { emitted, start } });
                // Until the conflict is closed, the text from here on counts as plain text.
                emitted = start;
                current = ParsedConflictRanges {};
                current.block.start = start;
                section_start = end;
                if (last_line) {
                    start = end;
                    continue;
                }
                state = State::Ours;
            }
            break;
        case State::Ours:
            if (is_marker_line(line, '=')) {
                current.ours = { section_start, start };
                current.base.reset();
                section_start = end;
                state = State::Theirs;
            } else if (is_marker_line(line, '|')) {
                current.ours = { section_start, start };
                section_start = end;
                state = State::Base;
            }
            break;
        case State::Base:
            if (is_marker_line(line, '=')) {
                current.base = ByteRange { section_start, start };
                section_start = end;
                state = State::Theirs;
            }
            break;
        case State::Theirs:
            if (is_marker_line(line, '>')) {
                current.theirs = { section_start, start };
                current.block.end = end;
                segments.push_back(current);
                emitted = end;
                state = State::Outside;
            }
            break;
        }
        start = end;
    }
    if (emitted < text.size())
        segments.push_back(ParsedTextRange { { emitted, text.size() } });
    return segments;
}

std::pair<std::string, std::string> reconstruct_conflict_marker_sides(std::string_view text)
{
    std::string ours, theirs;
    for (auto const& segment : parse_conflict_marker_ranges(text)) {
        if (auto const* plain = std::get_if<ParsedTextRange>(&segment)) {
            ours.append(plain->range.of(text));
            theirs.append(plain->range.of(text));
        } else {
            auto const& conflict = std::get<ParsedConflictRanges>(segment);
            ours.append(conflict.ours.of(text));
            theirs.append(conflict.theirs.of(text));
        }
    }
    return { std::move(ours), std::move(theirs) };
}

}
