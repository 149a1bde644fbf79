#pragma once

// The chosen external code editor: a detected editor or a custom command,
// in its runtime form and in the form stored in the session and profiles files.

#include <nlohmann/json.hpp>

#include <filesystem>
#include <optional>
#include <string>
#include <variant>

namespace state {

namespace external_editor_setting {
struct Detected {
    std::string id;
    std::filesystem::path path;
    bool operator==(Detected const&) const = default;
};
struct Custom {
    std::filesystem::path executable;
    std::optional<std::string> arguments;
    bool operator==(Custom const&) const = default;
};
}

/// The editor that opens repositories and files.
using ExternalCodeEditorSetting = std::variant<external_editor_setting::Detected, external_editor_setting::Custom>;

/// The stored form, tagged by "kind"; any kind other than the two reads as Unknown.
struct ExternalCodeEditorSettingFile {
    struct Detected {
        std::string id;
        std::string path;
        bool operator==(Detected const&) const = default;
    };
    struct Custom {
        std::string executable;
        std::optional<std::string> arguments;
        bool operator==(Custom const&) const = default;
    };
    struct Unknown {
        bool operator==(Unknown const&) const = default;
    };
    std::variant<Detected, Custom, Unknown> value;

    std::optional<ExternalCodeEditorSetting> to_setting() const;
    /// The JSON object, members in their written order.
    nlohmann::ordered_json to_json() const;
    /// Reads the stored object; none when it does not have the stored form.
    static std::optional<ExternalCodeEditorSettingFile> from_json(nlohmann::json const& json);
    bool operator==(ExternalCodeEditorSettingFile const&) const = default;
};

namespace parse {
std::optional<ExternalCodeEditorSetting> external_code_editor_from_file(
    std::optional<ExternalCodeEditorSettingFile> stored);
ExternalCodeEditorSettingFile external_code_editor_to_file(ExternalCodeEditorSetting setting);
}

}
