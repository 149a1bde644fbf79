#include "text_gallery.h"

#include "toolkit/image/image_element.h"
#include "toolkit/text/styled_text.h"

#include <fmt/format.h>

#include <cmath>
#include <map>

namespace toolkit::gallery {

namespace {

Rgba const page_bg = Rgba::rgb(0xeef1f5);
Rgba const ink = Rgba::rgb(0x1f2933);
Rgba const muted = Rgba::rgb(0x64748b);
Rgba const blue = Rgba::rgb(0x2563eb);
Rgba const green = Rgba::rgb(0x059669);
Rgba const rose = Rgba::rgb(0xe11d48);
Rgba const amber = Rgba::rgb(0xd97706);
Rgba const violet = Rgba::rgb(0x7c3aed);

// Icons drawn with the text colour, as the application's icons are.
std::map<std::string, std::string> const icons = {
    { "icons/branch.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 16 16" fill="none" stroke="currentColor" stroke-width="1.5"><circle cx="4" cy="3.5" r="1.8"/><circle cx="4" cy="12.5" r="1.8"/><circle cx="12" cy="5" r="1.8"/><path d="M4 5.3v5.4M12 6.8c0 3-8 2-8 4"/></svg>)" },
    { "icons/check.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 16 16"><path d="M2.5 8.5l3.5 3.5 7.5-8" fill="none" stroke="currentColor" stroke-width="2" stroke-linecap="round" stroke-linejoin="round"/></svg>)" },
    { "icons/warning.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 16 16"><path d="M8 1.5l7 13H1z" fill="currentColor"/><path d="M8 6v4M8 11.8v.4" stroke="#fff" stroke-width="1.6" stroke-linecap="round"/></svg>)" },
    { "icons/arrow.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 16 16"><path d="M3 8h9M8.5 4l4 4-4 4" fill="none" stroke="currentColor" stroke-width="1.8" stroke-linecap="round" stroke-linejoin="round"/></svg>)" },
    { "icons/spinner.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 16 16"><path d="M8 1.5a6.5 6.5 0 1 1-6.5 6.5" fill="none" stroke="currentColor" stroke-width="2" stroke-linecap="round"/></svg>)" },
};

// A decoded image made in memory: a colour wheel on transparency.
RenderImagePtr make_wheel(int size)
{
    auto image = std::make_shared<RenderImage>();
    ImageFrame frame { size, size, std::vector<uint8_t>(size_t(size) * size_t(size) * 4), 0 };
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            float const dx = float(x) - size / 2.0f, dy = float(y) - size / 2.0f;
            float const r = std::sqrt(dx * dx + dy * dy) / (size / 2.0f);
            Rgba const c = Rgba::hsla(std::atan2(dy, dx) * 57.2958f + 180.0f, 0.8f, 0.35f + 0.3f * r, 1);
            uint8_t* p = &frame.bgra[(size_t(y) * size_t(size) + size_t(x)) * 4];
            p[0] = uint8_t(c.b * 255), p[1] = uint8_t(c.g * 255), p[2] = uint8_t(c.r * 255);
            p[3] = r <= 1 ? 255 : 0;
        }
    image->frames.push_back(std::move(frame));
    return image;
}

// A landscape-ish picture: sky gradient, sun and hills.
RenderImagePtr make_landscape(int width, int height)
{
    auto image = std::make_shared<RenderImage>();
    ImageFrame frame { width, height, std::vector<uint8_t>(size_t(width) * size_t(height) * 4), 0 };
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            float const t = float(y) / float(height);
            Rgba c = { 0.35f + 0.4f * t, 0.6f + 0.25f * t, 0.95f, 1 };
            float const hill = height * (0.65f + 0.12f * std::sin(float(x) / width * 7.0f));
            if (float(y) > hill)
                c = { 0.2f, 0.55f - 0.2f * t, 0.25f, 1 };
            float const sx = float(x) - width * 0.75f, sy = float(y) - height * 0.3f;
            if (sx * sx + sy * sy < height * height * 0.02f)
                c = { 1.0f, 0.8f, 0.3f, 1 };
            uint8_t* p = &frame.bgra[(size_t(y) * size_t(width) + size_t(x)) * 4];
            p[0] = uint8_t(c.b * 255), p[1] = uint8_t(c.g * 255), p[2] = uint8_t(c.r * 255), p[3] = 255;
        }
    image->frames.push_back(std::move(frame));
    return image;
}

