#include "foundation/util/file_io.h"

#include "foundation/process/unique_fd.h"
#include "foundation/util/write_all.h"

#include <fmt/format.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace foundation::file_io {

namespace {

std::error_code last_error() { return { errno, std::generic_category() }; }

// Reads to the end of the file; more than `max_bytes` fails with `file_too_large`.
std::expected<std::string, std::error_code> read_to_end(int fd, size_t max_bytes)
{
    std::string bytes;
    char buffer[65536];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n == 0)
            return bytes;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return std::unexpected(last_error());
        }
        if (bytes.size() + static_cast<size_t>(n) > max_bytes)
            return std::unexpected(std::make_error_code(std::errc::file_too_large));
        bytes.append(buffer, static_cast<size_t>(n));
    }
}

}

std::expected<std::string, std::error_code> read_whole_file(std::filesystem::path const& path)
{
    process::UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0)
        return std::unexpected(last_error());
    return read_to_end(fd.get(), SIZE_MAX);
}

std::expected<std::string, std::error_code> read_regular_file(std::filesystem::path const& path, size_t max_bytes)
{
    process::UniqueFd fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (fd.get() < 0)
        return std::unexpected(last_error());
    struct stat info { };
    if (::fstat(fd.get(), &info) != 0)
        return std::unexpected(last_error());
    if (!S_ISREG(info.st_mode))
        return std::unexpected(std::make_error_code(std::errc::invalid_argument));
    if (static_cast<uint64_t>(info.st_size) > max_bytes)
        return std::unexpected(std::make_error_code(std::errc::file_too_large));
    // The file may still grow while it is read.
    return read_to_end(fd.get(), max_bytes);
}

std::expected<void, std::error_code> replace_file(std::filesystem::path const& path, std::string_view bytes)
{
    std::filesystem::path target = path;
    struct stat own { };
    if (::lstat(path.c_str(), &own) == 0 && S_ISLNK(own.st_mode)) {
        std::error_code ec;
        target = std::filesystem::canonical(path, ec);
        if (ec)
            return std::unexpected(ec);
    }
    struct stat existing { };
    bool exists = ::stat(target.c_str(), &existing) == 0;

    static std::atomic<unsigned> counter { 0 };
    auto directory = target.parent_path();
    std::filesystem::path temporary;
    int fd = -1;
    while (fd < 0) {
        temporary = directory / fmt::format(".{}.tmp-{}-{}", target.filename().native(), ::getpid(), counter++);
        // A new file gets the default mode under the umask, like the file it replaces would.
        fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST)
            return std::unexpected(last_error());
    }
    auto fail = [&](std::error_code error) -> std::expected<void, std::error_code> {
        if (fd >= 0)
            ::close(fd);
        ::unlink(temporary.c_str());
        return std::unexpected(error);
    };
    if (exists && ::fchmod(fd, existing.st_mode & 07777) != 0)
        return fail(last_error());
    if (int code = foundation::write_all(fd, bytes))
        return fail(std::error_code(code, std::generic_category()));
    int closed = ::close(fd);
    fd = -1;
    if (closed != 0)
        return fail(last_error());
    if (::rename(temporary.c_str(), target.c_str()) != 0)
        return fail(last_error());
    return {};
}

std::expected<void, std::error_code> write_whole_file(std::filesystem::path const& path, std::string_view bytes)
{
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0)
        return std::unexpected(last_error());
    if (int code = foundation::write_all(fd, bytes)) {
        ::close(fd);
        return std::unexpected(std::error_code(code, std::generic_category()));
    }
    if (::close(fd) != 0)
        return std::unexpected(last_error());
    return {};
}

}
