#include "test-support/temp_dir.h"

#include <cstdlib>
#include <stdexcept>
#include <string>
#include <system_error>

namespace test_support {

TempDir::TempDir(char const* prefix)
{
    auto base = std::filesystem::temp_directory_path();
    std::string templ = (base / (std::string(prefix) + "XXXXXX")).string();
    if (!mkdtemp(templ.data()))
        throw std::runtime_error("mkdtemp failed for " + templ);
    // Canonical, so tests can compare with paths git reports.
    m_path = std::filesystem::canonical(templ);
}

TempDir::TempDir(TempDir&& other) noexcept
    : m_path(std::move(other.m_path))
{
    other.m_path.clear();
}

TempDir::~TempDir()
{
    if (m_path.empty())
        return;
    std::error_code ignored;
    // Git makes pack files read-only; make everything writable before removal.
    for (auto it = std::filesystem::recursive_directory_iterator(m_path, ignored);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ignored)) {
        if (!it->is_symlink(ignored))
            std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                std::filesystem::perm_options::add, ignored);
    }
    std::filesystem::remove_all(m_path, ignored);
}

}
