#pragma once

// The report of a windowed mode that failed to start, written on one line of
// standard error by the entry that tried.

#include <exception>
#include <string>
#include <string_view>

namespace ui::app {

/// Why a window launch failed, and at which stage.
struct UiLaunchError {
    std::string detail;
    std::string stage;
    bool panicked = false;

    /// "{stage} failed: {detail}", or "panicked" for a caught failure.
    std::string display() const { return stage + (panicked ? " panicked: " : " failed: ") + detail; }

    /// The report of a failure that escaped the run: its text when it carries one.
    static UiLaunchError from_panic(std::string_view stage, std::exception_ptr payload);
};

}
