#pragma once

// Which links the application hands to the desktop. Only the kinds a Git
// client has reason to open pass: web pages, mail addresses and local
// folders; every other scheme is refused before any opener runs.

#include "toolkit/app/entity.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace toolkit {

enum class UrlKind {
    Web,
    Mail,
    LocalFolder,
};

/// A link that may be opened, trimmed, with the folder a "file" link names.
struct OpenableUrl {
    std::string text;
    UrlKind kind = UrlKind::Web;
    std::filesystem::path folder;

    friend bool operator==(OpenableUrl const&, OpenableUrl const&) = default;
};

/// Accepts http and https links with an authority, mailto links with an
/// address, and file links to an existing local folder; fails with "URL is
/// empty", "URL is missing a scheme", "URL scheme is not allowed" or "URL is
/// not a local folder".
UiResult<OpenableUrl> check_openable_url(std::string_view text);

/// The local path of a "file://" URI whose host is empty or "localhost",
/// percent-decoded byte for byte (the path need not be UTF-8); none for any
/// other URI.
std::optional<std::filesystem::path> file_uri_to_path(std::string_view uri);

/// The "file://" URI of an absolute local path, every byte outside the
/// unreserved characters and "/" percent-encoded.
std::string path_to_file_uri(std::filesystem::path const& path);

}
