#include "widget-kit/kit/text_input/text_input.h"

#include "widget-kit/kit/char_class.h"

#include "widget-kit/kit/counters.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <limits>
#include <thread>

namespace widget_kit {

namespace {

constexpr size_t sync_line_limit = 256;
constexpr size_t check_every_lines = 100;
constexpr auto sync_budget = std::chrono::milliseconds(4);
constexpr size_t max_patches = 4096;


/// One character of width `w` on rows of `m` columns (the general rule).
void advance_general(size_t& rows, size_t& column, size_t w, size_t m)
{
    if (w < m) {
        if (column + w > m) {
            rows = saturating_add(rows, 1);
            column = w;
        } else {
            column += w;
        }
        return;
    }
    if (column != 0)
        rows = saturating_add(rows, 1);
    rows = saturating_add(rows, w / m);
    column = w % m == 0 ? m : w % m;
}


}

namespace wrap {

void advance_ascii_tab_common(size_t& rows, size_t& column, size_t m)
{
    size_t w = 4 - column % 4;
    if (column > m - std::min(m, w)) {
        rows = saturating_add(rows, 1);
        column = w;
    } else {
        column += w;
    }
}

void advance_ascii_tab_general(size_t& rows, size_t& column, size_t m) { advance_general(rows, column, 4 - column % 4, m); }

}

size_t wrap::estimate_wrap_rows_for_line(std::string_view text, size_t requested)
{
    size_t m = std::max<size_t>(requested, 1);
    if (text.empty())
        return 1;
    size_t rows = 1, column = 0;
    if (!char_class::is_ascii(text)) {
        for (size_t i = 0; i < text.size();) {
            auto lead = uint8_t(text[i]);
            i += char_class::utf8_char_width(lead);
            advance_general(rows, column, lead == '\t' ? 4 - column % 4 : 1, m);
        }
        return std::max<size_t>(rows, 1);
    }
    size_t at = 0;
    while (true) {
        auto tab = text.find('\t', at);
        size_t v = (tab == std::string_view::npos ? text.size() : tab) - at;
        if (v <= m - std::min(m, column)) {
            column += v;
        } else {
            size_t x = column + v - m;
            rows = saturating_add(rows, x / m + 1);
            column = x % m;
        }
        if (tab == std::string_view::npos)
            break;
        if (requested < 5)
            advance_ascii_tab_general(rows, column, m);
        else
            advance_ascii_tab_common(rows, column, m);
        at = tab + 1;
    }
    return std::max<size_t>(rows, 1);
}

void wrap::estimate_wrap_rows_with_line_starts(std::string_view text, std::vector<size_t> const& line_starts, size_t columns,
    std::vector<size_t>& out)
{
    out.resize(std::max<size_t>(line_starts.size(), 1), 1);
    LineTextSource source { text, &line_starts };
    for (size_t i = 0; i < line_starts.size(); ++i) {
        if (i > 0 && i % check_every_lines == 0)
            std::this_thread::yield();
        out[i] = estimate_wrap_rows_for_line(source.line_text(i), columns);
    }
}

std::pair<int32_t, size_t> wrap::wrap_width_key_and_columns(float bounds_width, float font_size)
{
    float r = std::round(std::max(bounds_width, 0.0f));
    int32_t key = std::isnan(r) ? 0 : int32_t(std::clamp(r, float(INT32_MIN), float(INT32_MAX)));
    float rr = r > 1 ? r : 1;
    float d = font_size > 1 ? std::max(0.6f * font_size, 1.0f) : 1.0f;
    float q = std::floor(rr / d);
    size_t columns = q >= float(std::numeric_limits<size_t>::max()) ? std::numeric_limits<size_t>::max() : size_t(q);
    return { key, std::max<size_t>(columns, 1) };
}

void TextInput::maybe_recompute_wrap_rows(foundation::SharedString shared_text, LineStarts shared_starts, float bounds_width,
    float font_size, TextInputContext& cx)
{
    std::string_view display_text = shared_text.view();
    auto const& line_starts = *shared_starts;
    size_t lines = std::max<size_t>(line_starts.size(), 1);
    auto [width_key, columns] = wrap::wrap_width_key_and_columns(bounds_width, font_size);
    float rounded = std::round(std::max(bounds_width, 0.0f));
    if (wrap.rows_per_line.size() != lines) {
        wrap.rows_per_line.resize(lines, 1);
        wrap.full_rewrap_needed = true;
    }
    if (wrap.rows_width != rounded) {
        wrap.rows_width = rounded;
        wrap.full_rewrap_needed = true;
    }
    std::replace(wrap.rows_per_line.begin(), wrap.rows_per_line.end(), size_t(0), size_t(1));

    if (lines <= sync_line_limit) {
        wrap.pending_job.reset();
        wrap.interpolated_patches.clear();
        wrap::estimate_wrap_rows_with_line_starts(display_text, line_starts, columns, wrap.rows_per_line);
        wrap.full_rewrap_needed = false;
        return;
    }
    if (!wrap.full_rewrap_needed)
        return;

    // A first pass on the UI thread within a small budget, so the lines near
    // the top are right at once; the background job does the whole text.
    auto began = std::chrono::steady_clock::now();
    LineTextSource source { display_text, &line_starts };
    for (size_t i = 0; i < line_starts.size(); ++i) {
        if (i > 0 && i % check_every_lines == 0 && std::chrono::steady_clock::now() - began >= sync_budget)
            break;
        wrap.rows_per_line[i] = wrap::estimate_wrap_rows_for_line(source.line_text(i), columns);
    }
    wrap.rows_width = rounded;
    wrap.full_rewrap_needed = false;
    wrap.generation = next_counter(wrap.generation);
    PendingWrapJob job { wrap.generation, lines, columns, width_key };
    wrap.pending_job = job;
    wrap.interpolated_patches.clear();

    auto weak = cx.weak_entity();
    cx.app()
        .background<std::vector<size_t>>(
            [text = std::move(shared_text), starts = std::move(shared_starts), columns = columns] {
                std::vector<size_t> rows;
                rows.reserve(std::max<size_t>(starts->size(), 1));
                wrap::estimate_wrap_rows_with_line_starts(text.view(), *starts, columns, rows);
                return rows;
            },
            [weak, job](std::vector<size_t> rows, toolkit::App& app) {
                // The input may be gone; then the result is simply dropped.
                (void)weak.update(app, [&](TextInput& input, TextInputContext& cx) { input.apply_wrap_job_result(job, std::move(rows), cx); });
            })
        .detach();
}

void TextInput::apply_wrap_job_result(PendingWrapJob job, std::vector<size_t> result, TextInputContext& cx)
{
    auto const& pending = wrap.pending_job;
    if (!pending || pending->generation != job.generation || pending->width_key != job.width_key || pending->line_count != job.line_count)
        return;
    if (result.size() < job.line_count)
        result.resize(job.line_count, 1);
    std::replace(result.begin(), result.end(), size_t(0), size_t(1));
    // Lines measured while the job ran keep their correction on top of the
    // job's estimate of the older text.
    for (auto const& patch : wrap.interpolated_patches) {
        if (patch.width_key != job.width_key)
            continue;
        for (size_t i = 0; i < patch.old_rows.size() && i < patch.new_rows.size(); ++i) {
            size_t line = patch.start_line + i;
            if (line >= result.size())
                break;
            auto v = ptrdiff_t(patch.new_rows[i]) + ptrdiff_t(result[line]) - ptrdiff_t(patch.old_rows[i]);
            result[line] = v >= 2 ? size_t(v) : 1;
        }
    }
    wrap.interpolated_patches.clear();
    size_t total = 0;
    for (size_t rows : result)
        total = saturating_add(total, std::max<size_t>(rows, 1));
    wrap.rows_per_line = std::move(result);
    wrap.pending_job.reset();
    wrap.estimated_total_rows = std::max<size_t>(total, 1);
    cx.notify();
}

void TextInput::push_interpolated_wrap_patch(int32_t width_key, size_t line, size_t old_rows, size_t new_rows)
{
    if (old_rows == new_rows)
        return;
    auto& patches = wrap.interpolated_patches;
    if (!patches.empty() && patches.back().width_key == width_key && line == patches.back().start_line + patches.back().old_rows.size()) {
        patches.back().old_rows.push_back(old_rows);
        patches.back().new_rows.push_back(new_rows);
        return;
    }
    if (patches.size() >= max_patches) {
        patches.clear();
        wrap.full_rewrap_needed = true;
        return;
    }
    patches.push_back({ { old_rows }, { new_rows }, line, width_key });
}

}
