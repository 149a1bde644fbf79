#pragma once

#include "foundation/error/error.h"

#include <filesystem>
#include <string_view>

namespace git_backend::repo::patch {

/// Whether a patch file is a plain diff (it starts with "diff --git "), not a mail series.
bool is_plain_diff(std::filesystem::path const& file);

/// Writes bytes to a file, creating or truncating it.
foundation::Result<void> write_file(std::filesystem::path const& path, std::string_view bytes);

/// A private temporary file holding the text; removed when the holder goes.
class TempPatchFile {
public:
    static foundation::Result<TempPatchFile> create(std::string_view text);
    TempPatchFile(TempPatchFile&& other) noexcept;
    TempPatchFile& operator=(TempPatchFile&&) = delete;
    TempPatchFile(TempPatchFile const&) = delete;
    ~TempPatchFile();
    std::filesystem::path const& path() const { return m_path; }

private:
    explicit TempPatchFile(std::filesystem::path path)
        : m_path(std::move(path))
    {
    }
    std::filesystem::path m_path;
};

}
