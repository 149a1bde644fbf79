#include "foundation/error/error.h"

#include "foundation/util/debug_text.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fmt/format.h>

namespace foundation {

namespace {

struct IoKindText {
    std::string_view name;
    std::string_view description;
};

constexpr IoKindText io_kind_texts[] = {
    { "NotFound", "entity not found" },
    { "PermissionDenied", "permission denied" },
    { "ConnectionRefused", "connection refused" },
    { "ConnectionReset", "connection reset" },
    { "HostUnreachable", "host unreachable" },
    { "NetworkUnreachable", "network unreachable" },
    { "ConnectionAborted", "connection aborted" },
    { "NotConnected", "not connected" },
    { "AddrInUse", "address in use" },
    { "AddrNotAvailable", "address not available" },
    { "NetworkDown", "network down" },
    { "BrokenPipe", "broken pipe" },
    { "AlreadyExists", "entity already exists" },
    { "WouldBlock", "operation would block" },
    { "NotADirectory", "not a directory" },
    { "IsADirectory", "is a directory" },
    { "DirectoryNotEmpty", "directory not empty" },
    { "ReadOnlyFilesystem", "read-only filesystem or storage medium" },
    { "FilesystemLoop", "filesystem loop or indirection limit (e.g. symlink loop)" },
    { "StaleNetworkFileHandle", "stale network file handle" },
    { "InvalidInput", "invalid input parameter" },
    { "InvalidData", "invalid data" },
    { "TimedOut", "timed out" },
    { "WriteZero", "write zero" },
    { "StorageFull", "no storage space" },
    { "NotSeekable", "seek on unseekable file" },
    { "QuotaExceeded", "quota exceeded" },
    { "FileTooLarge", "file too large" },
    { "ResourceBusy", "resource busy" },
    { "ExecutableFileBusy", "executable file busy" },
    { "Deadlock", "deadlock" },
    { "CrossesDevices", "cross-device link or rename" },
    { "TooManyLinks", "too many links" },
    { "InvalidFilename", "invalid filename" },
    { "ArgumentListTooLong", "argument list too long" },
    { "Interrupted", "operation interrupted" },
    { "Unsupported", "unsupported" },
    { "UnexpectedEof", "unexpected end of file" },
    { "OutOfMemory", "out of memory" },
    { "InProgress", "in progress" },
    { "TooManyOpenFiles", "too many open files" },
    { "Other", "other error" },
    { "Uncategorized", "uncategorized error" },
};

static_assert(std::size(io_kind_texts) == static_cast<size_t>(IoErrorKind::Uncategorized) + 1);

std::string bytes_debug_list(std::string const& bytes)
{
    std::string out = "[";
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (i)
            out += ", ";
        out += fmt::to_string(static_cast<unsigned>(static_cast<unsigned char>(bytes[i])));
    }
    out += "]";
    return out;
}

}

std::string_view io_error_description(IoErrorKind kind)
{
    return io_kind_texts[static_cast<size_t>(kind)].description;
}

std::string_view io_error_kind_name(IoErrorKind kind)
{
    return io_kind_texts[static_cast<size_t>(kind)].name;
}

IoErrorKind io_error_kind_from_errno(int code)
{
    switch (code) {
    case ENOENT: return IoErrorKind::NotFound;
    case EPERM:
    case EACCES: return IoErrorKind::PermissionDenied;
    case ECONNREFUSED: return IoErrorKind::ConnectionRefused;
    case ECONNRESET: return IoErrorKind::ConnectionReset;
    case EHOSTUNREACH: return IoErrorKind::HostUnreachable;
    case ENETUNREACH: return IoErrorKind::NetworkUnreachable;
    case ECONNABORTED: return IoErrorKind::ConnectionAborted;
    case ENOTCONN: return IoErrorKind::NotConnected;
    case EADDRINUSE: return IoErrorKind::AddrInUse;
    case EADDRNOTAVAIL: return IoErrorKind::AddrNotAvailable;
    case ENETDOWN: return IoErrorKind::NetworkDown;
    case EPIPE: return IoErrorKind::BrokenPipe;
    case EEXIST: return IoErrorKind::AlreadyExists;
    case EAGAIN: return IoErrorKind::WouldBlock;
    case ENOTDIR: return IoErrorKind::NotADirectory;
    case EISDIR: return IoErrorKind::IsADirectory;
    case ENOTEMPTY: return IoErrorKind::DirectoryNotEmpty;
    case EROFS: return IoErrorKind::ReadOnlyFilesystem;
    case ELOOP: return IoErrorKind::FilesystemLoop;
    case ESTALE: return IoErrorKind::StaleNetworkFileHandle;
    case EINVAL: return IoErrorKind::InvalidInput;
    case ETIMEDOUT: return IoErrorKind::TimedOut;
    case ENOSPC: return IoErrorKind::StorageFull;
    case ESPIPE: return IoErrorKind::NotSeekable;
    case EDQUOT: return IoErrorKind::QuotaExceeded;
    case EFBIG: return IoErrorKind::FileTooLarge;
    case EBUSY: return IoErrorKind::ResourceBusy;
    case ETXTBSY: return IoErrorKind::ExecutableFileBusy;
    case EDEADLK: return IoErrorKind::Deadlock;
    case EXDEV: return IoErrorKind::CrossesDevices;
    case EMLINK: return IoErrorKind::TooManyLinks;
    case ENAMETOOLONG: return IoErrorKind::InvalidFilename;
    case E2BIG: return IoErrorKind::ArgumentListTooLong;
    case EINTR: return IoErrorKind::Interrupted;
    case ENOSYS: return IoErrorKind::Unsupported;
    case ENOMEM: return IoErrorKind::OutOfMemory;
    case EINPROGRESS: return IoErrorKind::InProgress;
    case EMFILE:
    case ENFILE: return IoErrorKind::TooManyOpenFiles;
    default: return IoErrorKind::Uncategorized;
    }
}

