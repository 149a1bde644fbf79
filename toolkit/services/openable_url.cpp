#include "toolkit/services/openable_url.h"

#include "foundation/util/hex.h"
#include "foundation/util/text_utils.h"

#include <fmt/format.h>

#include <cctype>
#include <system_error>

namespace toolkit {

namespace {

bool is_scheme(std::string_view scheme)
{
    if (scheme.empty() || !std::isalpha(static_cast<unsigned char>(scheme.front())))
        return false;
    for (char c : scheme) {
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.')
            return false;
    }
    return true;
}

UiError error(char const* text) { return UiError { text }; }

}

std::string path_to_file_uri(std::filesystem::path const& path)
{
    std::string uri = "file://";
    for (unsigned char c : path.native()) {
        if (std::isalnum(c) || c == '/' || c == '-' || c == '.' || c == '_' || c == '~')
            uri += char(c);
        else
            uri += fmt::format("%{:02X}", c);
    }
    return uri;
}

std::optional<std::filesystem::path> file_uri_to_path(std::string_view uri)
{
    constexpr std::string_view prefix = "file://";
    if (uri.size() < prefix.size() || foundation::text_utils::ascii_lowercase(uri.substr(0, prefix.size())) != prefix)
        return std::nullopt;
    auto rest = uri.substr(prefix.size());
    auto slash = rest.find('/');
    if (slash == std::string_view::npos)
        return std::nullopt;
    auto host = foundation::text_utils::ascii_lowercase(rest.substr(0, slash));
    if (!host.empty() && host != "localhost")
        return std::nullopt;
    // A query or fragment is not part of the path; choosers encode "?" and "#" in names.
    auto encoded = rest.substr(slash);
    encoded = encoded.substr(0, encoded.find_first_of("?#"));

    std::string bytes;
    bytes.reserve(encoded.size());
    for (size_t i = 0; i < encoded.size(); ++i) {
        if (encoded[i] != '%') {
            bytes += encoded[i];
            continue;
        }
        auto byte = foundation::hex::decode(encoded.substr(i + 1, 2));
        if (!byte || byte->size() != 1 || byte->front() == '\0')
            return std::nullopt;
        bytes += *byte;
        i += 2;
    }
    return std::filesystem::path(std::move(bytes));
}

UiResult<OpenableUrl> check_openable_url(std::string_view text)
{
    auto trimmed = foundation::text_utils::trim_ascii_whitespace(text);
    if (trimmed.empty())
        return std::unexpected(error("URL is empty"));
    auto colon = trimmed.find(':');
    if (colon == std::string_view::npos)
        return std::unexpected(error("URL is missing a scheme"));
    auto scheme_text = trimmed.substr(0, colon);
    if (!is_scheme(scheme_text))
        return std::unexpected(error("URL scheme is not allowed"));
    auto scheme = foundation::text_utils::ascii_lowercase(scheme_text);
    auto body = trimmed.substr(colon + 1);

    OpenableUrl url { std::string(trimmed), UrlKind::Web, {} };
    if (scheme == "http" || scheme == "https") {
        if (body.size() < 3 || !body.starts_with("//"))
            return std::unexpected(error("URL scheme is not allowed"));
        return url;
    }
    if (scheme == "mailto") {
        if (body.empty())
            return std::unexpected(error("URL scheme is not allowed"));
        url.kind = UrlKind::Mail;
        return url;
    }
    if (scheme == "file") {
        auto path = file_uri_to_path(trimmed);
        std::error_code ec;
        if (!path || !std::filesystem::is_directory(*path, ec))
            return std::unexpected(error("URL is not a local folder"));
        url.kind = UrlKind::LocalFolder;
        url.folder = std::move(*path);
        return url;
    }
    return std::unexpected(error("URL scheme is not allowed"));
}

}
