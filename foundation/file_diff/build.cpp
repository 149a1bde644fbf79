#include "foundation/file_diff/build.h"

#include "foundation/file_diff/lines.h"
#include "foundation/file_diff/matching.h"

#include <limits>
#include <unordered_map>

namespace foundation::file_diff {

TextIds TextIds::of(std::vector<PreparedReplacementLine> const& lines)
{
    TextIds result;
    std::unordered_map<std::string_view, uint32_t> seen;
    seen.reserve(lines.size());
    for (auto const& line : lines) {
        auto [it, inserted] = seen.try_emplace(line.text, static_cast<uint32_t>(seen.size()));
        result.ids.push_back(it->second);
    }
    result.distinct = seen.size();
    result.has_duplicates = result.distinct < lines.size();
    return result;
}

void PlanBuilder::push(FileDiffPlanRun r)
{
    size_t const len = run_length(r);
    if (len == 0)
        return;
    m_split_rows += len;
    m_inline_rows += std::holds_alternative<run::Modify>(r) ? 2 * len : len;
    if (!m_runs.empty() && m_runs.back().index() == r.index()) {
        auto& last = m_runs.back();
        bool continues = std::visit(
            [&](auto& previous) {
                using T = std::decay_t<decltype(previous)>;
                auto const& next = std::get<T>(r);
                bool ok;
                if constexpr (std::is_same_v<T, run::Equal> || std::is_same_v<T, run::Modify>)
                    ok = previous.old_start + previous.len == next.old_start && previous.new_start + previous.len == next.new_start;
                else if constexpr (std::is_same_v<T, run::Delete>)
                    ok = previous.old_start + previous.len == next.old_start;
                else
                    ok = previous.new_start + previous.len == next.new_start;
                if (ok)
                    previous.len += next.len;
                return ok;
            },
            last);
        if (continues)
            return;
    }
    m_runs.push_back(std::move(r));
}

FileDiffPlan PlanBuilder::finish(std::string_view old_text, std::string_view new_text) &&
{
    FileDiffPlan plan;
    bool old_ends = !old_text.empty() && old_text.back() == '\n';
    bool new_ends = !new_text.empty() && new_text.back() == '\n';
    if (old_ends != new_ends)
        plan.trailing_newline_change = old_ends;
    if (plan.trailing_newline_change && !m_runs.empty()) {
        if (auto* equal = std::get_if<run::Equal>(&m_runs.back())) {
            run::Modify last_pair { equal->old_start + equal->len - 1, equal->new_start + equal->len - 1, 1 };
            if (--equal->len == 0)
                m_runs.pop_back();
            m_runs.push_back(last_pair);
            m_inline_rows += 1;
        }
    }
    plan.runs = std::move(m_runs);
    plan.split_rows = m_split_rows;
    plan.inline_rows = m_inline_rows;
    return plan;
}

namespace {

enum class Step : uint8_t { OldOnly, NewOnly, Pair };

uint32_t saturating_add(uint32_t a, uint32_t b)
{
    return a > std::numeric_limits<uint32_t>::max() - b ? std::numeric_limits<uint32_t>::max() : a + b;
}

}

void push_replacement(PlanBuilder& builder, std::vector<std::string_view> const& old_lines,
    std::vector<std::string_view> const& new_lines, std::pair<size_t, size_t> old_range, std::pair<size_t, size_t> new_range)
{
    size_t const old_start = old_range.first, new_start = new_range.first;
    size_t const d = old_range.second - old_range.first;
    size_t const i = new_range.second - new_range.first;
    if (d == 0 || i == 0) {
        builder.push(run::Delete { old_start, d });
        builder.push(run::Insert { new_start, i });
        return;
    }
    if (static_cast<uint64_t>(d) * i > 50000) {
        size_t const paired = std::min(d, i);
        builder.push(run::Modify { old_start, new_start, paired });
        builder.push(run::Delete { old_start + paired, d - paired });
        builder.push(run::Insert { new_start + paired, i - paired });
        return;
    }

    auto old_prepared = prepare_replacement_lines({ old_lines.begin() + static_cast<ptrdiff_t>(old_start),
        old_lines.begin() + static_cast<ptrdiff_t>(old_start + d) });
    auto new_prepared = prepare_replacement_lines({ new_lines.begin() + static_cast<ptrdiff_t>(new_start),
        new_lines.begin() + static_cast<ptrdiff_t>(new_start + i) });
    TextIds const old_ids = TextIds::of(old_prepared);
    TextIds const new_ids = TextIds::of(new_prepared);
    bool const cached = old_ids.has_duplicates || new_ids.has_duplicates;
    std::vector<std::optional<uint32_t>> cache;
    if (cached)
        cache.resize(old_ids.distinct * new_ids.distinct);
    std::vector<size_t> scratch;
    auto pair_cost = [&](size_t r, size_t c) {
        if (!cached)
            return replacement_pair_cost(old_prepared[r], new_prepared[c], scratch);
        auto& cell = cache[old_ids.ids[r] * new_ids.distinct + new_ids.ids[c]];
        if (!cell)
            cell = replacement_pair_cost(old_prepared[r], new_prepared[c], scratch);
        return *cell;
    };

    std::vector<Step> steps((d + 1) * (i + 1), Step::Pair);
    auto step_at = [&](size_t r, size_t c) -> Step& { return steps[r * (i + 1) + c]; };
    std::vector<uint32_t> previous(i + 1), current(i + 1);
    for (size_t c = 0; c <= i; ++c) {
        previous[c] = static_cast<uint32_t>(std::min<uint64_t>(100 * c, UINT32_MAX));
        step_at(0, c) = Step::NewOnly;
    }
    for (size_t r = 1; r <= d; ++r) {
        current[0] = static_cast<uint32_t>(std::min<uint64_t>(100 * r, UINT32_MAX));
        step_at(r, 0) = Step::OldOnly;
        for (size_t c = 1; c <= i; ++c) {
            uint32_t left = saturating_add(current[c - 1], 100);
            uint32_t diagonal = saturating_add(previous[c - 1], pair_cost(r - 1, c - 1));
            uint32_t up = saturating_add(previous[c], 100);
            uint32_t m = left < diagonal ? left : diagonal;
            current[c] = up < m ? up : m;
            step_at(r, c) = up < m ? Step::OldOnly : left < diagonal ? Step::NewOnly : Step::Pair;
        }
        std::swap(previous, current);
    }

    std::vector<Step> taken;
    size_t r = d, c = i;
    while (r > 0 || c > 0) {
        Step step = step_at(r, c);
        if (step == Step::OldOnly && r > 0) {
            taken.push_back(Step::OldOnly);
            --r;
        } else if (step == Step::Pair && r > 0 && c > 0) {
            taken.push_back(Step::Pair);
            --r;
            --c;
        } else if (c > 0) {
            taken.push_back(Step::NewOnly);
            --c;
        } else {
            taken.push_back(Step::OldOnly);
            --r;
        }
    }
    size_t old_pos = old_start, new_pos = new_start;
    for (auto it = taken.rbegin(); it != taken.rend(); ++it) {
        switch (*it) {
        case Step::Pair: builder.push(run::Modify { old_pos++, new_pos++, 1 }); break;
        case Step::OldOnly: builder.push(run::Delete { old_pos++, 1 }); break;
        case Step::NewOnly: builder.push(run::Insert { new_pos++, 1 }); break;
        }
    }
}

namespace {

// Equal-length inputs with only scattered single-line changes, laid out without matching.
std::optional<FileDiffPlan> line_for_line(std::string_view old_text, std::string_view new_text,
    std::vector<std::string_view> const& old_lines, std::vector<std::string_view> const& new_lines)
{
    size_t const m = new_lines.size();
    PlanBuilder builder;
    size_t differing = 0;
    size_t pos = 0;
    while (pos < m) {
        size_t end = pos;
        if (old_lines[pos] == new_lines[pos]) {
            while (end < m && old_lines[end] == new_lines[end])
                ++end;
            builder.push(run::Equal { pos, pos, end - pos });
        } else {
            while (end < m && old_lines[end] != new_lines[end])
                ++end;
            if (end - pos != 1)
                return std::nullopt;
            differing += 1;
            if (differing * 4 > m)
                return std::nullopt;
            builder.push(run::Modify { pos, pos, 1 });
        }
        pos = end;
    }
    return std::move(builder).finish(old_text, new_text);
}

}

FileDiffPlan build_side_by_side_plan_with_pair_cost(std::string_view old_text, std::string_view new_text,
    std::vector<std::string_view> const& old_lines, std::vector<std::string_view> const& new_lines)
{
    size_t const n = old_lines.size(), m = new_lines.size();
    if (n + m >= 100000) {
        size_t p = common_prefix(old_lines, new_lines);
        size_t s = common_suffix(old_lines, new_lines, p);
        PlanBuilder builder;
        builder.push(run::Equal { 0, 0, p });
        push_replacement(builder, old_lines, new_lines, { p, n - s }, { p, m - s });
        builder.push(run::Equal { n - s, m - s, s });
        return std::move(builder).finish(old_text, new_text);
    }
    if (n == m && n >= 512)
        if (auto plan = line_for_line(old_text, new_text, old_lines, new_lines))
            return std::move(*plan);

    std::vector<LineEdit> edits;
    if (n + m <= 1023)
        edits = myers_edits(old_lines, new_lines);
    else
        histogram(old_lines, new_lines, 0, edits);

    PlanBuilder builder;
    size_t old_pos = 0, new_pos = 0;
    size_t k = 0;
    while (k < edits.size()) {
        auto kind = edits[k].kind;
        size_t run_end = k;
        while (run_end < edits.size() && edits[run_end].kind == kind)
            ++run_end;
        size_t len = run_end - k;
        if (kind == LineEditKind::Equal) {
            builder.push(run::Equal { old_pos, new_pos, len });
            old_pos += len;
            new_pos += len;
            k = run_end;
        } else if (kind == LineEditKind::Insert) {
            builder.push(run::Insert { new_pos, len });
            new_pos += len;
            k = run_end;
        } else {
            size_t inserts_end = run_end;
            while (inserts_end < edits.size() && edits[inserts_end].kind == LineEditKind::Insert)
                ++inserts_end;
            size_t inserted = inserts_end - run_end;
            push_replacement(builder, old_lines, new_lines, { old_pos, old_pos + len }, { new_pos, new_pos + inserted });
            old_pos += len;
            new_pos += inserted;
            k = inserts_end;
        }
    }
    return std::move(builder).finish(old_text, new_text);
}

FileDiffPlan side_by_side_plan(std::string_view old_text, std::string_view new_text)
{
    auto old_lines = split_lines(old_text);
    auto new_lines = split_lines(new_text);
    return build_side_by_side_plan_with_pair_cost(old_text, new_text, old_lines, new_lines);
}

}
