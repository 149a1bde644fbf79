#include "state/msg/debug_text.h"


#include <chrono>

namespace state {

WallTime WallTime::now()
{
    auto since_epoch = std::chrono::system_clock::now().time_since_epoch();
    auto seconds = std::chrono::duration_cast<std::chrono::seconds>(since_epoch);
    auto nanos = std::chrono::duration_cast<std::chrono::nanoseconds>(since_epoch - seconds);
    return { seconds.count(), static_cast<uint32_t>(nanos.count()) };
}

std::string WallTime::debug_text() const
{
    return fmt::format("WallTime {{ seconds: {}, nanoseconds: {} }}", seconds, nanoseconds);
}

}
