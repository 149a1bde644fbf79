#include "app/credential/git_credential_mode.h"

#include "foundation/util/text_utils.h"

#include <cerrno>
#include <cstdio>
#include <unistd.h>

namespace app::git_credential_mode {

namespace {

bool equals_ignoring_ascii_case(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i]))
            return false;
    }
    return true;
}

}

std::optional<std::string> read_request(int fd)
{
    std::string bytes;
    size_t line_start = 0;
    char buffer[4096];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n == 0)
            return bytes;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return std::nullopt;
        }
        for (ssize_t i = 0; i < n; ++i) {
            bytes += buffer[i];
            if (buffer[i] == '\n')
                line_start = bytes.size();
            // A request is a few short lines; an endless one gets no answer.
            if (bytes.size() - line_start > MAX_REQUEST_LINE_BYTES || bytes.size() > MAX_REQUEST_BYTES)
                return std::nullopt;
        }
    }
}

std::string answer(uint64_t profile, std::string_view operation, std::optional<std::string> const& request,
    TokenLookup const& lookup)
{
    if (operation != "get" || !request)
        return {};
    auto const& text = *request;
    if (!foundation::text_utils::is_utf8(text))
        return {};
    std::optional<std::string> protocol, host, username;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        std::string_view line(text.data() + start, (end == std::string::npos ? text.size() : end) - start);
        start = end == std::string::npos ? text.size() : end + 1;
        if (end != std::string::npos && line.ends_with('\r'))
            line.remove_suffix(1);
        auto eq = line.find('=');
        if (eq == std::string_view::npos)
            continue;
        auto name = line.substr(0, eq);
        auto value = std::string(line.substr(eq + 1));
        if (name == "protocol")
            protocol = value;
        else if (name == "host")
            host = value;
        else if (name == "username")
            username = value;
    }
    if (protocol != "https" || !host || !equals_ignoring_ascii_case(*host, GITHUB_HOST))
        return {};
    auto token = lookup(profile);
    if (!token || token->empty())
        return {};
    auto user = username && !username->empty() ? *username : std::string("x-access-token");
    return "username=" + user + "\npassword=" + *token + "\n";
}

void run_with(uint64_t profile, std::string const& operation, TokenLookup const& lookup)
{
    std::optional<std::string> request;
    if (operation == "get") {
        request = read_request(0);
        if (!request)
            return;
    }
    auto text = answer(profile, operation, request, lookup);
    if (!text.empty())
        std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
}

void run(uint64_t profile, std::string const& operation)
{
    run_with(profile, operation, github_token::stored_access_token);
}

}

namespace app::github_token {

std::optional<std::string> stored_access_token(uint64_t profile)
{
    // FIXME: read the profile's GitHub grant from the desktop keyring once the
    // hosting-account token store exists; until then no profile has a token.
    (void)profile;
    return std::nullopt;
}

}
