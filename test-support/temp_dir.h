#pragma once

#include <filesystem>

namespace test_support {

/// A private (0700) temporary folder, removed with everything in it on destruction.
class TempDir {
public:
    explicit TempDir(char const* prefix = "quillmere-test-");
    ~TempDir();
    TempDir(TempDir&& other) noexcept;
    TempDir& operator=(TempDir&&) = delete;
    TempDir(TempDir const&) = delete;

    std::filesystem::path const& path() const { return m_path; }
    std::filesystem::path operator/(std::filesystem::path const& child) const { return m_path / child; }

private:
    std::filesystem::path m_path;
};

}
