#pragma once

// The two initials on a repository's badge (pickers, tabs, the quick-open
// panel, settings): the starts of its first two words, camel case counting.

#include <string>
#include <string_view>

namespace ui::repository_badge {

/// "my-repo" and "MyRepo" give "MR", "repo" gives "RE", "ßeta" gives "SS"; no letter or digit gives "?".
std::string repository_initials(std::string_view name);

}
