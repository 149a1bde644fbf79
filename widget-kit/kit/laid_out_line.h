#pragma once

// One line of styled text laid out by a window's text backend, for painting
// and for mapping between x positions and byte offsets. The text input and
// the truncation engine shape through it, so both work the same under the
// shaping engine and under the headless window's fixed-advance backend.

#include "toolkit/element/text_backend.h"
#include "toolkit/geometry/geometry.h"
#include "toolkit/text/text_run.h"

#include <memory>
#include <string>
#include <vector>

namespace widget_kit {

/// One laid-out line: where each byte is drawn and how to paint it.
class LaidOutLine {
public:
    virtual ~LaidOutLine() = default;
    virtual float width() const = 0;
    virtual size_t len() const = 0;
    /// The x of the first glyph at or after byte `index` (the width past the end).
    virtual float x_for_index(size_t index) const = 0;
    /// The glyph start nearest to x (the length beyond the last glyph).
    virtual size_t closest_index_for_x(float x) const = 0;
    virtual void paint(toolkit::Point origin, float line_height, toolkit::Window& window) const = 0;
};
using SharedLine = std::shared_ptr<LaidOutLine const>;

/// Shapes `text` as one unwrapped line with `runs` (covering its bytes).
SharedLine shape_laid_out_line(toolkit::Window& window, std::string text, std::vector<toolkit::TextRun> runs,
    toolkit::TextStyle const& style);

}
