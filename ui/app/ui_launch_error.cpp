#include "ui/app/ui_launch_error.h"

namespace ui::app {

UiLaunchError UiLaunchError::from_panic(std::string_view stage, std::exception_ptr payload)
{
    std::string detail = "<non-string panic payload>";
    try {
        if (payload)
            std::rethrow_exception(payload);
    } catch (std::string const& text) {
        detail = text;
    } catch (char const* text) {
        detail = text ? text : detail;
    } catch (std::exception const& error) {
        detail = error.what();
    } catch (...) {
    }
    return { std::move(detail), std::string(stage), true };
}

}
