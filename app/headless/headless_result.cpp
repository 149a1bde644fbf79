#include "app/headless/headless_result.h"

#include "foundation/util/text_utils.h"

#include <fmt/format.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <vector>

namespace app {

namespace {

template<typename T>
int32_t emit_two_streams(ModeResult<T> result, std::ostream& out, std::ostream& err)
{
    if (!result) {
        err << result.error() << '\n';
        return 2;
    }
    if (!result->out.empty())
        out << result->out;
    if (!result->err.empty())
        err << result->err;
    out.flush();
    err.flush();
    return result->exit_code;
}

// Decodes one UTF-8 sequence at `i`; its length, or 0 when the bytes there are not one.
size_t utf8_sequence_length(std::string_view bytes, size_t i)
{
    return foundation::text_utils::valid_utf8_prefix(bytes.substr(i, 4)) > 0
        ? [&] {
              auto c = static_cast<unsigned char>(bytes[i]);
              return c < 0x80 ? size_t(1) : c < 0xE0 ? size_t(2) : c < 0xF0 ? size_t(3) : size_t(4);
          }()
        : size_t(0);
}

}

int32_t emit_result(ModeResult<SetupResult> result, std::ostream& out, std::ostream& err)
{
    if (!result) {
        err << result.error() << '\n';
        return 2;
    }
    if (!result->report.empty())
        out << result->report;
    out.flush();
    err.flush();
    return result->exit_code;
}

int32_t emit_result(ModeResult<DifftoolRunResult> result, std::ostream& out, std::ostream& err)
{
    return emit_two_streams(std::move(result), out, err);
}

int32_t emit_result(ModeResult<ExtractMergeFixturesRunResult> result, std::ostream& out, std::ostream& err)
{
    return emit_two_streams(std::move(result), out, err);
}

void exit_process(int code)
{
    std::cout.flush();
    std::cerr.flush();
    std::fflush(nullptr);
    // Quick exit: a mode may leave helper threads behind (crash-report transport).
    std::_Exit(code);
}

void run_and_exit(ModeResult<SetupResult> result)
{
    exit_process(emit_result(std::move(result), std::cout, std::cerr));
}

void run_and_exit(ModeResult<DifftoolRunResult> result)
{
    exit_process(emit_result(std::move(result), std::cout, std::cerr));
}

void run_and_exit(ModeResult<ExtractMergeFixturesRunResult> result)
{
    exit_process(emit_result(std::move(result), std::cout, std::cerr));
}

std::string debug_quoted(std::string_view bytes)
{
    std::string out = "\"";
    size_t i = 0;
    while (i < bytes.size()) {
        auto c = static_cast<unsigned char>(bytes[i]);
        size_t len = utf8_sequence_length(bytes, i);
        if (len == 0) {
            out += fmt::format("\\x{:02X}", c);
            ++i;
            continue;
        }
        if (len > 1) {
            out.append(bytes.substr(i, len));
            i += len;
            continue;
        }
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        case '\0': out += "\\0"; break;
        default:
            if (c < 0x20 || c == 0x7F)
                out += fmt::format("\\u{{{:x}}}", c);
            else
                out += static_cast<char>(c);
        }
        ++i;
    }
    out += '"';
    return out;
}

std::string path_label(std::filesystem::path const& path)
{
    std::string_view text = path.native();
    // Components as the path names them: empty and "." parts (other than a
    // lone ".") do not count, so "dir/" and "dir/." both end in "dir".
    std::vector<std::string_view> parts;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('/', start);
        if (end == std::string_view::npos)
            end = text.size();
        auto part = text.substr(start, end - start);
        if (!part.empty() && part != ".")
            parts.push_back(part);
        start = end + 1;
    }
    if (parts.empty() || parts.back() == "..")
        return debug_quoted(text);
    auto last = parts.back();
    if (!foundation::text_utils::is_utf8(last))
        return debug_quoted(text);
    return std::string(last);
}

}
