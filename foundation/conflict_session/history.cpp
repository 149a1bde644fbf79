#include "foundation/conflict_session/history.h"

#include "foundation/conflict_session/rules.h"
#include "foundation/file_diff/lines.h"
#include "foundation/merge/plan/align/cells.h"

#include <algorithm>
#include <unordered_set>
#include <vector>

namespace foundation::conflict_session {

HistoryAutosolveOptions HistoryAutosolveOptions::conflict_editor_defaults()
{
    return { std::nullopt, "(?i)^#+\\s*(changelog|changes|history|release\\s*notes)", "^[-*]\\s+", false };
}

namespace {

using LineList = std::vector<std::string_view>;

struct Entry {
    std::string text;
    std::string key;

    static Entry make(std::string text)
    {
        // The key is the words of the text, maximal runs of non-white-space, joined by single spaces.
        std::string key;
        bool in_word = false;
        size_t i = 0;
        while (i < text.size()) {
            size_t ws = merge::align::whitespace_length(text, i);
            if (ws) {
                in_word = false;
                i += ws;
                continue;
            }
            if (!in_word && !key.empty())
                key.push_back(' ');
            in_word = true;
            key.push_back(text[i]);
            ++i;
        }
        return Entry { std::move(text), std::move(key) };
    }
};

bool matches(re2::RE2 const& pattern, std::string_view line)
{
    return re2::RE2::PartialMatch(re2::StringPiece(line.data(), line.size()), pattern);
}

std::string joined(std::span<std::string_view const> lines)
{
    std::string text;
    for (auto line : lines) {
        text.append(line);
        text.push_back('\n');
    }
    return text;
}

LineList history_lines(std::string_view text) { return file_diff::split_lines(text); }

struct Layout {
    size_t start = 0;
    size_t end = 0;

    static Layout of(LineList const& lines, re2::RE2 const& heading, re2::RE2 const& entry)
    {
        size_t const n = lines.size();
        size_t h = 0;
        for (size_t i = 0; i < n; ++i)
            if (matches(heading, lines[i])) {
                h = i;
                break;
            }
        std::optional<size_t> first;
        for (size_t i = h; i < n; ++i)
            if (matches(entry, lines[i])) {
                first = i;
                break;
            }
        if (!first)
            return { n, n };
        size_t last = *first;
        for (size_t i = n; i-- > 0;)
            if (matches(entry, lines[i])) {
                last = i;
                break;
            }
        size_t end = n;
        for (size_t i = last + 1; i < n; ++i)
            if (merge::align::is_blank(lines[i])) {
                end = i;
                break;
            }
        return { *first, end };
    }
};

std::vector<Entry> entries_of(std::string_view text, re2::RE2 const& heading, re2::RE2 const& entry)
{
    auto lines = history_lines(text);
    auto layout = Layout::of(lines, heading, entry);
    std::vector<Entry> out;
    std::vector<std::string_view> gathered;
    for (size_t i = layout.start; i < layout.end; ++i) {
        if (matches(entry, lines[i]) && !gathered.empty()) {
            out.push_back(Entry::make(joined(gathered)));
            gathered.clear();
        }
        gathered.push_back(lines[i]);
    }
    if (!gathered.empty())
        out.push_back(Entry::make(joined(gathered)));
    return out;
}

struct Frame {
    std::string prefix;
    std::string suffix;

    static Frame of(std::string_view text, re2::RE2 const& heading, re2::RE2 const& entry)
    {
        auto lines = history_lines(text);
        auto layout = Layout::of(lines, heading, entry);
        return { joined(std::span(lines).subspan(0, layout.start)), joined(std::span(lines).subspan(layout.end)) };
    }

    static std::optional<std::string> agreed(std::string const& o, std::string const& t, std::optional<std::string> const& b)
    {
        if (o == t)
            return o;
        if (b && t == *b)
            return o;
        if (b && o == *b)
            return t;
        return std::nullopt;
    }
};

}

std::optional<std::string> history_merge_region(std::optional<std::string_view> base, std::string_view ours,
    std::string_view theirs, HistoryAutosolveOptions const& options)
{
    if (options.heading_pattern.empty() || options.entry_pattern.empty())
        return std::nullopt;
    auto heading = compile_user_pattern(options.heading_pattern);
    auto entry = compile_user_pattern(options.entry_pattern);
    if (!heading || !entry)
        return std::nullopt;
    auto has_heading = [&](std::string_view text) {
        for (auto line : history_lines(text))
            if (matches(*heading, line))
                return true;
        return false;
    };
    if (!has_heading(ours) && !has_heading(theirs))
        return std::nullopt;
    auto ours_entries = entries_of(ours, *heading, *entry);
    auto theirs_entries = entries_of(theirs, *heading, *entry);
    if (ours_entries.empty() && theirs_entries.empty())
        return std::nullopt;
    std::vector<Entry> base_entries;
    if (base)
        base_entries = entries_of(*base, *heading, *entry);

    std::vector<Entry> merged;
    std::unordered_set<std::string> taken;
    for (auto& e : ours_entries)
        if (taken.insert(e.key).second)
            merged.push_back(e);
    std::unordered_set<std::string> base_keys;
    for (auto const& e : base_entries)
        base_keys.insert(e.key);
    std::vector<Entry> added;
    for (auto& e : theirs_entries) {
        if (!taken.insert(e.key).second)
            continue;
        if (base_keys.contains(e.key))
            merged.push_back(e);
        else
            added.push_back(e);
    }
    if (!added.empty()) {
        auto at = std::find_if(merged.begin(), merged.end(), [&](Entry const& e) { return base_keys.contains(e.key); });
        merged.insert(at, added.begin(), added.end());
    }
    if (options.sort_entries && merged.size() > 1)
        std::stable_sort(merged.begin(), merged.end(), [](Entry const& a, Entry const& b) { return a.key < b.key; });
    if (options.max_entries && *options.max_entries <= merged.size())
        merged.resize(*options.max_entries);

    auto ours_frame = Frame::of(ours, *heading, *entry);
    auto theirs_frame = Frame::of(theirs, *heading, *entry);
    std::optional<Frame> base_frame;
    if (base)
        base_frame = Frame::of(*base, *heading, *entry);
    auto prefix = Frame::agreed(ours_frame.prefix, theirs_frame.prefix,
        base_frame ? std::optional(base_frame->prefix) : std::nullopt);
    if (!prefix)
        return std::nullopt;
    auto suffix = Frame::agreed(ours_frame.suffix, theirs_frame.suffix,
        base_frame ? std::optional(base_frame->suffix) : std::nullopt);
    if (!suffix)
        return std::nullopt;
    std::string result = *prefix;
    for (auto const& e : merged)
        result += e.text;
    result += *suffix;
    return result;
}

}
