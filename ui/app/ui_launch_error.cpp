#include "ui/app/ui_launch_error.h"

#include "foundation/util/text_utils.h"

namespace ui::app {

UiLaunchError UiLaunchError::from_panic(std::string_view stage, std::exception_ptr payload)
{
    return { foundation::text_utils::panic_payload_to_string(payload, "<non-string panic payload>"), std::string(stage), true };
}

}
