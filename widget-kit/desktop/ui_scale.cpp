#include "widget-kit/desktop/ui_scale.h"

#include "toolkit/app/app.h"

#include <algorithm>

namespace widget_kit::ui_scale {

AppUiScale current(toolkit::App& app) { return app.global<AppUiScale>(); }

void set(toolkit::App& app, uint32_t percent) { app.set_global(AppUiScale { percent, true }); }

UiScale factor(AppUiScale scale) { return float(std::clamp<uint32_t>(scale.percent, 80, 200)) / 100.0f; }

}