RenderImagePtr wheel_image;
RenderImagePtr landscape_image;

// (Chained calls return the same box; rebuilding it through a temporary keeps
// `box = std::move(box).child(...)` from moving the box onto itself.)
Div panel(char const* id, char const* title)
{
    return div().id(id).flex_col().gap(px(6)).p(px(14)).bg(Rgba::white()).rounded(px(10))
        .shadow({ BoxShadow { Rgba::hex(0x0f172a22), { 0, 2 }, 8, 0 } })
        .child(div().text_size(px(11)).font_weight(600).text_color(muted).child(text(title)));
}

AnyElement diff_row(char sign, std::string code, size_t changed_start, size_t changed_end)
{
    std::string line = std::string(1, sign) + " " + code;
    Rgba const row_bg = sign == '+' ? Rgba::hex(0xdcfce7ff) : sign == '-' ? Rgba::hex(0xfee2e2ff) : Rgba::white();
    Rgba const word_bg = sign == '+' ? Rgba::hex(0x86efacff) : Rgba::hex(0xfca5a5ff);
    std::vector<TextHighlight> highlights;
    auto keyword = TextHighlight::range(2, 2 + code.find(' '));
    keyword.color = violet;
    keyword.font_weight = 700;
    highlights.push_back(keyword);
    if (auto q = line.find('"'); q != std::string::npos) {
        auto str = TextHighlight::range(q, line.find('"', q + 1) + 1);
        str.color = green;
        if (changed_end > changed_start && sign != ' ') {
            // The changed word inside the string gets its own background.
            auto before = TextHighlight::range(q, changed_start + 2);
            before.color = green;
            auto word = TextHighlight::range(changed_start + 2, changed_end + 2);
            word.color = green;
            word.background = word_bg;
            auto after = TextHighlight::range(changed_end + 2, line.find('"', q + 1) + 1);
            after.color = green;
            highlights.push_back(before);
            highlights.push_back(word);
            highlights.push_back(after);
        } else {
            highlights.push_back(str);
        }
    }
    return into_any(div().px(px(6)).bg(row_bg).child(styled_text(std::move(line), std::move(highlights))));
}

}

void install_text_page_assets(App& app)
{
    app.global<ImageAssets>().set_svg_loader([](std::string const& path) -> foundation::Result<std::vector<std::byte>> {
        auto it = icons.find(path);
        if (it == icons.end())
            return std::unexpected(foundation::Error::backend("no such icon: " + path));
        auto const* p = reinterpret_cast<std::byte const*>(it->second.data());
        return std::vector<std::byte>(p, p + it->second.size());
    });
    wheel_image = make_wheel(96);
    landscape_image = make_landscape(320, 180);
}

