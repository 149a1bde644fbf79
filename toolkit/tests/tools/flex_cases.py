#!/usr/bin/env python3
"""Regenerates toolkit/tests/flex_cases.inc: the flexbox case table.

Each case is a tree of boxes. The script writes the boxes as HTML, lets a
headless Chromium lay them out, and records the rectangles the browser
computed as the expected values. The test itself needs no browser.

    python3 toolkit/tests/tools/flex_cases.py > toolkit/tests/flex_cases.inc
"""
import json
import os
import subprocess
import sys
import tempfile

def box(id, children=(), **style):
    return {"id": id, "style": style, "children": list(children)}

def fixed(id, w, h, **style):
    return box(id, w=w, h=h, **style)

CASES = [
    ("grow_from_zero_basis", box("root", [box("a", grow=1, basis=0), box("b", grow=2, basis=0)], w=300, h=100)),
    ("grow_from_px_basis", box("root", [box("a", grow=1, basis=50), box("b", grow=1, basis=100)], w=300, h=100)),
    ("shrink_weighted_by_basis", box("root", [fixed("a", 150, 20, shrink=1), fixed("b", 150, 20, shrink=3)], w=200, h=50)),
    ("shrink_respects_min_width", box("root", [fixed("a", 150, 20, min_w=140), fixed("b", 150, 20)], w=200, h=50)),
    ("grow_respects_max_width", box("root", [box("a", grow=1, max_w=50), box("b", grow=1)], w=300, h=50)),
    ("no_shrink_overflows", box("root", [fixed("a", 150, 20, shrink=0), fixed("b", 150, 20, shrink=0)], w=200, h=50)),
    ("wrap_two_lines", box("root", [fixed(c, 100, 30) for c in "abcd"], w=250, h=200, wrap="wrap", align_content="flex-start")),
    ("wrap_with_gaps", box("root", [fixed(c, 100, 30) for c in "abcde"], w=330, h=200, wrap="wrap", gap=(10, 20), align_content="flex-start")),
    ("wrap_stretches_lines", box("root", [fixed("a", 100, 30), fixed("b", 100, 30), box("c", w=100)], w=250, h=200, wrap="wrap")),
    ("gap_and_space_between", box("root", [fixed(c, 40, 20) for c in "abc"], w=300, h=50, gap=(10, 0), justify="space-between")),
    ("justify_center", box("root", [fixed(c, 40, 20) for c in "ab"], w=300, h=50, justify="center")),
    ("justify_end", box("root", [fixed(c, 40, 20) for c in "ab"], w=300, h=50, justify="flex-end")),
    ("justify_space_around", box("root", [fixed(c, 40, 20) for c in "abc"], w=300, h=50, justify="space-around")),
    ("justify_space_evenly", box("root", [fixed(c, 40, 20) for c in "abc"], w=300, h=50, justify="space-evenly")),
    ("align_items_and_self", box("root", [fixed("a", 40, 20), fixed("b", 40, 20, align_self="flex-end"), box("c", w=40),
        fixed("d", 40, 20, align_self="center")], w=300, h=100, align_items="flex-start")),
    ("align_items_center", box("root", [fixed("a", 40, 20), fixed("b", 40, 60)], w=300, h=100, align_items="center")),
    ("align_content_center", box("root", [fixed(c, 100, 30) for c in "abc"], w=250, h=200, wrap="wrap", align_content="center")),
    ("align_content_space_between", box("root", [fixed(c, 100, 30) for c in "abcde"], w=250, h=200, wrap="wrap",
        align_content="space-between")),
    ("column_grow", box("root", [fixed("header", "auto", 40), box("body", grow=1), fixed("footer", "auto", 30)],
        w=200, h=300, dir="column")),
    ("column_auto_height_sums_children", box("root", [box("list", [fixed(f"r{i}", "auto", 24, shrink=0) for i in range(5)],
        dir="column", padding=4)], w=200, h=300, dir="column", align_items="flex-start")),
    ("percent_sizes_and_padding", box("root", [box("a", w="50%", h="25%"), box("b", w="25%", h="100%")],
        w=400, h=200, padding=10, align_items="flex-start")),
    ("padding_border_stretch", box("root", [box("a", grow=1), box("b", grow=1, border=[2, 4, 6, 8], padding=5)],
        w=300, h=120, padding=[5, 10, 15, 20], border=3)),
    ("margins_and_auto_margin", box("root", [fixed("a", 40, 20, margin=[5, 10, 0, 10]), fixed("b", 40, 20, margin=["0", "0", "0", "auto"])],
        w=300, h=60)),
    ("auto_margins_center_item", box("root", [fixed("a", 40, 20, margin="auto")], w=300, h=100)),
    ("absolute_insets", box("root", [fixed("tl", 30, 30, position="absolute", inset={"left": 10, "top": 5}),
        fixed("br", 30, 30, position="absolute", inset={"right": 10, "bottom": 5}),
        box("stretch", position="absolute", inset={"left": 20, "right": 40, "top": 50}, h=10),
        box("pct", position="absolute", inset={"left": "50%", "top": "10%"}, w="25%", h=10)],
        w=300, h=200, padding=7, border=2)),
    ("absolute_static_position_centered", box("root", [fixed("a", 40, 20, position="absolute"), fixed("flow", 100, 100)],
        w=300, h=200, justify="center", align_items="center")),
    ("overflow_visible_keeps_content_min", box("root", [box("v", [fixed("content", 200, 20)]), box("h", [fixed("content2", 200, 20)], overflow="hidden")],
        w=300, h=50)),
    ("fit_content_row_in_column", box("root", [box("row", [fixed("a", 50, 20), fixed("b", 70, 20)], gap=(5, 0))],
        w=300, h=100, dir="column", align_items="flex-start")),
    ("row_reverse", box("root", [fixed(c, 40, 20) for c in "abc"], w=300, h=50, dir="row-reverse", gap=(10, 0))),
    ("column_reverse_justify_start", box("root", [fixed(c, 40, 20) for c in "ab"], w=100, h=200, dir="column-reverse")),
    ("wrap_reverse", box("root", [fixed(c, 100, 30) for c in "abc"], w=250, h=100, wrap="wrap-reverse", align_content="flex-start")),
    ("percent_basis", box("root", [box("a", basis="30%"), box("b", basis="20%", grow=1)], w=400, h=50)),
    ("relative_offset", box("root", [fixed("a", 40, 20, inset={"left": 10, "top": 5}), fixed("b", 40, 20)], w=300, h=50)),
    ("min_max_height_in_column", box("root", [box("a", grow=1, max_h=50), box("b", h=10, min_h=30), box("c", grow=1)],
        w=100, h=300, dir="column")),
    ("app_shell", box("root", [
        fixed("titlebar", "auto", 32, shrink=0),
        box("body", [
            box("sidebar", [fixed(f"item{i}", "auto", 24) for i in range(3)], w=180, dir="column", padding=8, gap=(0, 4), shrink=0),
            box("main", [box("toolbar", h=40), box("content", grow=1, overflow="hidden")], grow=1, basis=0, dir="column"),
        ], grow=1, basis=0),
        fixed("status", "auto", 22, shrink=0)],
        w=800, h=600, dir="column")),
    ("scroll_list_overflows", box("root", [box("viewport", [box("list", [fixed(f"row{i}", "auto", 24, shrink=0) for i in range(10)], dir="column")],
        h=100, overflow="scroll", dir="column")], w=200, h=300, dir="column")),
    ("nested_flex_1_rows", box("root", [box("left", [fixed("x", 30, 30)], grow=1, basis=0), box("right", [fixed("y", 300, 30)], grow=1, basis=0)],
        w=400, h=60)),
    ("max_width_wins_over_basis", box("root", [box("a", basis=200, max_w=120), box("b", grow=1)], w=300, h=40)),
    ("min_width_beats_max_width", box("root", [box("a", w=100, min_w=80, max_w=50)], w=300, h=40, align_items="flex-start")),
]

