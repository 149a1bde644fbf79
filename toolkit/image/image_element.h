#pragma once

// `img` shows a raster image from a path, a URI or decoded frames, fitted
// into its box; `svg` shows a monochrome icon tinted with a colour. Both are
// laid out like a div of their size.

#include "toolkit/element/div.h"
#include "toolkit/image/image_assets.h"

#include <functional>
#include <optional>

namespace toolkit {

/// How an image fills its box.
enum class ObjectFit : uint8_t { Fill, Contain, Cover, ScaleDown };

/// The rectangle an image of `image_size` takes inside `bounds`.
Bounds fit_image(Bounds const& bounds, Size image_size, ObjectFit fit);

class Img final : public Element {
public:
    explicit Img(ImageSource source)
        : m_source(std::move(source))
    {
    }

    Style& style() { return m_style; }
    Img&& w(Dim d) && { m_style.width = d; return std::move(*this); }
    Img&& h(Dim d) && { m_style.height = d; return std::move(*this); }
    Img&& size(Dim d) && { m_style.width = m_style.height = d; return std::move(*this); }
    Img&& object_fit(ObjectFit fit) && { m_fit = fit; return std::move(*this); }
    Img&& rounded(Dim radius) && { m_style.corner_radii = { radius, radius, radius, radius }; return std::move(*this); }
    Img&& grayscale(bool on = true) && { m_grayscale = on; return std::move(*this); }
    /// Drawn while the image loads, and (unless `with_fallback` is given) when it fails.
    Img&& with_loading(std::function<AnyElement()> build) && { m_loading = std::move(build); return std::move(*this); }
    Img&& with_fallback(std::function<AnyElement()> build) && { m_fallback = std::move(build); return std::move(*this); }

    LayoutId request_layout(Window& window, App& app) override;
    void prepaint(Bounds bounds, Window& window, App& app) override;
    void paint(Bounds bounds, Window& window, App& app) override;

private:
    ImageSource m_source;
    Style m_style;
    ObjectFit m_fit = ObjectFit::Contain;
    bool m_grayscale = false;
    std::function<AnyElement()> m_loading;
    std::function<AnyElement()> m_fallback;
    ImageState m_state;
    AnyElement m_placeholder;
};

inline Img img(ImageSource source) { return Img(std::move(source)); }

class Svg final : public Element {
public:
    explicit Svg(std::string path)
        : m_path(std::move(path))
    {
    }

    Style& style() { return m_style; }
    Svg&& size(Dim d) && { m_style.width = m_style.height = d; return std::move(*this); }
    Svg&& w(Dim d) && { m_style.width = d; return std::move(*this); }
    Svg&& h(Dim d) && { m_style.height = d; return std::move(*this); }
    /// The tint; the inherited text colour when not given.
    Svg&& text_color(Rgba color) && { m_color = color; return std::move(*this); }
    Svg&& rotate(float radians) && { m_rotation = radians; return std::move(*this); }

    LayoutId request_layout(Window& window, App& app) override;
    void prepaint(Bounds, Window&, App&) override { }
    void paint(Bounds bounds, Window& window, App& app) override;

private:
    std::string m_path;
    Style m_style;
    std::optional<Rgba> m_color;
    float m_rotation = 0;
};

inline Svg svg(std::string path) { return Svg(std::move(path)); }

}
