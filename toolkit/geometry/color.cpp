#include "toolkit/geometry/color.h"

#include <cmath>

namespace toolkit {

Rgba Rgba::hsla(float h, float s, float l, float a)
{
    float c = (1 - std::fabs(2 * l - 1)) * s;
    float hp = std::fmod(h / 60.f, 6.f);
    if (hp < 0)
        hp += 6;
    float x = c * (1 - std::fabs(std::fmod(hp, 2.f) - 1));
    float r = 0, g = 0, b = 0;
    if (hp < 1) { r = c; g = x; }
    else if (hp < 2) { r = x; g = c; }
    else if (hp < 3) { g = c; b = x; }
    else if (hp < 4) { g = x; b = c; }
    else if (hp < 5) { r = x; b = c; }
    else { r = c; b = x; }
    float m = l - c / 2;
    return { r + m, g + m, b + m, a };
}

}
