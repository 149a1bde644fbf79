#include "foundation/merge/render.h"

namespace foundation::merge {

namespace {

// One entry per line of the text: the terminator it had, or `fallback` for a
// last line without one.
std::vector<std::string_view> line_endings_of(std::string_view text, std::string_view fallback)
{
    std::vector<std::string_view> endings;
    size_t start = 0;
    while (start < text.size()) {
        size_t lf = text.find('\n', start);
        if (lf == std::string_view::npos) {
            endings.push_back(fallback);
            break;
        }
        endings.push_back(lf > start && text[lf - 1] == '\r' ? std::string_view("\r\n") : std::string_view("\n"));
        start = lf + 1;
    }
    return endings;
}

struct SideEndings {
    std::vector<std::string_view> a, b, c;
    std::vector<std::string_view> const& of(MergeSource side) const
    {
        return side == MergeSource::A ? a : side == MergeSource::B ? b : c;
    }
};

std::string_view ending_for(MergePlan const& plan, SideEndings const& endings, AlignedRow const& row, MergeSource side)
{
    auto lookup = [&](MergeSource s, size_t index) -> std::optional<std::string_view> {
        auto const& list = endings.of(s);
        if (index < list.size())
            return list[index];
        return std::nullopt;
    };
    if (plan.has_base() && row.a && row.b && row.c) {
        auto base_end = lookup(MergeSource::A, *row.a);
        auto local_end = lookup(MergeSource::B, *row.b);
        auto remote_end = lookup(MergeSource::C, *row.c);
        if (base_end && local_end && remote_end)
            return *base_end == *local_end ? *remote_end : *local_end;
    }
    auto const& cell = row.cell(side);
    if (cell)
        if (auto own = lookup(side, *cell))
            return *own;
    return plan.line_ending;
}

std::string_view last_line_of(std::string_view out)
{
    if (out.ends_with("\r\n"))
        out.remove_suffix(2);
    else if (out.ends_with('\n') || out.ends_with('\r'))
        out.remove_suffix(1);
    size_t lf = out.rfind('\n');
    return lf == std::string_view::npos ? out : out.substr(lf + 1);
}

bool ends_with_lf_or_empty(std::string_view text) { return text.empty() || text.back() == '\n'; }

void apply_final_line_break(MergePlan const& plan, PlanLines const& lines, std::string& out)
{
    std::string_view last = last_line_of(out);
    auto const& local_lines = lines.lines.of(plan.has_base() ? MergeSource::B : MergeSource::A);
    auto const& remote_lines = lines.lines.of(plan.has_base() ? MergeSource::C : MergeSource::B);
    bool o = !local_lines.empty() && local_lines.back() == last;
    bool t = !remote_lines.empty() && remote_lines.back() == last;
    bool b = plan.has_base() && !lines.lines.a.empty() && lines.lines.a.back() == last;
    bool eo = ends_with_lf_or_empty(plan.local_text());
    bool et = ends_with_lf_or_empty(plan.remote_text());
    bool eb = !plan.has_base() || ends_with_lf_or_empty(plan.base_text());

    bool keep;
    if (!o && !t && !b)
        return;
    if (b && !o && !t)
        keep = eb;
    else if (!o && t)
        keep = et;
    else if (o && t && b && eo != et && eb == eo)
        keep = et;
    else
        keep = eo;
    if (keep)
        return;
    if (out.ends_with("\r\n"))
        out.resize(out.size() - 2);
    else if (out.ends_with('\n'))
        out.pop_back();
}

std::vector<std::string_view> base_lines_around(MergePlan const& plan, SideLines const& lines, MergeBlock const& block)
{
    auto const& base = lines.a;
    size_t start = 0;
    for (size_t r = block.rows.start; r-- > 0;) {
        auto const& row = plan.rows[r];
        if (row.equal_ab && row.equal_ac) {
            start = row.a ? *row.a + 1 : 0;
            break;
        }
    }
    size_t end = base.size();
    for (size_t r = block.rows.end; r < plan.rows.size(); ++r) {
        auto const& row = plan.rows[r];
        if (row.equal_ab && row.equal_ac) {
            end = row.a ? *row.a : base.size();
            break;
        }
    }
    end = std::min(end, base.size());
    start = std::min(start, end);
    return { base.begin() + static_cast<ptrdiff_t>(start), base.begin() + static_cast<ptrdiff_t>(end) };
}

}

std::vector<std::string_view> PlanLines::in_block(std::vector<AlignedRow> const& rows, size_t start, size_t end,
    MergeSource side) const
{
    std::vector<std::string_view> out;
    for (size_t r = start; r < end && r < rows.size(); ++r)
        if (auto line = cell_line(rows[r], side, lines))
            out.push_back(*line);
    return out;
}

void emit_marker(std::string& out, char marker, size_t count, std::optional<std::string_view> label, std::string_view line_ending)
{
    out.append(count, marker);
    if (label) {
        out.push_back(' ');
        out.append(*label);
    }
    out.append(line_ending);
}

void emit_conflict_markers(std::string& out, std::vector<std::string_view> const& local,
    std::vector<std::string_view> const& remote, std::vector<std::string_view> const& base, MergeOptions const& options,
    std::string_view line_ending)
{
    size_t const n = options.marker_size;
    auto label = [](std::optional<std::string> const& text) -> std::optional<std::string_view> {
        if (text)
            return std::string_view(*text);
        return std::nullopt;
    };
    auto write_lines = [&](std::vector<std::string_view> const& lines, size_t from, size_t to) {
        for (size_t i = from; i < to; ++i) {
            out.append(lines[i]);
            out.append(line_ending);
        }
    };

    size_t head = 0, tail = 0, base_from = 0, base_to = base.size();
    if (options.conflict_style == ConflictStyle::Zdiff3) {
        size_t limit = std::min(local.size(), remote.size());
        while (head < limit && local[head] == remote[head])
            ++head;
        while (tail < limit - head && local[local.size() - 1 - tail] == remote[remote.size() - 1 - tail])
            ++tail;
        size_t f = 0;
        while (f < std::min(head, base.size()) && base[f] == local[f])
            ++f;
        size_t g = 0;
        while (g < std::min(tail, base.size()) && base[base.size() - 1 - g] == local[local.size() - 1 - g])
            ++g;
        base_from = f;
        base_to = std::max(f, base.size() - std::min(g, base.size()));
    }
    size_t local_end = std::max(head, local.size() - tail);
    size_t remote_end = std::max(head, remote.size() - tail);

    write_lines(local, 0, head);
    emit_marker(out, '<', n, label(options.labels.local), line_ending);
    write_lines(local, head, local_end);
    if (options.conflict_style != ConflictStyle::Merge) {
        emit_marker(out, '|', n, label(options.labels.base), line_ending);
        write_lines(base, base_from, base_to);
    }
    emit_marker(out, '=', n, std::nullopt, line_ending);
    write_lines(remote, head, remote_end);
    emit_marker(out, '>', n, label(options.labels.remote), line_ending);
    write_lines(local, local.size() - tail, local.size());
}

RenderedMerge render_merge_plan(MergePlan const& plan, MergeOptions const& options)
{
    PlanLines lines(plan);
    SideEndings endings {
        line_endings_of(plan.side_text(MergeSource::A), plan.line_ending),
        line_endings_of(plan.side_text(MergeSource::B), plan.line_ending),
        line_endings_of(plan.side_text(MergeSource::C), plan.line_ending),
    };
    MergeSource const local_side = plan.has_base() ? MergeSource::B : MergeSource::A;
    MergeSource const remote_side = plan.has_base() ? MergeSource::C : MergeSource::B;

    RenderedMerge result;
    std::string& out = result.text;
    out.reserve(plan.local_text().size() + plan.remote_text().size() / 8);

    auto write_selection = [&](MergeBlock const& block, OrderedSelection const& selection) {
        for (MergeSource source : selection.sources) {
            for (size_t r = block.rows.start; r < block.rows.end; ++r) {
                auto const& row = plan.rows[r];
                auto line = cell_line(row, source, lines.lines);
                if (!line)
                    continue;
                out.append(*line);
                out.append(ending_for(plan, endings, row, source));
            }
        }
    };

    for (auto const& block : plan.blocks) {
        if (block.manual_content) {
            out.append(*block.manual_content);
            continue;
        }
        if (!block.selection.empty()) {
            write_selection(block, block.selection);
            continue;
        }
        switch (options.favor) {
        case MergeFavor::Ours: write_selection(block, OrderedSelection::from_sources({ local_side })); continue;
        case MergeFavor::Theirs: write_selection(block, OrderedSelection::from_sources({ remote_side })); continue;
        case MergeFavor::Union: write_selection(block, OrderedSelection::from_sources({ local_side, remote_side })); continue;
        case MergeFavor::None: break;
        }
        auto local = lines.in_block(plan.rows, block.rows.start, block.rows.end, local_side);
        auto remote = lines.in_block(plan.rows, block.rows.start, block.rows.end, remote_side);
        if (plan.has_base()) {
            auto base = base_lines_around(plan, lines.lines, block);
            emit_conflict_markers(out, local, remote, base, options, plan.line_ending);
        } else {
            MergeOptions two_way = options;
            two_way.conflict_style = ConflictStyle::Merge;
            emit_conflict_markers(out, local, remote, {}, two_way, plan.line_ending);
        }
        ++result.conflict_count;
    }
    if (plan.blocks.empty() || !plan.blocks.back().manual_content)
        apply_final_line_break(plan, lines, out);
    return result;
}

}
