#pragma once

#include "foundation/util/shared_string.h"

#include <algorithm>
#include <fmt/core.h>
#include <iosfwd>
#include <string>
#include <string_view>

namespace foundation {

/// The full hexadecimal name of one commit object, shared by reference counting.
/// No validation: ids come from the Git library or git's output, and user text
/// is checked before it reaches a git command.
class CommitId {
public:
    CommitId() = default;
    explicit CommitId(SharedString hex)
        : m_hex(std::move(hex))
    {
    }
    explicit CommitId(std::string hex)
        : m_hex(std::move(hex))
    {
    }
    explicit CommitId(std::string_view hex)
        : m_hex(hex)
    {
    }
    explicit CommitId(char const* hex)
        : m_hex(hex)
    {
    }

    std::string_view as_str() const { return m_hex.view(); }
    SharedString const& shared_text() const { return m_hex; }
    std::string to_string() const { return std::string(m_hex.view()); }

    /// Diagnostic form: CommitId("<hex>").
    std::string debug_text() const;

    friend bool operator==(CommitId const&, CommitId const&) = default;
    friend auto operator<=>(CommitId const& a, CommitId const& b) { return a.m_hex <=> b.m_hex; }

private:
    SharedString m_hex;
};

/// Writes the hexadecimal name exactly, whatever width or fill the stream has.
std::ostream& operator<<(std::ostream& out, CommitId const& id);

}

template<>
struct std::hash<foundation::CommitId> {
    size_t operator()(foundation::CommitId const& id) const noexcept { return std::hash<std::string_view> {}(id.as_str()); }
};

/// Formats the hexadecimal name exactly; width, fill and alignment are ignored.
template<>
struct fmt::formatter<foundation::CommitId> {
    constexpr auto parse(fmt::format_parse_context& ctx)
    {
        auto it = ctx.begin();
        while (it != ctx.end() && *it != '}')
            ++it;
        return it;
    }
    template<typename Context>
    auto format(foundation::CommitId const& id, Context& ctx) const
    {
        auto view = id.as_str();
        return std::copy(view.begin(), view.end(), ctx.out());
    }
};
