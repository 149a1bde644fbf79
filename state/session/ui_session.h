#pragma once

// The session as the rest of the program reads it (`UiSession`), the patch
// of UI settings a change writes back (`UiSettings`), and the decoders of the
// session file's tab groups.

#include "foundation/error/error.h"
#include "state/model/settings.h"
#include "state/session/external_editor.h"
#include "state/session/parse.h"
#include "state/session/load.h"
#include "state/session/session_keys.h"
#include "state/tab_group/tab_group.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace state {

// The settings enumerations (state/model/settings.h) are in the order of their stored spellings.
using session::HistoryModeSetting;

// The optional sizes, texts, switches and choices, declared alike in the
// session and in the patch.
#define QUILLMERE_DECLARE_SIZE(name) std::optional<uint32_t> name;
#define QUILLMERE_DECLARE_TEXT(name) std::optional<std::string> name;
#define QUILLMERE_DECLARE_SWITCH(name) std::optional<bool> name;
#define QUILLMERE_DECLARE_CHOICE(name, type) std::optional<type> name;
#define QUILLMERE_SESSION_SCALAR_FIELDS                                                                          \
    QUILLMERE_SESSION_SIZES(QUILLMERE_DECLARE_SIZE)                                                               \
    QUILLMERE_SESSION_TEXTS(QUILLMERE_DECLARE_TEXT)                                                               \
    QUILLMERE_SESSION_SWITCHES(QUILLMERE_DECLARE_SWITCH)                                                          \
    QUILLMERE_SESSION_CHOICES(QUILLMERE_DECLARE_CHOICE)

struct UiSession {
    std::vector<std::filesystem::path> open_repos;
    std::optional<std::filesystem::path> active_repo;
    std::vector<std::filesystem::path> recent_repos;
    std::vector<std::filesystem::path> pinned_repos;
    std::vector<tab_group::TabGroup> tab_groups;
    tab_group::Memberships repo_tab_group;
    std::set<std::string> repo_picker_collapsed_sections;
    parse::PathKeyedStringSets repo_sidebar_collapsed_items;
    parse::PathKeyedStringSets repo_sidebar_pinned_branches;
    std::optional<std::filesystem::path> git_executable_path;
    std::optional<ExternalCodeEditorSetting> external_code_editor;
    std::optional<std::vector<std::string>> terminal_external_args;
    std::optional<std::vector<std::string>> tutorial_watched;
    QUILLMERE_SESSION_SCALAR_FIELDS
};

/// A patch of UI settings: absent members leave the stored value alone.
struct UiSettings {
    QUILLMERE_SESSION_SCALAR_FIELDS
    std::optional<std::vector<std::string>> tutorial_watched;
    std::optional<std::set<std::string>> repo_picker_collapsed_sections;
    std::optional<parse::PathKeyedStringSets> repo_sidebar_collapsed_items;
    std::optional<parse::PathKeyedStringSets> repo_sidebar_pinned_branches;
    std::optional<std::vector<tab_group::TabGroup>> tab_groups;
    std::optional<tab_group::Memberships> repo_tab_group;
    /// Outer absent: unchanged; inner absent: cleared.
    std::optional<std::optional<std::filesystem::path>> git_executable_path;
    std::optional<std::vector<std::string>> terminal_external_args;
    std::optional<std::optional<ExternalCodeEditorSetting>> external_code_editor;
};

namespace session {
/// The session file read into a `UiSession`; never fails.
UiSession load();
UiSession load_from_path(std::filesystem::path const& path);
}

namespace settings {
/// Writes the patch into the default session file; success without a file when persistence is off.
foundation::Result<void> persist_ui_settings(UiSettings patch);
foundation::Result<void> persist_ui_settings_to_path(UiSettings patch, std::filesystem::path const& path);
}

namespace tab_groups {
std::vector<tab_group::TabGroup> parse_tab_groups(std::vector<session::UiSessionTabGroupFile> const& stored);
tab_group::Memberships parse_repo_tab_group(std::map<std::string, uint64_t> const& stored,
    std::vector<tab_group::TabGroup> const& groups);
}

namespace external_editor {
/// The per-repository editor overrides by storage key.
std::map<std::string, ExternalCodeEditorSetting> load_repo_external_code_editors();
}

}
