#pragma once

// The one error value of repository work, git commands and most file work.
// Its display text is user text: views show exactly `display_text()`.

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <system_error>
#include <variant>

namespace foundation {

/// Classification of an I/O failure; the only payload of an `Io` error.
enum class IoErrorKind : uint8_t {
    NotFound,
    PermissionDenied,
    ConnectionRefused,
    ConnectionReset,
    HostUnreachable,
    NetworkUnreachable,
    ConnectionAborted,
    NotConnected,
    AddrInUse,
    AddrNotAvailable,
    NetworkDown,
    BrokenPipe,
    AlreadyExists,
    WouldBlock,
    NotADirectory,
    IsADirectory,
    DirectoryNotEmpty,
    ReadOnlyFilesystem,
    FilesystemLoop,
    StaleNetworkFileHandle,
    InvalidInput,
    InvalidData,
    TimedOut,
    WriteZero,
    StorageFull,
    NotSeekable,
    QuotaExceeded,
    FileTooLarge,
    ResourceBusy,
    ExecutableFileBusy,
    Deadlock,
    CrossesDevices,
    TooManyLinks,
    InvalidFilename,
    ArgumentListTooLong,
    Interrupted,
    Unsupported,
    UnexpectedEof,
    OutOfMemory,
    InProgress,
    TooManyOpenFiles,
    Other,
    Uncategorized,
};

/// The description shown after "I/O error: ".
std::string_view io_error_description(IoErrorKind kind);
std::string_view io_error_kind_name(IoErrorKind kind);
/// Maps an errno value the usual way; unknown codes are `Uncategorized`.
IoErrorKind io_error_kind_from_errno(int code);

/// Why a git command failed; only `Timeout` changes the display text.
enum class GitFailureId : uint8_t {
    CommandFailed,
    Timeout,
    StashApplyConflict,
    UntrackedRestoreConflict,
    WorktreeWouldBeOverwritten,
};

std::string_view git_failure_id_name(GitFailureId id);

/// A git command that exited unsuccessfully or ran out of time.
struct GitFailure {
    std::string command;
    GitFailureId id = GitFailureId::CommandFailed;
    std::optional<int32_t> exit_code;
    std::string stdout_bytes; // raw bytes, not necessarily UTF-8
    std::string stderr_bytes; // raw bytes, not necessarily UTF-8
    std::optional<std::string> detail;

    std::string display_text() const;
    std::string debug_text() const;
    bool operator==(GitFailure const&) const = default;
};

namespace error_kind {
struct Io {
    IoErrorKind kind;
    bool operator==(Io const&) const = default;
};
struct NotARepository {
    bool operator==(NotARepository const&) const = default;
};
struct Cancelled {
    bool operator==(Cancelled const&) const = default;
};
struct Unsupported {
    char const* text; // a string constant of the program
    bool operator==(Unsupported const& other) const { return std::string_view(text) == other.text; }
};
struct Git {
    GitFailure failure;
    bool operator==(Git const&) const = default;
};
struct Backend {
    std::string text;
    bool operator==(Backend const&) const = default;
};
}

using ErrorKind = std::variant<error_kind::Io, error_kind::NotARepository, error_kind::Cancelled,
    error_kind::Unsupported, error_kind::Git, error_kind::Backend>;

/// The error of every repository operation.
struct Error {
    ErrorKind kind;

    static Error io(IoErrorKind kind) { return { error_kind::Io { kind } }; }
    static Error io_from_errno(int code) { return io(io_error_kind_from_errno(code)); }
    static Error io_from(std::error_code const& code);
    static Error not_a_repository() { return { error_kind::NotARepository {} }; }
    static Error cancelled() { return { error_kind::Cancelled {} }; }
    static Error unsupported(char const* text) { return { error_kind::Unsupported { text } }; }
    static Error git(GitFailure failure) { return { error_kind::Git { std::move(failure) } }; }
    static Error backend(std::string text) { return { error_kind::Backend { std::move(text) } }; }

    bool is_cancelled() const { return std::holds_alternative<error_kind::Cancelled>(kind); }
    bool is_not_a_repository() const { return std::holds_alternative<error_kind::NotARepository>(kind); }
    /// The failure record when this is a git error.
    GitFailure const* git_failure() const;

    /// The user text.
    std::string display_text() const;
    /// Diagnostic form for traces and logs.
    std::string debug_text() const;
    bool operator==(Error const&) const = default;
};

template<typename T>
using Result = std::expected<T, Error>;

}

// Propagates the error of an expected; yields its value otherwise.
#define TRY(expr)                                                          \
    ({                                                                     \
        auto _try_result = (expr);                                         \
        if (!_try_result) [[unlikely]]                                     \
            return std::unexpected(std::move(_try_result).error());        \
        std::move(_try_result).value();                                    \
    })

// For calls that cannot fail; aborts with the error's text if one does.
#define MUST(expr)                                                         \
    ({                                                                     \
        auto _must_result = (expr);                                        \
        if (!_must_result) [[unlikely]]                                    \
            ::foundation::detail::must_failed(#expr, _must_result.error()); \
        std::move(_must_result).value();                                  \
    })

namespace foundation::detail {
[[noreturn]] void must_failed(char const* expression, Error const& error);
}
