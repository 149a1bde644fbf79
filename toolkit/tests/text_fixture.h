#pragma once

// One text system with the bundled fonts for all text suites: registering
// fonts and starting fontconfig is the slow part, and the system is shared by
// design.

#include "toolkit/text/bundled_fonts.h"
#include "toolkit/text/text_engine.h"

#include <gtest/gtest.h>

namespace toolkit::testing {

inline TextEngine& shared_text_engine()
{
    static TextEngine* system = [] {
        auto* s = new TextEngine();
        EXPECT_TRUE(add_bundled_fonts(*s).has_value());
        return s;
    }();
    return *system;
}

inline TextRun run_of(size_t len, Font f)
{
    TextRun run;
    run.len = len;
    run.font = std::move(f);
    return run;
}

}
