#include "input_gallery.h"

#include <string>

namespace toolkit::gallery {

namespace {

Rgba const ink = Rgba::rgb(0x1f2933);
Rgba const blue = Rgba::rgb(0x3b82f6);
Rgba const slate = Rgba::rgb(0x94a3b8);

Div button(char const* id, char const* label, FocusHandle const& handle)
{
    return div().id(id).track_focus(handle).px(px(12)).h(px(32)).flex_row().items_center().rounded(px(6))
        .bg(Rgba::white()).border(1).border_color(slate).cursor_pointer()
        .focus([](StyleRefinement s) { return std::move(s).with_border_color(blue).bg(Rgba::rgb(0xe0e7ff)); })
        .child(text(label));
}

struct DraggedBranch {
    std::string name;
};

Div branch_chip(std::string name)
{
    std::string id = "branch-" + name;
    return div().id(ElementId(id)).px(px(10)).h(px(28)).flex_row().items_center().rounded(px(14)).bg(Rgba::rgb(0xdcfce7))
        .border(1).border_color(Rgba::rgb(0x10b981)).cursor(CursorStyle::PointingHand).child(text(name))
        .on_drag(DraggedBranch { name }, std::function<AnyElement(DraggedBranch const&, Window&, App&)>([](DraggedBranch const& b, Window&, App&) {
            return into_any(div().px(px(10)).h(px(28)).flex_row().items_center().rounded(px(14)).bg(Rgba::hex(0x10b981cc))
                                .text_color(Rgba::white()).child(text("Moving " + b.name)));
        }));
}

std::string modifier_names(Modifiers m)
{
    std::string out;
    for (auto [held, name] : { std::pair { m.control, "ctrl" }, { m.alt, "alt" }, { m.shift, "shift" }, { m.platform, "super" } })
        if (held)
            out += out.empty() ? name : std::string(" ") + name;
    return out.empty() ? "none" : out;
}

}

void InputPage::open_menu(Point at, Window& window)
{
    menu_restore.remember(window);
    menu_at = at;
    window.focus(menu_focus);
}

void InputPage::close_menu(Window& window)
{
    menu_at.reset();
    menu_restore.restore(window);
    window.mark_dirty();
}

AnyElement InputPage::render(Window& window, Context<InputPage>&)
{
    auto buf = buffer;
    bool focused = window.is_focused(field);
    float advance = 9.6f;
    auto field_box = div().id("field").track_focus(field).w(px(420)).h(px(36)).px(px(10)).flex_row().items_center()
                         .rounded(px(6)).bg(Rgba::white()).border(focused ? 2 : 1).border_color(focused ? blue : slate)
                         .cursor(CursorStyle::IBeam).font_family("Lilex")
                         .on_key_down([buf](KeyDownEvent const& e, Window& w, App&) {
                             if (e.keystroke.key == "backspace" && !buf->marked()) {
                                 buf->backspace();
                                 w.keys().stop_propagation();
                                 w.mark_dirty();
                             }
                         })
                         .child(canvas([buf, advance, focused, field = field](Bounds b, Window& w, App&) {
                             buf->set_layout(b, advance);
                             w.handle_input(field, buf);
                             w.record_text(b, buf->text(), ink);
                             if (auto marked = buf->marked()) {
                                 float x = b.origin.x + float(marked->start) * advance;
                                 w.paint_underline({ x, b.bottom() - 2 }, float(marked->end - marked->start) * advance, TextUnderlineStyle { 1.5f, blue, false }, blue);
                             }
                             if (focused) {
                                 Quad caret;
                                 caret.bounds = { { b.origin.x + float(buf->selection().range.end) * advance, b.origin.y + 3 }, { 2, b.size.height - 6 } };
                                 caret.background = Background::solid(blue);
                                 w.paint_quad(caret);
                             }
                         }).flex_1().h(px(22)))
                         .child(div().absolute().left(px(10)).top(px(7)).child(text(buf->text().empty() && !focused ? std::string("Type here") : buf->text())));

    auto list = uniform_list("rows", 1'000'000, [this](ItemRange range, Window&, App&) {
        std::vector<AnyElement> rows;
        for (size_t i = range.start; i < range.end; ++i) {
            bool sel = i == selected;
            rows.push_back(into_any(div().id(ElementId("row", uint64_t(i))).h(px(24)).px(px(10)).flex_row().items_center().gap(px(8))
                                        .bg(sel ? Rgba::rgb(0xdbeafe) : i % 2 ? Rgba::white() : Rgba::rgb(0xf4f6f8))
                                        .hover([](StyleRefinement s) { return std::move(s).bg(Rgba::rgb(0xe0e7ff)); })
                                        .child(div().size(px(8)).rounded_full().bg(blue))
                                        .child(text("Row " + std::to_string(i + 1) + " of 1,000,000"))));
        }
        return rows;
    }).track_scroll(scroll).flex_1();

    auto render_menu = [&] {
        auto menu = div().id("menu").track_focus(menu_focus).w(px(200)).flex_col().p(px(6)).gap(px(2)).bg(Rgba::white()).rounded(px(8))
                        .border(1).border_color(Rgba::hex(0x0000001a)).shadow({ BoxShadow { Rgba::hex(0x0f172a40), { 0, 10 }, 24, 0 } }).occlude()
                        .on_key_down([this](KeyDownEvent const& e, Window& w, App&) {
                            if (e.keystroke.key == "escape") {
                                w.keys().stop_propagation();
                                close_menu(w);
                            }
                        });
        for (char const* entry : { "Checkout", "Rename…", "Delete" })
            menu.add_child(div().id(ElementId(std::string("menu-") + entry)).h(px(28)).px(px(10)).flex_row().items_center().rounded(px(5))
                               .hover([](StyleRefinement s) { return std::move(s).bg(Rgba::hex(0x3b82f622)); })
                               .on_click([this, entry](ClickEvent const&, Window& w, App&) {
                                   menu_choice = std::string("Chose ") + entry;
                                   close_menu(w);
                               })
                               .child(text(entry)));
        return deferred(anchored().position(menu_at.value_or(Point {})).child(std::move(menu))).priority(10000);
    };

    auto log = div().id("log").track_scroll(log_scroll).restrict_scroll_to_axis().flex_1().flex_col().overflow_y_scroll()
                   .rounded(px(8)).border(1).border_color(slate).bg(Rgba::white()).font_family("Lilex");
    for (size_t i = 0; i < log_lines; ++i)
        log.add_child(div().id(ElementId("log-line", uint64_t(i))).h(px(22)).px(px(10)).flex_shrink_0().flex_row().items_center()
                          .child(text("[" + std::to_string(i + 1) + "] fetched origin, " + std::to_string((i * 7) % 13 + 1) + " new commits")));

    static constexpr char const* click_names[] = { "", "Single click", "Double click", "Triple click" };
    auto side = div().id("side").w(px(360)).flex_col().gap(px(10))
                    .child(div().flex_row().items_center().gap(px(10))
                               .child(text("Activity"))
                               .child(button("add-lines", "Add 5 lines", add_button).on_click([this](ClickEvent const&, Window& w, App&) {
                                   log_lines += 5;
                                   log_scroll.scroll_to_bottom();
                                   w.mark_dirty();
                               })))
                    .child(std::move(log))
                    .child(div().id("click-pad").h(px(44)).flex_row().items_center().justify_center().rounded(px(8))
                               .bg(Rgba::rgb(0xfef3c7)).border(1).border_color(Rgba::rgb(0xf59e0b))
                               .on_click([this](ClickEvent const& e, Window& w, App&) {
                                   int n = e.down.click_count;
                                   last_click = (n <= 3 ? std::string(click_names[n]) : std::to_string(n) + " clicks") + " at "
                                       + std::to_string(int(e.down.position.x)) + ", " + std::to_string(int(e.down.position.y));
                                   w.mark_dirty();
                               })
                               .child(text(last_click)))
                    .child(div().id("modifiers").child(text("Modifiers held: " + modifier_names(modifiers))));

    return into_any(div().id("input-page").track_focus(page_focus).size_full().flex_col().gap(px(14)).p(px(20)).bg(Rgba::rgb(0xeef1f5)).text_color(ink)
                        .on_modifiers_changed([this](ModifiersChangedEvent const& e, Window& w, App&) {
                            modifiers = e.modifiers;
                            w.mark_dirty();
                        })
                        .child(text("Text field (keyboard and input methods; Tab moves focus, Enter presses buttons)"))
                        .child(std::move(field_box))
                        .child(div().flex_row().gap(px(10))
                                   .child(button("jump", "Jump to row 500,000", jump_button).on_click([this](ClickEvent const&, Window& w, App&) {
                                       selected = 499'999;
                                       scroll.scroll_to_item(selected, ScrollStrategy::Center);
                                       w.mark_dirty();
                                   }))
                                   .child(button("top", "Back to the top", top_button).on_click([this](ClickEvent const&, Window& w, App&) {
                                       selected = 0;
                                       scroll.scroll_to_item(0, ScrollStrategy::Top);
                                       w.mark_dirty();
                                   }))
                                   .child(button("menu-button", "Branch menu", menu_button).on_click([this](ClickEvent const& e, Window& w, App&) {
                                       open_menu({ e.bounds.origin.x, e.bounds.bottom() + 4 }, w);
                                   }))
                                   .child(div().flex_row().items_center().child(text(menu_choice))))
                        .child(div().flex_row().gap(px(10)).items_center()
                                   .child(branch_chip("main"))
                                   .child(branch_chip("feature/login"))
                                   .child(branch_chip("fix/crash"))
                                   .child(div().id("drop-zone").w(px(360)).h(px(40)).flex_row().items_center().px(px(12)).rounded(px(8))
                                              .border(2).border_dashed().border_color(drag_over ? blue : slate)
                                              .bg(drag_over ? Rgba::rgb(0xdbeafe) : Rgba::white())
                                              .on_drag_move<DraggedBranch>([this](DragMoveEvent<DraggedBranch> const& e, Window& w, App&) {
                                                  bool over = e.bounds.contains(e.position);
                                                  if (over != drag_over) {
                                                      drag_over = over;
                                                      w.mark_dirty();
                                                  }
                                              })
                                              .on_drop<DraggedBranch>([this](DraggedBranch const& b, Window& w, App&) {
                                                  dropped = "Dropped " + b.name;
                                                  drag_over = false;
                                                  w.mark_dirty();
                                              })
                                              .child(text(dropped))))
                        .child(div().flex_1().min_h(px(0)).flex_row().gap(px(14))
                                   .child(div().id("list-box").flex_1().flex_col().rounded(px(8)).overflow_hidden().border(1).border_color(slate)
                                              .child(std::move(list)))
                                   .child(std::move(side)))
                        .child_if(menu_at.has_value(), render_menu()));
}

}
