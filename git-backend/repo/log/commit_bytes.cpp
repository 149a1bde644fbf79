#include "git-backend/repo/log/commit_bytes.h"

namespace git_backend::repo::log {

namespace {

std::string_view trim_signature_part(std::string_view text)
{
    // libgit2 trims only blanks around names
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

// "Name <mail> 1700000000 +0100": the part after '>' must be a time.
bool split_identity(std::string_view line, std::string_view& name, std::optional<int64_t>& time)
{
    size_t open = line.find('<');
    size_t close = line.rfind('>');
    if (open == std::string_view::npos || close == std::string_view::npos || close < open)
        return false;
    name = trim_signature_part(line.substr(0, open));
    std::string_view rest = line.substr(close + 1);
    for (char c : rest) {
        if (!((c >= '0' && c <= '9') || c == ' ' || c == '\t' || c == '+' || c == '-'))
            return false;
    }
    while (!rest.empty() && rest.front() == ' ')
        rest.remove_prefix(1);
    int64_t value = 0;
    bool any = false;
    bool negative = false;
    size_t i = 0;
    if (i < rest.size() && rest[i] == '-') {
        negative = true;
        ++i;
    }
    for (; i < rest.size() && rest[i] >= '0' && rest[i] <= '9'; ++i) {
        value = value * 10 + (rest[i] - '0');
        any = true;
    }
    if (any)
        time = negative ? -value : value;
    return true;
}

}

bool parse_commit_bytes(std::string_view raw, ParsedCommit& out, bool first_parent_only)
{
    out.parents.clear();
    out.committer_time.reset();
    out.author_name.reset();
    out.message = {};
    size_t pos = 0;
    bool saw_tree = false;
    while (pos < raw.size()) {
        size_t end = raw.find('\n', pos);
        if (end == std::string_view::npos)
            end = raw.size();
        std::string_view line = raw.substr(pos, end - pos);
        pos = end + 1;
        if (line.empty()) {
            out.message = pos <= raw.size() ? raw.substr(pos) : std::string_view();
            return saw_tree;
        }
        if (line.starts_with("tree ")) {
            saw_tree = true;
        } else if (line.starts_with("parent ")) {
            if (first_parent_only && !out.parents.empty())
                continue;
            auto id = libgit::oid_from_hex(line.substr(7));
            if (!id)
                return false;
            out.parents.push_back(*id);
        } else if (line.starts_with("author ")) {
            std::string_view name;
            std::optional<int64_t> unused;
            if (split_identity(line.substr(7), name, unused))
                out.author_name = name;
        } else if (line.starts_with("committer ")) {
            std::string_view name;
            split_identity(line.substr(10), name, out.committer_time);
        }
        // Other headers (encoding, gpgsig and its continuation lines) are skipped.
    }
    return saw_tree;
}

std::string_view summary_of(std::string_view message)
{
    size_t end = message.find('\n');
    if (end == std::string_view::npos)
        return message;
    std::string_view line = message.substr(0, end);
    if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    return line;
}

CommitHeadline::CommitHeadline(ParsedCommit const& parsed)
{
    std::string_view summary = summary_of(parsed.message);
    std::string_view name = parsed.author_name.value_or(std::string_view());
    m_packed.reserve(2 + name.size() + summary.size());
    m_packed.push_back(parsed.author_name ? 'A' : 'N');
    m_packed.append(name);
    m_packed.push_back('\0');
    m_packed.append(summary);
}

std::optional<std::string_view> CommitHeadline::author_name() const
{
    if (m_packed.empty() || m_packed[0] != 'A')
        return std::nullopt;
    return std::string_view(m_packed).substr(1, m_packed.find('\0') - 1);
}

std::string_view CommitHeadline::summary() const
{
    return std::string_view(m_packed).substr(m_packed.find('\0') + 1);
}

}
