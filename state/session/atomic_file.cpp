#include "state/session/atomic_file.h"

#include "foundation/util/write_all.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <random>
#include <string>
#include <unistd.h>

namespace state::file {

namespace fs = std::filesystem;

namespace {

std::string random_suffix()
{
    static constexpr char ALPHABET[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    thread_local std::mt19937_64 generator { std::random_device {}() };
    std::string out;
    for (int i = 0; i < 6; ++i)
        out += ALPHABET[generator() % (sizeof ALPHABET - 1)];
    return out;
}

}

foundation::Result<void> write_atomically(fs::path const& path, std::string_view bytes)
{
    auto folder = path.parent_path();
    if (!folder.empty()) {
        std::error_code ec;
        fs::create_directories(folder, ec);
        if (ec)
            return std::unexpected(foundation::Error::io_from(ec));
    }
    fs::path temp;
    int fd = -1;
    for (int attempt = 0; attempt < 65536 && fd < 0; ++attempt) {
        temp = (folder.empty() ? fs::path(".") : folder) / (".tmp" + random_suffix());
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0 && errno != EEXIST)
            return std::unexpected(foundation::Error::io_from_errno(errno));
    }
    if (fd < 0)
        return std::unexpected(foundation::Error::backend("too many temporary files exist at path \""
            + (folder.empty() ? fs::path(".") : folder).string() + "\""));
    auto fail = [&](int code) -> foundation::Result<void> {
        ::close(fd);
        ::unlink(temp.c_str());
        return std::unexpected(foundation::Error::io_from_errno(code));
    };
    if (int code = foundation::write_all(fd, bytes))
        return fail(code);
    if (::close(fd) != 0) {
        int code = errno;
        ::unlink(temp.c_str());
        return std::unexpected(foundation::Error::io_from_errno(code));
    }
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        int code = errno;
        ::unlink(temp.c_str());
        return std::unexpected(foundation::Error::io_from_errno(code));
    }
    return {};
}

void move_aside(fs::path const& path)
{
    auto seconds = std::chrono::duration_cast<std::chrono::seconds>(
        std::chrono::system_clock::now().time_since_epoch()).count();
    auto target = path;
    target += ".unreadable-" + std::to_string(seconds < 0 ? 0 : seconds);
    std::error_code ignored;
    fs::rename(path, target, ignored);
}

}