def css_len(v):
    if isinstance(v, str):
        return v if (v.endswith("%") or v == "auto") else v + "px"
    return f"{v}px"

def edges(v):
    if isinstance(v, (list, tuple)):
        return " ".join(css_len(x) for x in v)
    return css_len(v)

def to_css(s):
    css = ["display:flex", "box-sizing:border-box", "position:relative", "scrollbar-width:none", "border-style:solid",
           "border-width:0", "border-color:transparent", "min-width:auto", "min-height:auto"]
    m = {"dir": "flex-direction", "wrap": "flex-wrap", "align_items": "align-items", "align_self": "align-self",
         "align_content": "align-content", "justify": "justify-content", "grow": "flex-grow", "shrink": "flex-shrink",
         "basis": "flex-basis", "w": "width", "h": "height", "min_w": "min-width", "min_h": "min-height",
         "max_w": "max-width", "max_h": "max-height", "position": "position", "overflow": "overflow"}
    for k, v in s.items():
        if k in ("grow", "shrink"):
            css.append(f"{m[k]}:{v}")
        elif k in ("dir", "wrap", "align_items", "align_self", "align_content", "justify", "position", "overflow"):
            css.append(f"{m[k]}:{v}")
        elif k in m:
            css.append(f"{m[k]}:{css_len(v)}")
        elif k == "padding":
            css.append(f"padding:{edges(v)}")
        elif k == "margin":
            css.append(f"margin:{edges(v)}")
        elif k == "border":
            css.append(f"border-width:{edges(v)}")
        elif k == "gap":
            css.append(f"column-gap:{css_len(v[0])};row-gap:{css_len(v[1])}")
        elif k == "inset":
            for side, val in v.items():
                css.append(f"{side}:{css_len(val)}")
        else:
            raise ValueError(k)
    return ";".join(css)

