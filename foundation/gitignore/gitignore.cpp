#include "foundation/gitignore/gitignore.h"

#include "foundation/gitignore/pattern.h"
#include "foundation/util/debug_text.h"
#include "foundation/util/text_utils.h"

namespace foundation::gitignore {

std::string_view debug_name(GitignoreScope scope)
{
    switch (scope) {
    case GitignoreScope::File: return "File";
    case GitignoreScope::Folder: return "Folder";
    case GitignoreScope::Extension: return "Extension";
    }
    return "File";
}

std::vector<std::string> GitignoreSuggestions::lines_for(GitignoreScope scope) const
{
    switch (scope) {
    case GitignoreScope::File: return path_lines;
    case GitignoreScope::Folder: return folder_line ? std::vector { *folder_line } : std::vector<std::string> {};
    case GitignoreScope::Extension: return extension_line ? std::vector { *extension_line } : std::vector<std::string> {};
    }
    return {};
}

std::string GitignoreSuggestions::debug_text() const
{
    return debug::Struct("GitignoreSuggestions")
        .field("path_lines", path_lines)
        .field("folder_line", folder_line)
        .field("extension_line", extension_line)
        .finish();
}

namespace {

// The path's names, or nothing when it cannot be written as an anchored line.
std::optional<std::vector<std::string>> components_of(std::filesystem::path const& path)
{
    std::vector<std::string> names;
    for (auto const& component : path) {
        auto const& name = component.native();
        if (name.empty() || name == ".")
            continue;
        if (name == ".." || component.has_root_directory() || component.has_root_name())
            return std::nullopt;
        if (!text_utils::is_utf8(name))
            return std::nullopt;
        if (name.find_first_of("\n\r") != std::string::npos)
            return std::nullopt;
        names.push_back(name);
    }
    if (names.empty())
        return std::nullopt;
    return names;
}

std::string anchored_names(std::span<std::string const> names)
{
    std::vector<std::string_view> views(names.begin(), names.end());
    return pattern::anchored(views);
}

}

std::optional<std::string> pattern_for(std::filesystem::path const& path, GitignoreScope scope)
{
    auto names = components_of(path);
    if (!names)
        return std::nullopt;
    switch (scope) {
    case GitignoreScope::File:
        return pattern::escape_trailing_spaces(anchored_names(*names));
    case GitignoreScope::Folder:
        if (names->size() < 2)
            return std::nullopt;
        return anchored_names(std::span(*names).first(names->size() - 1)) + "/";
    case GitignoreScope::Extension: {
        auto const& name = names->back();
        auto dot = name.rfind('.');
        if (dot == std::string::npos || dot == 0 || dot + 1 == name.size())
            return std::nullopt;
        return pattern::escape_trailing_spaces("*." + pattern::escape_literal(std::string_view(name).substr(dot + 1)));
    }
    }
    return std::nullopt;
}

std::optional<std::string> shared_pattern(std::span<std::filesystem::path const> paths, GitignoreScope scope)
{
    std::optional<std::string> shared;
    for (auto const& path : paths) {
        auto line = pattern_for(path, scope);
        if (!line || (shared && *shared != *line))
            return std::nullopt;
        shared = std::move(line);
    }
    return shared;
}

std::optional<GitignoreSuggestions> suggestions_for(std::span<std::filesystem::path const> paths)
{
    GitignoreSuggestions suggestions;
    for (auto const& path : paths) {
        auto line = pattern_for(path, GitignoreScope::File);
        if (!line)
            return std::nullopt;
        suggestions.path_lines.push_back(std::move(*line));
    }
    suggestions.folder_line = shared_pattern(paths, GitignoreScope::Folder);
    suggestions.extension_line = shared_pattern(paths, GitignoreScope::Extension);
    return suggestions;
}

}
