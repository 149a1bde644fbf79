#include "toolkit/element/style.h"

#include <algorithm>

namespace toolkit {

bool TextStyleRefinement::is_empty() const
{
    return !font_family && !font_features && !font_weight && !font_style && !font_size && !line_height && !color
        && !background && !underline && !strikethrough && !white_space && !truncate && !line_clamp && !align;
}

void TextStyleRefinement::apply_to(TextStyle& s, float rem_size) const
{
    if (font_family)
        s.font_family = *font_family;
    if (font_features)
        s.font_features = *font_features;
    if (font_weight)
        s.font_weight = *font_weight;
    if (font_style)
        s.font_style = *font_style;
    if (font_size) {
        float old_size = s.font_size;
        s.font_size = font_size->to_px(rem_size);
        // Keep a line height given as a multiple of the font size proportional.
        if (!line_height && old_size > 0)
            s.line_height = s.line_height * s.font_size / old_size;
    }
    if (line_height) {
        if (line_height->kind == Dim::Kind::Percent)
            s.line_height = s.font_size * line_height->value / 100.f;
        else
            s.line_height = line_height->to_px(rem_size);
    }
    if (color)
        s.color = *color;
    if (background)
        s.background = *background;
    if (underline)
        s.underline = *underline;
    if (strikethrough)
        s.strikethrough = *strikethrough;
    if (white_space)
        s.white_space = *white_space;
    if (truncate)
        s.truncate = *truncate;
    if (line_clamp)
        s.line_clamp = *line_clamp;
    if (align)
        s.align = *align;
}

void TextStyleRefinement::refine(TextStyleRefinement const& o)
{
    auto take = [](auto& dst, auto const& src) {
        if (src)
            dst = src;
    };
    take(font_family, o.font_family);
    take(font_features, o.font_features);
    take(font_weight, o.font_weight);
    take(font_style, o.font_style);
    take(font_size, o.font_size);
    take(line_height, o.line_height);
    take(color, o.color);
    take(background, o.background);
    take(underline, o.underline);
    take(strikethrough, o.strikethrough);
    take(white_space, o.white_space);
    take(truncate, o.truncate);
    take(line_clamp, o.line_clamp);
    take(align, o.align);
}

LayoutStyle Style::to_layout(float rem) const
{
    LayoutStyle l;
    l.display = display;
    l.position = position;
    l.flex_direction = flex_direction;
    l.flex_wrap = flex_wrap;
    l.align_items = align_items;
    l.align_self = align_self;
    l.align_content = align_content;
    l.justify_content = justify_content;
    l.flex_grow = flex_grow;
    l.flex_shrink = flex_shrink;
    l.flex_basis = flex_basis.to_length(rem);
    l.size = { width.to_length(rem), height.to_length(rem) };
    l.min_size = { min_width.to_length(rem), min_height.to_length(rem) };
    l.max_size = { max_width.to_length(rem), max_height.to_length(rem) };
    auto edges = [rem](EdgesOf<Dim> const& e) {
        return EdgesOf<Length> { e.top.to_length(rem), e.right.to_length(rem), e.bottom.to_length(rem), e.left.to_length(rem) };
    };
    l.margin = edges(margin);
    l.padding = edges(padding);
    l.inset = edges(inset);
    l.border_widths = border_widths;
    l.gap = { column_gap.to_length(rem), row_gap.to_length(rem) };
    l.overflow_x = overflow_x;
    l.overflow_y = overflow_y;
    return l;
}

Corners Style::resolved_radii(Size size, float rem) const
{
    float limit = std::min(size.width, size.height) / 2;
    auto r = [&](Dim d) {
        float v = d.kind == Dim::Kind::Percent ? std::min(size.width, size.height) * d.value / 100.f : d.to_px(rem);
        return std::clamp(v, 0.f, limit);
    };
    return { r(corner_radii.top_left), r(corner_radii.top_right), r(corner_radii.bottom_right), r(corner_radii.bottom_left) };
}

void Style::refine(StyleRefinement const& r)
{
    if (r.background)
        background = *r.background;
    if (r.border_color)
        border_color = *r.border_color;
    if (r.text_color)
        text.color = *r.text_color;
    if (r.opacity)
        opacity = *r.opacity;
    if (r.box_shadows)
        box_shadows = *r.box_shadows;
    if (r.cursor)
        cursor = *r.cursor;
}

bool Style::paints_anything() const
{
    bool border = border_widths.top > 0 || border_widths.right > 0 || border_widths.bottom > 0 || border_widths.left > 0;
    return !background.is_transparent() || (border && !border_color.is_transparent()) || !box_shadows.empty();
}

}
