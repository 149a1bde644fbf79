#pragma once

// Which texts may be opened as links (in commit messages, in the browser).

#include <string_view>

namespace widget_kit::url_policy {

/// A scheme of letters, digits, "+", "-" and "."; never javascript, data,
/// vbscript or file; "mailto:" with an address, or "scheme://" with more.
bool is_supported_link_url(std::string_view url);

}