AnyElement TextPage::render(Window&, Context<TextPage>&)
{
    auto sizes = panel("sizes", "SIZES AND WEIGHTS");
    for (float size : { 11.f, 13.f, 16.f, 20.f, 28.f })
        sizes = Div(std::move(sizes).child(div().text_size(px(size)).line_height(px(size * 1.35f)).child(text(fmt::format("Quillmere {:g} px", size)))));
    sizes = Div(std::move(sizes)
                .child(div().flex_row().gap(px(10)).text_size(px(15))
                           .child(div().font_weight(400).child(text("Regular")))
                           .child(div().font_weight(600).child(text("SemiBold")))
                           .child(div().font_weight(700).child(text("Bold")))
                           .child(div().italic().child(text("Italic")))
                           .child(div().font_weight(700).italic().child(text("Bold italic")))));

    auto colours = panel("colours", "COLOURS AND DECORATIONS");
    colours = Div(std::move(colours)
                  .child(div().flex_row().gap(px(10)).text_size(px(15))
                             .child(div().text_color(blue).child(text("blue")))
                             .child(div().text_color(green).child(text("green")))
                             .child(div().text_color(rose).child(text("rose")))
                             .child(div().text_color(amber).child(text("amber")))
                             .child(div().text_color(violet).child(text("violet")))));
    {
        auto underlined = TextHighlight::range(0, 10);
        underlined.underline = TextUnderlineStyle { 1, std::nullopt, false };
        auto wavy = TextHighlight::range(11, 21);
        wavy.underline = TextUnderlineStyle { 1, rose, true };
        wavy.color = rose;
        auto struck = TextHighlight::range(22, 35);
        struck.strikethrough = true;
        struck.color = muted;
        auto marked = TextHighlight::range(36, 47);
        marked.background = Rgba::hex(0xfde68aff);
        colours = Div(std::move(colours).child(div().text_size(px(15)).child(
            styled_text("underlined misspeled strikethrough highlighted", { underlined, wavy, struck, marked }))));
    }
    colours = Div(std::move(colours)
                  .child(div().text_size(px(15)).child(text("Grüße · 漢字とかな · مرحبا بالعالم · 😀 👍🏽 🎉 · e\xcc\x81 n\xcc\x83")))
                  .child(div().font_family("Fira Code").text_size(px(14)).child(text("ligatures: -> => != === <= >= ::")))
                  .child(div().font_family("Lilex").text_size(px(14)).child(text("Lilex\tcode\tcolumns → ≠ ≥"))));

    auto truncation = panel("truncation", "TRUNCATION AND WRAPPING");
    truncation = Div(std::move(truncation)
                     .child(div().w(px(330)).truncate().font_family("Lilex").text_size(px(13)).child(
                         text("src/widget-kit/kit/text_input/element/soft_wrapped_layout_and_highlight_window.cpp")))
                     .child(div().w(px(330)).text_size(px(14)).line_height(px(20)).child(text(
                         "Wrapped paragraph: a repository window shows the history with its branch graph, the working-tree "
                         "status and syntax-highlighted diffs, and lets you stage files, hunks and lines.")))
                     .child(div().w(px(330)).text_size(px(14)).line_height(px(20)).line_clamp(2).text_color(muted).child(text(
                         "Clamped to two lines: everything after the second row of this paragraph is left out, however long "
                         "the text grows, so lists keep their row height.")))
                     .child(div().w(px(330)).text_size(px(14)).text_align(TextAlign::Right).child(text("right aligned"))));

    auto diff = panel("diff", "HIGHLIGHTED DIFF");
    diff = Div(std::move(diff).font_family("Lilex").text_size(px(13)).line_height(px(19))
               .child(diff_row(' ', "let greeting = \"hello\";", 0, 0))
               .child(diff_row('-', "let message = \"old value\";", 15, 18))
               .child(diff_row('+', "let message = \"new value\";", 15, 18))
               .child(diff_row(' ', "print(message);", 0, 0)));

    auto icon_row = panel("icons", "SVG ICONS");
    auto row = div().flex_row().items_center().gap(px(14));
    for (auto const& [name, colour] : std::vector<std::pair<char const*, Rgba>> {
             { "icons/branch.svg", ink }, { "icons/check.svg", green }, { "icons/warning.svg", amber }, { "icons/arrow.svg", blue } })
        for (float size : { 16.f, 24.f })
            row = Div(std::move(row).child(svg(name).size(px(size)).text_color(colour)));
    row = Div(std::move(row).child(svg("icons/spinner.svg").size(px(24)).text_color(violet).rotate(0.8f)));
    icon_row = Div(std::move(icon_row).child(std::move(row)));

    auto images = panel("images", "IMAGES");
    images = Div(std::move(images).child(
        div().flex_row().gap(px(12)).items_end()
            .child(img(landscape_image).w(px(160)).h(px(90)).rounded(px(10)))
            .child(img(landscape_image).w(px(90)).h(px(90)).object_fit(ObjectFit::Cover).rounded(px(45)))
            .child(img(landscape_image).w(px(120)).h(px(90)).grayscale())
            .child(img(wheel_image).size(px(64)))
            .child(img(ImagePath { "/nonexistent/picture.png" }).size(px(64)).with_fallback([] {
                return into_any(div().size(px(64)).rounded(px(8)).border(1).border_color(muted).flex_col().justify_center().items_center()
                                    .text_size(px(10)).text_color(muted).child(text("no image")));
            }))));

    return into_any(div().id("text-page").size_full().flex_row().gap(px(16)).p(px(18)).bg(page_bg).text_color(ink)
                        .font_family("IBM Plex Sans").text_size(px(14)).line_height(px(20))
                        .child(div().flex_col().gap(px(14)).w(px(560)).child(std::move(sizes)).child(std::move(colours)).child(std::move(icon_row)))
                        .child(div().flex_col().gap(px(14)).flex_1().child(std::move(truncation)).child(std::move(diff)).child(std::move(images))));
}

}
