#include "app/setup/git_config.h"

#include "app/util/text.h"
#include "foundation/error/error.h"
#include "foundation/util/text_utils.h"

#include <fmt/format.h>

namespace app::git_config {

namespace {


}

std::string complaint(git_process::Finished const& finished)
{
    if (!foundation::text_utils::is_utf8(finished.err))
        return "<non-utf8 stderr>";
    std::string_view text = finished.err;
    auto first = text.find_first_not_of(" \t\r\n\f\v");
    if (first == std::string_view::npos)
        return {};
    auto last = text.find_last_not_of(" \t\r\n\f\v");
    return std::string(text.substr(first, last - first + 1));
}

std::expected<std::vector<std::string>, std::string> read(Scope scope, std::string const& key)
{
    auto outcome = git_process::run({ "config", scope.option, "--null", "--get-all", key });
    if (!outcome.finished)
        return std::unexpected(fmt::format("Failed to run git config --get-all for {}: {}", key, outcome.start_error));
    auto const& finished = *outcome.finished;
    if (finished.exit_code == 1)
        return std::vector<std::string> {};
    if (finished.exit_code != 0)
        return std::unexpected(
            fmt::format("git config {} --get-all {} failed: {}", scope.option, key, complaint(finished)));
    std::vector<std::string> values;
    if (finished.out.empty())
        return values;
    std::string_view rest = finished.out;
    if (rest.ends_with('\0'))
        rest.remove_suffix(1);
    size_t start = 0;
    while (true) {
        size_t end = rest.find('\0', start);
        auto piece = rest.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        if (!foundation::text_utils::is_utf8(piece))
            return std::unexpected(std::string("git config returned non-UTF-8 output"));
        values.emplace_back(piece);
        if (end == std::string_view::npos)
            break;
        start = end + 1;
    }
    return values;
}

std::expected<void, std::string> run(Scope scope, std::vector<std::string> const& args, std::string const& key,
    std::string const& action)
{
    std::vector<std::string> full { "config", scope.option };
    full.insert(full.end(), args.begin(), args.end());
    auto outcome = git_process::run(full);
    auto label = action.empty() ? fmt::format("git config for {}", key) : fmt::format("git config {} for {}", action, key);
    if (!outcome.finished)
        return std::unexpected(fmt::format("Failed to run {}: {}", label, outcome.start_error));
    if (!outcome.finished->success()) {
        // The value is never part of the message.
        auto command = action.empty() ? fmt::format("git config {} {}", scope.option, key)
                                      : fmt::format("git config {} {} {}", scope.option, action, key);
        return std::unexpected(fmt::format("{} failed: {}", command, complaint(*outcome.finished)));
    }
    return {};
}

std::expected<void, std::string> unset(Scope scope, std::string const& key)
{
    if (TRY(read(scope, key)).empty())
        return {};
    return run(scope, { "--unset-all", key }, key, "--unset-all");
}

std::expected<void, std::string> write(Scope scope, std::string const& key, std::vector<std::string> const& values)
{
    TRY(unset(scope, key));
    if (values.empty())
        return {};
    TRY(run(scope, { key, values[0] }, key, ""));
    for (size_t i = 1; i < values.size(); ++i)
        TRY(run(scope, { "--add", key, values[i] }, key, "--add"));
    return {};
}

}
