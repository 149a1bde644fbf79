#include "app/cli/compat_reader.h"

#include "app/util/text.h"
#include "foundation/error/error.h"
#include "foundation/util/text_utils.h"

#include <fmt/format.h>

namespace app::cli::compat {

namespace {


bool is_slot_digit(char c) { return c == '1' || c == '2' || c == '3'; }

Kind numbered(char digit) { return digit == '1' ? Kind::Label1 : digit == '2' ? Kind::Label2 : Kind::Label3; }

bool starts_with(std::string_view text, std::string_view prefix) { return text.starts_with(prefix); }

Outcome form_request(Read read)
{
    auto& positional = read.positional;
    auto& labels = read.labels;
    if (!read.output) {
        if (read.auto_)
            return std::string("Invalid external merge invocation: --auto requires -o/--output/--out <MERGED>.");
        if (read.auto_merge)
            return std::string("Invalid external merge invocation: --auto-merge requires -o/--output/--out <MERGED>.");
        if (read.base)
            return std::string(
                "Invalid external diff invocation: --base is only valid for merge mode with -o/--output/--out.");
        if (labels[2])
            return std::string(
                "Invalid external diff invocation: --L3 is only valid for merge mode with -o/--output/--out.");
        if (positional.size() == 2) {
            DifftoolArgs args;
            args.local = positional[0];
            args.remote = positional[1];
            args.label_left = labels[0];
            args.label_right = labels[1];
            return args;
        }
        if (positional.size() < 2) {
            if (!labels[0] && !labels[1])
                return NotExternal {};
            return std::string("Invalid external diff invocation: expected 2 positional paths (LOCAL REMOTE).");
        }
        return std::string("Invalid external diff invocation: too many positional paths; expected exactly 2 "
                           "(LOCAL REMOTE). Use -o/--output/--out for merge mode.");
    }

    MergetoolArgs args;
    args.merged = read.output;
    args.auto_ = read.auto_ || read.auto_merge;
    if (read.base) {
        if (positional.size() < 2)
            return std::string("Invalid external merge invocation: expected exactly 2 positional paths (LOCAL "
                               "REMOTE) when --base is provided.");
        if (positional.size() > 2)
            return std::string("Invalid external merge invocation: --base already supplies BASE; expected exactly "
                               "2 positional paths (LOCAL REMOTE).");
        args.local = positional[0];
        args.remote = positional[1];
        args.base = read.base;
        args.label_base = labels[0];
        args.label_local = labels[1];
        args.label_remote = labels[2];
        return args;
    }
    if (positional.size() == 3) {
        if (read.numbered_labels) {
            args.base = positional[0];
            args.local = positional[1];
            args.remote = positional[2];
            args.label_base = labels[0];
            args.label_local = labels[1];
        } else {
            args.local = positional[0];
            args.base = positional[1];
            args.remote = positional[2];
            args.label_local = labels[0];
            args.label_base = labels[1];
        }
        args.label_remote = labels[2];
        return args;
    }
    if (positional.size() == 2) {
        if (labels[2])
            return std::string("Invalid external merge invocation: --L3 requires BASE input. Provide --base <BASE> "
                               "or 3 positional paths (BASE LOCAL REMOTE).");
        args.local = positional[0];
        args.remote = positional[1];
        args.label_local = labels[0];
        args.label_remote = labels[1];
        return args;
    }
    if (positional.size() < 2)
        return std::string("Invalid external merge invocation: expected 2 positional paths (LOCAL REMOTE) or 3 "
                           "(BASE LOCAL REMOTE) after -o/--output/--out.");
    return std::string("Invalid external merge invocation: too many positional paths; expected 2 (LOCAL REMOTE) or "
                       "3 (BASE LOCAL REMOTE).");
}

}

std::expected<std::string, std::string> as_text(std::string const& value, std::string const& flag)
{
    if (!foundation::text_utils::is_utf8(value))
        return std::unexpected(fmt::format("Invalid external invocation: {} value is not valid UTF-8 text", flag));
    return value;
}

std::expected<void, std::string> Read::take(Kind kind, std::string const& value, std::string const& flag)
{
    switch (kind) {
    case Kind::Label1:
    case Kind::Label2:
    case Kind::Label3:
        labels[kind == Kind::Label1 ? 0 : kind == Kind::Label2 ? 1 : 2] = TRY(as_text(value, flag));
        numbered_labels = true;
        return {};
    case Kind::NextLabel: {
        auto text = TRY(as_text(value, flag));
        for (auto& slot : labels) {
            if (!slot) {
                slot = std::move(text);
                return {};
            }
        }
        return std::unexpected(std::string("Invalid external invocation: too many label flags; expected at most 3 "
                                           "labels across --L1/--L2/--L3 and -L/--label."));
    }
    case Kind::Output:
        output = std::filesystem::path(value);
        return {};
    case Kind::Base:
        base = std::filesystem::path(value);
        return {};
    }
    return {};
}

Outcome read_external_invocation(std::vector<std::string> const& args)
{
    Read read;
    for (size_t i = 0; i < args.size(); ++i) {
        std::string const& arg = args[i];
        if (!foundation::text_utils::is_utf8(arg)) {
            read.positional.emplace_back(arg);
            continue;
        }
        // A flag whose value is the next argument, whatever that looks like.
        std::optional<Kind> next_kind;
        if (arg == "--") {
            for (++i; i < args.size(); ++i)
                read.positional.emplace_back(args[i]);
            break;
        } else if (arg == "-o" || arg == "--out" || arg == "--output") {
            next_kind = Kind::Output;
        } else if (arg == "--base") {
            next_kind = Kind::Base;
        } else if (arg == "-L" || arg == "--label") {
            next_kind = Kind::NextLabel;
        } else if (arg == "--auto") {
            read.auto_ = true;
            read.numbered_labels = true;
            continue;
        } else if (arg == "--auto-merge") {
            read.auto_merge = true;
            continue;
        } else if (arg.size() == 4 && starts_with(arg, "--L") && is_slot_digit(arg[3])) {
            next_kind = numbered(arg[3]);
        } else if (arg.size() == 3 && starts_with(arg, "-L") && is_slot_digit(arg[2])) {
            next_kind = numbered(arg[2]);
        }
        if (next_kind) {
            if (i + 1 >= args.size())
                return fmt::format("Missing value for compatibility flag {} in external tool mode", arg);
            if (auto taken = read.take(*next_kind, args[++i], arg); !taken)
                return taken.error();
            continue;
        }

        std::optional<std::pair<Kind, std::string>> inline_value;
        if (arg.size() >= 5 && starts_with(arg, "--L") && is_slot_digit(arg[3]) && arg[4] == '=') {
            inline_value = { numbered(arg[3]), arg.substr(5) };
        } else if (arg.size() >= 4 && starts_with(arg, "-L") && is_slot_digit(arg[2])) {
            size_t from = arg[3] == '=' ? 4 : 3;
            inline_value = { numbered(arg[2]), arg.substr(from) };
        } else if (starts_with(arg, "--label=")) {
            inline_value = { Kind::NextLabel, arg.substr(8) };
        } else if (starts_with(arg, "--out=")) {
            inline_value = { Kind::Output, arg.substr(6) };
        } else if (starts_with(arg, "--output=")) {
            inline_value = { Kind::Output, arg.substr(9) };
        } else if (starts_with(arg, "--base=")) {
            inline_value = { Kind::Base, arg.substr(7) };
        } else if (arg.size() > 2 && starts_with(arg, "-o")) {
            inline_value = { Kind::Output, arg.substr(2) };
        } else if (arg.size() > 2 && starts_with(arg, "-L")) {
            inline_value = { Kind::NextLabel, arg.substr(2) };
        } else if (starts_with(arg, "-")) {
            return NotExternal {};
        }
        if (inline_value) {
            if (auto taken = read.take(inline_value->first, inline_value->second, arg); !taken)
                return taken.error();
            continue;
        }
        read.positional.emplace_back(arg);
    }
    return form_request(std::move(read));
}

}
