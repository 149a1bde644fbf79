#pragma once

// Everything a view needs from the UI framework.

#include "toolkit/app/app.h"
#include "toolkit/element/anchored.h"
#include "toolkit/element/animation.h"
#include "toolkit/element/canvas.h"
#include "toolkit/element/div.h"
#include "toolkit/element/element.h"
#include "toolkit/element/style.h"
#include "toolkit/element/list.h"
#include "toolkit/element/text_element.h"
#include "toolkit/element/uniform_list.h"
#include "toolkit/element/text_backend.h"
#include "toolkit/element/view.h"
#include "toolkit/input/click_counter.h"
#include "toolkit/input/focus_restore.h"
#include "toolkit/scene/path_builder.h"
#include "toolkit/scene/scene.h"
#include "toolkit/scene/atlas_registry.h"
#include "toolkit/window/window.h"
