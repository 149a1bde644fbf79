#include "app/setup/setup_mode.h"

#include "app/headless/headless_result.h"
#include "app/setup/git_config.h"
#include "foundation/error/error.h"
#include "foundation/util/path_utils.h"
#include "foundation/util/text_utils.h"

#include <fmt/format.h>

#include <algorithm>
#include <filesystem>
#include <map>

namespace app {

namespace fs = std::filesystem;
using foundation::text_utils::shell_single_quote;
using setup_mode::Step;

namespace {

git_config::Scope scope_of(bool local) { return local ? git_config::LOCAL : git_config::GLOBAL; }

bool all_equal(std::vector<std::string> const& values, std::string_view expected)
{
    return std::all_of(values.begin(), values.end(), [&](auto const& v) { return v == expected; });
}

std::expected<std::string, std::string> executable_path()
{
    std::error_code ec;
    auto exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec)
        exe = fs::canonical(exe, ec);
    if (ec)
        return std::unexpected(fmt::format("Cannot determine quillmere binary path: {} (os error {})",
            ec.message(), ec.value()));
    exe = foundation::path_utils::strip_windows_verbatim_prefix(exe);
    auto const& text = exe.native();
    if (!foundation::text_utils::is_utf8(text))
        return std::unexpected(fmt::format(
            "Cannot configure quillmere setup for non-Unicode executable path: {}", debug_quoted(text)));
    return text;
}

std::vector<Setting> removal_ordered()
{
    auto table = settings("");
    std::stable_sort(table.begin(), table.end(),
        [](Setting const& a, Setting const& b) { return in_removal_order(a) < in_removal_order(b); });
    return table;
}

// The backup pass, then every row; stops at the first failure.
std::expected<void, std::string> write_setup(git_config::Scope scope, std::vector<Setting> const& table)
{
    for (auto const& row : table) {
        if (!row.backup_key)
            continue;
        auto backup = TRY(git_config::read(scope, row.backup_key));
        if (!backup.empty())
            continue; // an earlier setup's backup holds what the user had
        auto current = TRY(git_config::read(scope, row.key));
        if (current.empty())
            TRY(git_config::write(scope, row.backup_key, { ABSENT_MARKER }));
        else if (!all_equal(current, row.value))
            TRY(git_config::write(scope, row.backup_key, current));
    }

    for (auto const& row : table) {
        auto outcome = git_process::run({ "config", scope.option, row.key, row.value });
        if (!outcome.finished)
            return std::unexpected(fmt::format("Failed to run git config: {}", outcome.start_error));
        if (!outcome.finished->success())
            return std::unexpected(
                fmt::format("git config {} {} failed: {}", row.key, row.value, git_config::complaint(*outcome.finished)));
    }
    return {};
}

}

std::string describe(std::vector<std::string> const& values)
{
    if (values.empty())
        return "<unset>";
    std::string out;
    for (auto const& value : values) {
        if (!out.empty())
            out += ", ";
        out += shell_single_quote(value);
    }
    return out;
}

ModeResult<SetupResult> run_setup(bool dry_run, bool local)
{
    auto scope = scope_of(local);
    auto exe = TRY(executable_path());
    auto table = settings(exe);

    if (dry_run) {
        std::string report = "# Dry run: the following git config commands would be executed:\n";
        size_t backups = 0;
        for (auto const& row : table) {
            report += fmt::format("git config {} {} {}\n", scope.option, row.key, shell_single_quote(row.value));
            backups += row.backup_key ? 1 : 0;
        }
        report += fmt::format(
            "\n# Setup also stores backup values for {} key(s) under quillmere.backup.* when needed.\n", backups);
        return SetupResult { report, 0 };
    }

    // What every key that setup may write holds now, to put back when a later step fails.
    std::vector<std::pair<std::string, std::vector<std::string>>> before;
    for (auto const& row : table) {
        for (char const* key : { row.backup_key, row.key }) {
            if (key)
                before.emplace_back(key, TRY(git_config::read(scope, key)));
        }
    }

    if (auto written = write_setup(scope, table); !written) {
        std::string rollback_error;
        for (auto const& [key, values] : before) {
            auto now = git_config::read(scope, key);
            if (now && *now == values)
                continue;
            std::expected<void, std::string> restored = git_config::write(scope, key, values);
            if (!restored && rollback_error.empty())
                rollback_error = restored.error();
        }
        if (rollback_error.empty())
            return std::unexpected(written.error() + "\nSetup was rolled back: the git configuration is as it was before.");
        return std::unexpected(written.error() + "\nRolling back setup failed as well: " + rollback_error
            + "\nSome keys setup wrote may remain; `quillmere uninstall` removes them.");
    }

    return SetupResult { fmt::format("Configured quillmere as {} diff/merge tool.\nBinary: {}\nRun `git difftool` or "
                                     "`git mergetool` to use it.\n",
                             scope.name, exe),
        0 };
}

