#pragma once

// The outcome records of the headless modes and the one place that prints
// them: a mode computes its whole outcome first, then it is written once.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <ostream>
#include <string>

namespace app {

/// Outcome of `setup` and `uninstall`: the report for standard output and the exit code.
struct SetupResult {
    std::string report;
    int32_t exit_code = 0;
};

/// Outcome of the difftool and of the in-place mergetool.
struct DifftoolRunResult {
    std::string out;
    std::string err;
    int32_t exit_code = 0;
};

/// Outcome of merge fixture extraction.
struct ExtractMergeFixturesRunResult {
    std::string out;
    std::string err;
    uint64_t cases_written = 0;
    int32_t exit_code = 0;
};

/// A mode's outcome, or the one error text that ends it with status 2.
template<typename T>
using ModeResult = std::expected<T, std::string>;

/// Prints an outcome to the two streams and returns the exit code it stands for.
int32_t emit_result(ModeResult<SetupResult> result, std::ostream& out, std::ostream& err);
int32_t emit_result(ModeResult<DifftoolRunResult> result, std::ostream& out, std::ostream& err);
int32_t emit_result(ModeResult<ExtractMergeFixturesRunResult> result, std::ostream& out, std::ostream& err);

/// Prints an outcome on the process's own streams and ends the process with its code.
[[noreturn]] void run_and_exit(ModeResult<SetupResult> result);
[[noreturn]] void run_and_exit(ModeResult<DifftoolRunResult> result);
[[noreturn]] void run_and_exit(ModeResult<ExtractMergeFixturesRunResult> result);

/// Ends the process with `code` after flushing both standard streams.
[[noreturn]] void exit_process(int code);

/// The short text shown for one side of a comparison: the file name, or the quoted path.
std::string path_label(std::filesystem::path const& path);

/// The path between double quotes with quotes, backslashes, control characters
/// and bytes that are not UTF-8 escaped.
std::string debug_quoted(std::string_view bytes);

}
