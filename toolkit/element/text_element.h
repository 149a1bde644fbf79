#pragma once

#include "toolkit/element/element.h"
#include "toolkit/element/text_backend.h"

#include <memory>
#include <string>

namespace toolkit {

/// The width text wraps at for a layout measurement (none: unbounded).
std::optional<float> text_wrap_width(std::optional<float> known_width, AvailableSpace available_width);

/// A run of text in the inherited text style; wraps to its box's width.
class Text final : public Element, private LayoutMeasure {
public:
    explicit Text(std::string text)
        : m_text(std::move(text))
    {
    }
    Text(Text&& o) noexcept
        : m_text(std::move(o.m_text))
    {
    }

    LayoutId request_layout(Window& window, App& app) override;
    void prepaint(Bounds bounds, Window& window, App& app) override;
    void paint(Bounds bounds, Window& window, App& app) override;

private:
    Size measure(std::optional<float> known_width, std::optional<float> known_height, AvailableSpace available_width,
        AvailableSpace available_height) override;

    std::string m_text;
    TextStyle m_style;
    TextBackend* m_system = nullptr;
    std::shared_ptr<TextLayout> m_layout;
    std::optional<float> m_layout_width;
};

/// A text element.
inline Text text(std::string s) { return Text(std::move(s)); }

}