ModeResult<SetupResult> run_uninstall(bool dry_run, bool local)
{
    auto scope = scope_of(local);
    auto table = removal_ordered();

    if (dry_run) {
        std::string report = "# Dry run: the following git config commands may be executed safely:\n";
        for (auto const& row : table) {
            report += fmt::format("git config {} --unset-all {}", scope.option, row.key);
            if (row.kind == Setting::Kind::Selector)
                report += fmt::format("  # only if value is {}", shell_single_quote(row.value));
            else if (row.kind == Setting::Kind::WhenSelected)
                report += fmt::format("  # only if value is {} and {} is {}", shell_single_quote(row.value),
                    row.selector_key, shell_single_quote(row.selector_value));
            report += '\n';
        }
        report += "\n# Uninstall also restores backup values from quillmere.backup.* when present.\n";
        return SetupResult { report, 0 };
    }

    size_t restored = 0, preserved = 0, removed = 0;
    for (auto const& row : table) {
        if (!row.backup_key)
            continue;
        auto backup = TRY(git_config::read(scope, row.backup_key));
        if (backup.empty())
            continue;
        auto current = TRY(git_config::read(scope, row.key));
        if (current.empty() || !all_equal(current, row.value)) {
            // Changed by the user since setup: their value stays.
            TRY(git_config::unset(scope, row.backup_key));
            ++preserved;
            continue;
        }
        if (backup.size() == 1 && backup[0] == ABSENT_MARKER)
            TRY(git_config::unset(scope, row.key));
        else
            TRY(git_config::write(scope, row.key, backup));
        TRY(git_config::unset(scope, row.backup_key));
        ++restored;
    }

    std::map<std::string, std::vector<std::string>> snapshot;
    for (auto const& row : table) {
        for (char const* key : { row.key, row.selector_key }) {
            if (!key || snapshot.contains(key))
                continue;
            snapshot[key] = TRY(git_config::read(scope, key));
        }
    }

    std::vector<Step> steps;
    for (auto const& row : table) {
        auto const& values = snapshot[row.key];
        Step step;
        step.key = row.key;
        if (values.empty()) {
            step.kind = Step::Kind::Absent;
        } else if (row.kind == Setting::Kind::Owned) {
            step.kind = Step::Kind::Remove;
        } else if (!all_equal(values, row.value)) {
            step.kind = Step::Kind::KeptValue;
            step.found = values;
            step.expected = row.value;
        } else if (row.kind == Setting::Kind::Selector) {
            step.kind = Step::Kind::Remove;
        } else {
            auto const& selector = snapshot[row.selector_key];
            if (!selector.empty() && all_equal(selector, row.selector_value)) {
                step.kind = Step::Kind::Remove;
            } else {
                step.kind = Step::Kind::KeptCondition;
                step.found = selector;
                step.expected = row.selector_value;
                step.selector_key = row.selector_key;
            }
        }
        steps.push_back(std::move(step));
    }

    for (auto const& step : steps) {
        if (step.kind != Step::Kind::Remove)
            continue;
        TRY(git_config::run(scope, { "--unset-all", step.key }, step.key, "--unset-all"));
        ++removed;
    }

    auto report = fmt::format("Unconfigured quillmere from {} diff/merge tool.\nRestored {} key(s) from backups; "
                              "preserved {} user-edited key(s); removed {} key(s); skipped {}.\n",
        scope.name, restored, preserved, removed, table.size() - removed);
    bool any_kept = std::any_of(steps.begin(), steps.end(), [](Step const& s) {
        return s.kind == Step::Kind::KeptValue || s.kind == Step::Kind::KeptCondition;
    });
    if (any_kept) {
        report += "Safety skips:\n";
        for (auto const& step : steps) {
            if (step.kind == Step::Kind::KeptValue)
                report += fmt::format("- Skipped {}: value is {}, expected {}\n", step.key, describe(step.found),
                    shell_single_quote(step.expected));
            else if (step.kind == Step::Kind::KeptCondition)
                report += fmt::format("- Skipped {}: {} is {}, expected {}\n", step.key, step.selector_key,
                    describe(step.found), shell_single_quote(step.expected));
        }
    }
    return SetupResult { report, 0 };
}

}
