#include "toolkit/input/drag.h"

#include "toolkit/app/app.h"

namespace toolkit {

bool is_drag_active(App& app) { return app.global<DragGlobals>().active.has_value(); }

}
