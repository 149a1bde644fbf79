#include "state/session/external_editor.h"

#include "state/session/path_keys.h"

namespace state {

namespace {

std::optional<std::string> trimmed_or_none(std::string_view text)
{
    auto trimmed = paths::trim_unicode_whitespace(text);
    if (trimmed.empty())
        return std::nullopt;
    return std::string(trimmed);
}

}

std::optional<ExternalCodeEditorSetting> ExternalCodeEditorSettingFile::to_setting() const
{
    if (auto* detected = std::get_if<Detected>(&value)) {
        auto id = trimmed_or_none(detected->id);
        auto path = trimmed_or_none(detected->path);
        if (!id || !path)
            return std::nullopt;
        return external_editor_setting::Detected { *id, paths::path_from_storage_key(*path) };
    }
    if (auto* custom = std::get_if<Custom>(&value)) {
        auto executable = trimmed_or_none(custom->executable);
        if (!executable)
            return std::nullopt;
        std::optional<std::string> arguments;
        if (custom->arguments)
            arguments = trimmed_or_none(*custom->arguments);
        return external_editor_setting::Custom { paths::path_from_storage_key(*executable), arguments };
    }
    return std::nullopt;
}

nlohmann::ordered_json ExternalCodeEditorSettingFile::to_json() const
{
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    if (auto* detected = std::get_if<Detected>(&value)) {
        out["kind"] = "detected";
        out["id"] = detected->id;
        out["path"] = detected->path;
    } else if (auto* custom = std::get_if<Custom>(&value)) {
        out["kind"] = "custom";
        out["executable"] = custom->executable;
        out["arguments"] = custom->arguments ? nlohmann::ordered_json(*custom->arguments) : nullptr;
    } else {
        out["kind"] = "unknown";
    }
    return out;
}

std::optional<ExternalCodeEditorSettingFile> ExternalCodeEditorSettingFile::from_json(nlohmann::json const& json)
{
    if (!json.is_object() || !json.contains("kind") || !json["kind"].is_string())
        return std::nullopt;
    auto kind = json["kind"].get<std::string>();
    auto text = [&](char const* key) -> std::optional<std::string> {
        if (!json.contains(key) || !json[key].is_string())
            return std::nullopt;
        return json[key].get<std::string>();
    };
    if (kind == "detected") {
        auto id = text("id");
        auto path = text("path");
        if (!id || !path)
            return std::nullopt;
        return ExternalCodeEditorSettingFile { Detected { *id, *path } };
    }
    if (kind == "custom") {
        auto executable = text("executable");
        if (!executable)
            return std::nullopt;
        std::optional<std::string> arguments;
        if (json.contains("arguments") && !json["arguments"].is_null()) {
            if (!json["arguments"].is_string())
                return std::nullopt;
            arguments = json["arguments"].get<std::string>();
        }
        return ExternalCodeEditorSettingFile { Custom { *executable, arguments } };
    }
    return ExternalCodeEditorSettingFile { Unknown {} };
}

namespace parse {

std::optional<ExternalCodeEditorSetting> external_code_editor_from_file(
    std::optional<ExternalCodeEditorSettingFile> stored)
{
    if (!stored)
        return std::nullopt;
    return stored->to_setting();
}

ExternalCodeEditorSettingFile external_code_editor_to_file(ExternalCodeEditorSetting setting)
{
    if (auto* detected = std::get_if<external_editor_setting::Detected>(&setting))
        return { ExternalCodeEditorSettingFile::Detected { detected->id, paths::storage_key(detected->path) } };
    auto& custom = std::get<external_editor_setting::Custom>(setting);
    std::optional<std::string> arguments;
    if (custom.arguments)
        arguments = trimmed_or_none(*custom.arguments);
    return { ExternalCodeEditorSettingFile::Custom { paths::storage_key(custom.executable), arguments } };
}

}

}