std::string_view git_failure_id_name(GitFailureId id)
{
    switch (id) {
    case GitFailureId::CommandFailed: return "CommandFailed";
    case GitFailureId::Timeout: return "Timeout";
    case GitFailureId::StashApplyConflict: return "StashApplyConflict";
    case GitFailureId::UntrackedRestoreConflict: return "UntrackedRestoreConflict";
    case GitFailureId::WorktreeWouldBeOverwritten: return "WorktreeWouldBeOverwritten";
    }
    return "CommandFailed";
}

std::string GitFailure::display_text() const
{
    bool timed_out = id == GitFailureId::Timeout;
    if (!detail)
        return fmt::format("{} {}", command, timed_out ? "timed out" : "failed");
    if (timed_out)
        return fmt::format("{} timed out {}", command, *detail);
    return fmt::format("{} failed: {}", command, *detail);
}

std::string GitFailure::debug_text() const
{
    return fmt::format("GitFailure {{ command: {}, id: {}, exit_code: {}, stdout: {}, stderr: {}, detail: {} }}",
        debug::quoted(command), git_failure_id_name(id),
        exit_code ? fmt::format("Some({})", *exit_code) : std::string("None"),
        bytes_debug_list(stdout_bytes), bytes_debug_list(stderr_bytes),
        detail ? fmt::format("Some({})", debug::quoted(*detail)) : std::string("None"));
}

Error Error::io_from(std::error_code const& code)
{
    if (code.category() == std::generic_category() || code.category() == std::system_category())
        return io_from_errno(code.value());
    return io(IoErrorKind::Other);
}

GitFailure const* Error::git_failure() const
{
    if (auto const* git = std::get_if<error_kind::Git>(&kind))
        return &git->failure;
    return nullptr;
}

std::string Error::display_text() const
{
    struct Visitor {
        std::string operator()(error_kind::Io const& io) const
        {
            return fmt::format("I/O error: {}", io_error_description(io.kind));
        }
        std::string operator()(error_kind::NotARepository const&) const { return "Not a repository"; }
        std::string operator()(error_kind::Cancelled const&) const { return "Cancelled"; }
        std::string operator()(error_kind::Unsupported const& u) const { return fmt::format("Unsupported: {}", u.text); }
        std::string operator()(error_kind::Git const& git) const { return git.failure.display_text(); }
        std::string operator()(error_kind::Backend const& backend) const { return backend.text; }
    };
    return std::visit(Visitor {}, kind);
}

std::string Error::debug_text() const
{
    struct Visitor {
        std::string operator()(error_kind::Io const& io) const
        {
            return fmt::format("Io({})", io_error_kind_name(io.kind));
        }
        std::string operator()(error_kind::NotARepository const&) const { return "NotARepository"; }
        std::string operator()(error_kind::Cancelled const&) const { return "Cancelled"; }
        std::string operator()(error_kind::Unsupported const& u) const { return fmt::format("Unsupported({})", debug::quoted(u.text)); }
        std::string operator()(error_kind::Git const& git) const { return fmt::format("Git({})", git.failure.debug_text()); }
        std::string operator()(error_kind::Backend const& backend) const { return fmt::format("Backend({})", debug::quoted(backend.text)); }
    };
    return fmt::format("Error {{ kind: {} }}", std::visit(Visitor {}, kind));
}

namespace detail {
void must_failed(char const* expression, Error const& error)
{
    std::fprintf(stderr, "MUST(%s) failed: %s\n", expression, error.display_text().c_str());
    std::abort();
}
}

}
