#include "git-backend/repo/mergetool/config.h"

#include "foundation/process/output_text.h"
#include "foundation/util/debug_text.h"
#include "foundation/util/fnv1a.h"
#include "foundation/util/path_utils.h"
#include "foundation/util/text_utils.h"

#include <fmt/format.h>

#include <cstdlib>

namespace git_backend::repo::mergetool::config {

using foundation::Error;
using foundation::Result;

namespace {

// The key as the library names its entries: section and value name lower-cased,
// the subsection (everything between the first and the last dot) kept as written.
std::optional<std::string> entry_name(std::string_view key)
{
    size_t first = key.find('.');
    size_t last = key.rfind('.');
    if (first == std::string_view::npos)
        return std::nullopt;
    std::string_view section = key.substr(0, first);
    std::string_view name = key.substr(last + 1);
    if (!foundation::text_utils::is_utf8(section) || !foundation::text_utils::is_utf8(name))
        return std::nullopt;
    std::string out = foundation::text_utils::ascii_lowercase(section);
    if (first != last)
        out += std::string(key.substr(first, last - first));
    return out + "." + foundation::text_utils::ascii_lowercase(name);
}

bool accepts(ConfigScope scope, git_config_level_t level)
{
    switch (scope) {
    case ConfigScope::Any:
        return true;
    case ConfigScope::Global:
        return level == GIT_CONFIG_LEVEL_XDG || level == GIT_CONFIG_LEVEL_GLOBAL;
    case ConfigScope::Local:
        return level == GIT_CONFIG_LEVEL_LOCAL;
    }
    return false;
}

template<typename Entry>
Result<void> read_entries(git_config* config, std::optional<git_config_level_t> as_level, std::vector<Entry>& out)
{
    git_config_iterator* raw = nullptr;
    if (git_config_iterator_new(&raw, config) != 0)
        return std::unexpected(libgit::error("read configuration: "));
    std::unique_ptr<git_config_iterator, decltype(&git_config_iterator_free)> iterator(raw, git_config_iterator_free);
    git_config_entry* entry = nullptr;
    int rc = 0;
    while ((rc = git_config_next(&entry, raw)) == 0) {
        out.push_back(Entry { entry->name, entry->value ? std::optional<std::string>(entry->value) : std::nullopt, as_level.value_or(entry->level) });
    }
    if (rc != GIT_ITEROVER)
        return std::unexpected(libgit::error("read configuration: "));
    return {};
}

}

Result<Settings> Settings::load(git_repository* repo)
{
    git_config* raw = nullptr;
    if (git_repository_config_snapshot(&raw, repo) != 0)
        return std::unexpected(libgit::error("read configuration: "));
    libgit::Config snapshot(raw);
    Settings settings;
    TRY(read_entries(snapshot.get(), std::nullopt, settings.m_entries));

    // git reads GIT_CONFIG_GLOBAL instead of both global files, and
    // `git config --global` writes there; the library knows only the files.
    char const* global_file = std::getenv("GIT_CONFIG_GLOBAL");
    if (global_file && *global_file) {
        std::vector<Entry> global;
        git_config* file = nullptr;
        if (git_config_open_ondisk(&file, global_file) == 0) {
            libgit::Config owned(file);
            TRY(read_entries(owned.get(), GIT_CONFIG_LEVEL_GLOBAL, global));
        } else {
            git_error_clear();
        }
        std::vector<Entry> merged;
        for (auto& entry : settings.m_entries)
            if (entry.level < GIT_CONFIG_LEVEL_XDG)
                merged.push_back(std::move(entry));
        for (auto& entry : global)
            merged.push_back(std::move(entry));
        for (auto& entry : settings.m_entries)
            if (entry.level > GIT_CONFIG_LEVEL_GLOBAL)
                merged.push_back(std::move(entry));
        settings.m_entries = std::move(merged);
    }
    return settings;
}

Settings::Entry const* Settings::last_definition(std::string_view key, ConfigScope scope, bool bare_counts) const
{
    auto name = entry_name(key);
    if (!name)
        return nullptr;
    for (auto it = m_entries.rbegin(); it != m_entries.rend(); ++it) {
        if (it->name != *name || !accepts(scope, it->level))
            continue;
        if (it->value || bare_counts)
            return &*it;
    }
    return nullptr;
}

std::optional<std::string> Settings::text(std::string_view key, ConfigScope scope) const
{
    auto const* entry = last_definition(key, scope, false);
    if (!entry)
        return std::nullopt;
    std::string value = foundation::process::output_text::bytes_to_text_preserving_utf8(*entry->value);
    if (value.empty())
        return std::nullopt;
    return value;
}

Result<std::optional<bool>> Settings::flag(std::string_view key, bool global_only) const
{
    auto const* entry = last_definition(key, global_only ? ConfigScope::Global : ConfigScope::Any, true);
    if (!entry)
        return std::optional<bool> {};
    if (!entry->value)
        return std::optional<bool>(true);
    int answer = 0;
    if (git_config_parse_bool(&answer, entry->value->c_str()) != 0) {
        git_error_clear();
        return std::unexpected(Error::backend(fmt::format("Invalid boolean value for git config {}: {}. Expected true/false, yes/no, on/off, or 1/0.",
            foundation::debug::quoted(key), foundation::debug::quoted(foundation::process::output_text::bytes_to_text_preserving_utf8(*entry->value)))));
    }
    return std::optional<bool>(answer != 0);
}

std::string consent_key(std::filesystem::path const& repository_path, std::string_view tool)
{
    // Over the canonical path, a zero byte and the tool name.
    uint64_t hash = foundation::fnv1a(foundation::path_utils::canonicalize_or_original(repository_path).native());
    hash = foundation::fnv1a(std::string_view("\0", 1), hash);
    hash = foundation::fnv1a(tool, hash);
    return fmt::format("quillmere.mergetool.allowrepolocalcmd-{:016x}", hash);
}

}
