#include "git-backend/repo/log/reflog.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace git_backend::repo::log::reflog {

namespace {

// libgit2 parses a whole log file before it hands out the newest line, so a
// limited read would cost the length of the log. The file is read backwards
// in blocks instead and reading stops at the limit.
class ReverseLineReader {
public:
    explicit ReverseLineReader(int fd, off_t size)
        : m_fd(fd)
        , m_position(size)
    {
    }
    ~ReverseLineReader() { ::close(m_fd); }
    ReverseLineReader(ReverseLineReader const&) = delete;
    ReverseLineReader& operator=(ReverseLineReader const&) = delete;

    /// The next line towards the start of the file, without its line feed; false at the start.
    /// `error` is set (and false returned) when a read fails.
    bool previous(std::string& line, int& error)
    {
        for (;;) {
            if (auto at = m_pending.rfind('\n'); at != std::string::npos) {
                line.assign(m_pending, at + 1);
                m_pending.resize(at);
                return true;
            }
            if (m_position == 0) {
                if (m_done)
                    return false;
                m_done = true;
                line = std::move(m_pending);
                m_pending.clear();
                return true;
            }
            size_t want = static_cast<size_t>(std::min<off_t>(m_position, block_size));
            std::string block(want, '\0');
            size_t got = 0;
            while (got < want) {
                ssize_t n = ::pread(m_fd, block.data() + got, want - got, m_position - static_cast<off_t>(want) + static_cast<off_t>(got));
                if (n < 0 && errno == EINTR)
                    continue;
                if (n <= 0) {
                    error = n < 0 ? errno : EIO;
                    return false;
                }
                got += static_cast<size_t>(n);
            }
            m_position -= static_cast<off_t>(want);
            m_pending.insert(0, block);
        }
    }

private:
    static constexpr off_t block_size = 16 * 1024;
    int m_fd;
    off_t m_position;
    std::string m_pending; // bytes after m_position not yet handed out
    bool m_done = false;
};

foundation::Error failure(std::string const& name, std::string_view what)
{
    return foundation::Error::backend(std::string(libgit::prefix) + "reflog " + name + ": " + std::string(what));
}

// One line as git writes it: "<old id> <new id> <name> <<email>> <time> <zone>\t<message>".
std::optional<ReflogLine> parse_line(std::string_view text)
{
    constexpr size_t hex = GIT_OID_HEXSZ;
    if (text.size() < 2 * hex + 2 || text[hex] != ' ' || text[2 * hex + 1] != ' ')
        return std::nullopt;
    ReflogLine line;
    if (git_oid_fromstrn(&line.old_id, text.data(), hex) != 0
        || git_oid_fromstrn(&line.new_id, text.data() + hex + 1, hex) != 0)
        return std::nullopt;
    auto rest = text.substr(2 * hex + 2);
    auto tab = rest.find('\t');
    std::string signature(rest.substr(0, tab));
    if (tab != std::string_view::npos)
        line.message = rest.substr(tab + 1);
    git_signature* who = nullptr;
    if (git_signature_from_buffer(&who, signature.c_str()) != 0)
        return std::nullopt;
    line.name = who->name ? who->name : "";
    line.email = who->email ? who->email : "";
    line.time = who->when.time;
    line.offset_minutes = who->when.offset;
    git_signature_free(who);
    return line;
}

std::filesystem::path log_file(git_repository* repo, std::string const& name)
{
    // HEAD's log belongs to the work tree; the other references' logs are shared.
    char const* dir = name == "HEAD" ? git_repository_path(repo) : git_repository_commondir(repo);
    return std::filesystem::path(dir) / "logs" / name;
}

}

foundation::Result<std::vector<ReflogLine>> reflog_lines_rev(git_repository* repo, std::string const& name, std::optional<size_t> limit)
{
    std::vector<ReflogLine> lines;
    auto path = log_file(repo, name);
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT || errno == ENOTDIR)
            return lines;
        return std::unexpected(failure(name, "could not open '" + path.string() + "': " + std::strerror(errno)));
    }
    struct stat info { };
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return std::unexpected(failure(name, "'" + path.string() + "' is not a regular file"));
    }
    ReverseLineReader reader(fd, info.st_size);
    if (limit)
        lines.reserve(std::min<size_t>(*limit, 512));
    std::string text;
    int error = 0;
    while (!limit || lines.size() < *limit) {
        if (!reader.previous(text, error)) {
            if (error)
                return std::unexpected(failure(name, "could not read '" + path.string() + "': " + std::strerror(error)));
            break;
        }
        if (text.empty())
            continue;
        auto line = parse_line(text);
        if (!line)
            return std::unexpected(failure(name, "failed to parse reflog line"));
        lines.push_back(std::move(*line));
    }
    return lines;
}

foundation::Result<std::vector<ReflogLine>> stash_reflog_lines(git_repository* repo, bool limited)
{
    git_reference* raw = nullptr;
    int rc = git_reference_lookup(&raw, repo, "refs/stash");
    if (rc == GIT_ENOTFOUND)
        return std::vector<ReflogLine> {};
    if (rc != 0)
        return std::unexpected(libgit::error("try_find_reference refs/stash: "));
    git_reference_free(raw);
    return reflog_lines_rev(repo, "refs/stash", limited ? std::optional<size_t>(50) : std::nullopt);
}

}
