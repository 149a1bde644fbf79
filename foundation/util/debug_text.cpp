#include "foundation/util/debug_text.h"

#include "foundation/process/output_text.h"

#include <fmt/format.h>

namespace foundation::debug {

std::string quoted(std::string_view text)
{
    std::string out;
    out.reserve(text.size() + 2);
    out += '"';
    for (char c : text) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
                out += fmt::format("\\u{{{:x}}}", static_cast<unsigned>(static_cast<unsigned char>(c)));
            else
                out += c;
        }
    }
    out += '"';
    return out;
}

std::string text(std::filesystem::path const& value)
{
    return debug::quoted(process::output_text::bytes_to_text_lossy(value.native()));
}

std::string text(std::chrono::system_clock::time_point value)
{
    auto since = value.time_since_epoch();
    auto secs = std::chrono::floor<std::chrono::seconds>(since);
    auto nanos = std::chrono::duration_cast<std::chrono::nanoseconds>(since - secs);
    return fmt::format("TimePoint {{ secs: {}, nanos: {} }}", secs.count(), nanos.count());
}

std::string integer_text(int64_t value) { return fmt::to_string(value); }
std::string unsigned_text(uint64_t value) { return fmt::to_string(value); }

void Struct::add_field(std::string_view name, std::string_view value)
{
    m_out += m_has_fields ? ", " : " { ";
    m_has_fields = true;
    m_out += name;
    m_out += ": ";
    m_out += value;
}

}
