#pragma once

// Every copy of text goes through `clipboard::write_text`, which names the
// place the copy came from and records it in a small diagnostic file before
// touching the clipboard, so that a crash inside a clipboard operation leaves
// the last copy on disk ("last-operation-<pid>.log" under
// $XDG_STATE_HOME/quillmere/crashes).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace toolkit {
class App;
}

namespace widget_kit {

#define QUILLMERE_COPY_SOURCES(X)                                                                                  \
    X(CommitDetailsDiff, "commit-details-diff") X(CommitRangeDiff, "commit-range-diff") X(StagedDiff, "staged-diff") \
    X(UnstagedDiff, "unstaged-diff") X(DiffContextMenu, "diff-context-menu") X(FilePathShortcut, "file-path-shortcut") \
    X(TextInputShortcut, "text-input-shortcut") X(TextInputContextMenu, "text-input-context-menu")                 \
    X(TerminalShortcut, "terminal-shortcut") X(TerminalContextMenu, "terminal-context-menu")                       \
    X(TerminalProtocol, "terminal-protocol") X(HookActivity, "hook-activity") X(ContextMenu, "context-menu")       \
    X(GithubDeviceCode, "github-device-code") X(CommitDetailsSha, "commit-details-sha")                            \
    X(DiffTitlePath, "diff-title-path") X(ActivityOutput, "activity-output") X(OperationFailed, "operation-failed")

/// The place a copy comes from.
enum class CopySource : uint8_t {
#define QUILLMERE_COPY_SOURCE_VARIANT(name, label) name,
    QUILLMERE_COPY_SOURCES(QUILLMERE_COPY_SOURCE_VARIANT)
#undef QUILLMERE_COPY_SOURCE_VARIANT
};

std::string_view copy_source_label(CopySource source);

namespace clipboard {

/// The `clipboard_backend` value written when the framework's clipboard is used.
inline constexpr std::string_view framework_backend_label = "sdl";

/// Records the copy, then puts `text` on the clipboard.
void write_text(toolkit::App& app, std::string text, CopySource source);
/// Puts `text` on CLIPBOARD through this thread's X11 bridge; a failure is
/// one line on standard error and drops the bridge (the next copy opens another).
void write_text_to_x11(std::string text);
/// The clipboard's text, if it holds any.
std::optional<std::string> read_text(toolkit::App& app);
/// Rewrites the diagnostic file; a failure is one line on standard error.
void write_copy_diagnostic(CopySource source, size_t text_bytes, bool uses_x11_bridge);
/// The variable's value, or "<unset>" when unset, empty, blank or not UTF-8.
std::string env_value(char const* name);

}

}
