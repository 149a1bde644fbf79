#include "git-backend/repo/patch.h"

#include "foundation/util/file_io.h"

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <unistd.h>

namespace git_backend::repo::patch {

bool is_plain_diff(std::filesystem::path const& file)
{
    std::ifstream in(file, std::ios::binary);
    char head[11];
    if (!in.read(head, sizeof head))
        return false;
    return std::string_view(head, sizeof head) == "diff --git ";
}

foundation::Result<void> write_file(std::filesystem::path const& path, std::string_view bytes)
{
    if (auto written = foundation::file_io::write_whole_file(path, bytes); !written)
        return std::unexpected(foundation::Error::io_from_errno(written.error().value()));
    return {};
}

foundation::Result<TempPatchFile> TempPatchFile::create(std::string_view text)
{
    std::error_code ec;
    std::filesystem::path dir = std::filesystem::temp_directory_path(ec);
    if (ec)
        return std::unexpected(foundation::Error::io_from(ec));
    std::string name = (dir / ".tmpXXXXXX").string();
    // mkstemp makes the file exclusively, readable by us alone.
    int fd = ::mkstemp(name.data());
    if (fd < 0)
        return std::unexpected(foundation::Error::io_from_errno(errno));
    ::close(fd);
    TempPatchFile file { std::filesystem::path(name) };
    TRY(write_file(file.path(), text));
    return file;
}

TempPatchFile::TempPatchFile(TempPatchFile&& other) noexcept
    : m_path(std::move(other.m_path))
{
    other.m_path.clear();
}

TempPatchFile::~TempPatchFile()
{
    if (!m_path.empty()) {
        std::error_code ignored;
        std::filesystem::remove(m_path, ignored);
    }
}

}
