#pragma once

// Reference-counted immutable values: copying one shares its contents, so a
// page of thousands of commits copies no text. They compare by content.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace foundation {

/// An immutable UTF-8 text shared by reference counting.
class SharedString {
public:
    SharedString() = default;
    SharedString(std::string text)
        : m_text(std::make_shared<std::string const>(std::move(text)))
    {
    }
    SharedString(std::string_view text)
        : SharedString(std::string(text))
    {
    }
    SharedString(char const* text)
        : SharedString(std::string(text))
    {
    }

    std::string_view view() const { return m_text ? std::string_view(*m_text) : std::string_view(); }
    std::string const& str() const;
    operator std::string_view() const { return view(); }
    bool empty() const { return view().empty(); }
    size_t size() const { return view().size(); }

    /// True when both share one buffer (then they are equal without comparing bytes).
    bool same_buffer(SharedString const& other) const { return m_text == other.m_text; }

    friend bool operator==(SharedString const& a, SharedString const& b)
    {
        return a.m_text == b.m_text || a.view() == b.view();
    }
    friend bool operator==(SharedString const& a, std::string_view b) { return a.view() == b; }
    friend auto operator<=>(SharedString const& a, SharedString const& b) { return a.view() <=> b.view(); }

private:
    std::shared_ptr<std::string const> m_text;
};

/// An immutable byte buffer shared by reference counting (content need not be UTF-8).
using SharedBytes = std::shared_ptr<std::string const>;

/// An immutable file-system path shared by reference counting.
class SharedPath {
public:
    SharedPath() = default;
    SharedPath(std::filesystem::path path)
        : m_path(std::make_shared<std::filesystem::path const>(std::move(path)))
    {
    }

    std::filesystem::path const& path() const;
    operator std::filesystem::path const&() const { return path(); }

    friend bool operator==(SharedPath const& a, SharedPath const& b);

private:
    std::shared_ptr<std::filesystem::path const> m_path;
};

}

template<>
struct std::hash<foundation::SharedString> {
    size_t operator()(foundation::SharedString const& s) const noexcept { return std::hash<std::string_view> {}(s.view()); }
};