def to_html(node):
    inner = "".join(to_html(c) for c in node["children"])
    return f'<div data-id="{node["id"]}" style="{to_css(node["style"])}">{inner}</div>'

def chromium_rects():
    parts = []
    for name, root in CASES:
        parts.append(f'<div class="case" data-case="{name}" style="position:absolute;left:0;top:0">{to_html(root)}</div>')
    html = """<!doctype html><html><body style="margin:0">%s<script>
const out = {};
for (const c of document.querySelectorAll('.case')) {
  const rect = {};
  const origin = c.firstElementChild.getBoundingClientRect();
  for (const el of c.querySelectorAll('[data-id]')) {
    const r = el.getBoundingClientRect();
    rect[el.dataset.id] = [r.left - origin.left, r.top - origin.top, r.width, r.height];
  }
  out[c.dataset.case] = rect;
}
document.body.innerHTML = '<pre id="out"></pre>';
document.getElementById('out').textContent = JSON.stringify(out);
</script></body></html>""" % "".join(parts)
    with tempfile.NamedTemporaryFile("w", suffix=".html", delete=False) as f:
        f.write(html)
        path = f.name
    out = subprocess.run(["chromium", "--headless", "--no-sandbox", "--disable-gpu", "--disable-background-networking",
                          "--disable-component-update", "--disable-sync", "--no-first-run", "--dump-dom", "file://" + path],
                         capture_output=True, text=True, timeout=120).stdout
    os.unlink(path)
    text = out[out.index('<pre id="out">') + len('<pre id="out">'):out.index("</pre>")]
    return json.loads(text.replace("&quot;", '"').replace("&amp;", "&"))

def cpp_len(v):
    if isinstance(v, str):
        if v == "auto":
            return "Length::automatic()"
        if v.endswith("%"):
            return f"Length::percent({float(v[:-1])}f)"
        return f"Length::px({float(v)}f)"
    return f"Length::px({float(v)}f)"

def cpp_edges(v):
    vals = v if isinstance(v, (list, tuple)) else [v] * 4
    return "{ " + ", ".join(cpp_len(x) for x in vals) + " }"

