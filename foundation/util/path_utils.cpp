#include "foundation/util/path_utils.h"

#include <system_error>

namespace foundation::path_utils {

std::filesystem::path git_dir_for_workdir(std::filesystem::path const& workdir)
{
    auto name = workdir.filename().string();
    if (name.empty() || name == "." || name == "..")
        return workdir;
    auto dot = name.rfind('.');
    if (dot == std::string::npos || dot == 0 || name.substr(dot + 1) != "git")
        return workdir;
    auto joined = workdir / ".git";
    std::error_code error;
    if (std::filesystem::exists(joined, error) && !error)
        return joined;
    return workdir;
}

std::filesystem::path canonicalize_or_original(std::filesystem::path path)
{
    std::error_code error;
    auto canonical = std::filesystem::canonical(path, error);
    if (error)
        return strip_windows_verbatim_prefix(std::move(path));
    return strip_windows_verbatim_prefix(std::move(canonical));
}

namespace {

// Steps through the significant components of a path: empty components (from
// a trailing separator) and "." after the first component are skipped.
class ComponentCursor {
public:
    explicit ComponentCursor(std::filesystem::path const& path)
        : m_it(path.begin())
        , m_end(path.end())
    {
        m_first = true;
        skip();
    }
    bool done() const { return m_it == m_end; }
    std::filesystem::path const& current() const { return *m_it; }
    void advance()
    {
        ++m_it;
        m_first = false;
        skip();
    }

private:
    void skip()
    {
        while (m_it != m_end && (m_it->empty() || (!m_first && *m_it == "."))) {
            ++m_it;
            m_first = false;
        }
    }
    std::filesystem::path::iterator m_it;
    std::filesystem::path::iterator m_end;
    bool m_first = true;
};

}

bool same_components(std::filesystem::path const& a, std::filesystem::path const& b)
{
    ComponentCursor x(a), y(b);
    for (; !x.done() && !y.done(); x.advance(), y.advance()) {
        if (x.current().native() != y.current().native())
            return false;
    }
    return x.done() && y.done();
}

std::strong_ordering compare_components(std::filesystem::path const& a, std::filesystem::path const& b)
{
    ComponentCursor x(a), y(b);
    for (; !x.done() && !y.done(); x.advance(), y.advance()) {
        bool x_root = x.current().has_root_directory();
        bool y_root = y.current().has_root_directory();
        if (x_root != y_root)
            return x_root ? std::strong_ordering::less : std::strong_ordering::greater;
        if (auto order = x.current().native() <=> y.current().native(); order != 0)
            return order;
    }
    return !x.done() ? std::strong_ordering::greater : (!y.done() ? std::strong_ordering::less : std::strong_ordering::equal);
}

std::filesystem::path strip_windows_verbatim_prefix(std::filesystem::path path)
{
    return path;
}

}