ENUMS = {
    "dir": ("flex_direction", {"row": "FlexDirection::Row", "column": "FlexDirection::Column",
            "row-reverse": "FlexDirection::RowReverse", "column-reverse": "FlexDirection::ColumnReverse"}),
    "wrap": ("flex_wrap", {"wrap": "FlexWrap::Wrap", "wrap-reverse": "FlexWrap::WrapReverse", "nowrap": "FlexWrap::NoWrap"}),
    "align_items": ("align_items", {"flex-start": "AlignItems::Start", "flex-end": "AlignItems::End",
                    "center": "AlignItems::Center", "stretch": "AlignItems::Stretch"}),
    "align_self": ("align_self", {"flex-start": "AlignItems::Start", "flex-end": "AlignItems::End",
                   "center": "AlignItems::Center", "stretch": "AlignItems::Stretch"}),
    "align_content": ("align_content", {"flex-start": "AlignContent::Start", "flex-end": "AlignContent::End",
                      "center": "AlignContent::Center", "stretch": "AlignContent::Stretch",
                      "space-between": "AlignContent::SpaceBetween", "space-around": "AlignContent::SpaceAround"}),
    "justify": ("justify_content", {"flex-start": "JustifyContent::Start", "flex-end": "JustifyContent::End",
                "center": "JustifyContent::Center", "space-between": "JustifyContent::SpaceBetween",
                "space-around": "JustifyContent::SpaceAround", "space-evenly": "JustifyContent::SpaceEvenly"}),
    "position": ("position", {"absolute": "Position::Absolute", "relative": "Position::Relative"}),
}

def cpp_style(s):
    lines = []
    for k, v in s.items():
        if k in ENUMS:
            field, table = ENUMS[k]
            lines.append(f"s.{field} = {table[v]};")
        elif k == "grow":
            lines.append(f"s.flex_grow = {float(v)}f;")
        elif k == "shrink":
            lines.append(f"s.flex_shrink = {float(v)}f;")
        elif k == "basis":
            lines.append(f"s.flex_basis = {cpp_len(v)};")
        elif k in ("w", "h", "min_w", "min_h", "max_w", "max_h"):
            field = {"w": "size.width", "h": "size.height", "min_w": "min_size.width", "min_h": "min_size.height",
                     "max_w": "max_size.width", "max_h": "max_size.height"}[k]
            lines.append(f"s.{field} = {cpp_len(v)};")
        elif k == "padding":
            lines.append(f"s.padding = {cpp_edges(v)};")
        elif k == "margin":
            lines.append(f"s.margin = {cpp_edges(v)};")
        elif k == "border":
            vals = v if isinstance(v, (list, tuple)) else [v] * 4
            lines.append("s.border_widths = { " + ", ".join(f"{float(x)}f" for x in vals) + " };")
        elif k == "gap":
            lines.append(f"s.gap = {{ {cpp_len(v[0])}, {cpp_len(v[1])} }};")
        elif k == "inset":
            for side, val in v.items():
                lines.append(f"s.inset.{side} = {cpp_len(val)};")
        elif k == "overflow":
            o = {"hidden": "Overflow::Hidden", "scroll": "Overflow::Scroll"}[v]
            lines.append(f"s.overflow_x = s.overflow_y = {o};")
    return " ".join(lines)

def lit(v):
    return f"{round(float(v), 4)}f"

def flatten(node, parent, out):
    index = len(out)
    out.append((node, parent))
    for c in node["children"]:
        flatten(c, index, out)

def main():
    rects = chromium_rects()
    print("// Generated by toolkit/tests/tools/flex_cases.py: expected rectangles as a")
    print("// browser's flexbox lays out the same boxes (border-box sizing). Do not edit.")
    for name, root in CASES:
        nodes = []
        flatten(root, -1, nodes)
        print(f'FLEX_CASE("{name}", {{')
        for node, parent in nodes:
            x, y, w, h = rects[name][node["id"]]
            print(f'    {{ "{node["id"]}", {parent}, [] {{ LayoutStyle s; {cpp_style(node["style"])} return s; }}(), '
                  f'{{ {{ {lit(x)}, {lit(y)} }}, {{ {lit(w)}, {lit(h)} }} }} }},')
        print("})")

if __name__ == "__main__":
    main()
