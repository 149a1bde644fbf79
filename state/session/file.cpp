#include "state/session/file.h"

#include "foundation/process/output_text.h"
#include "foundation/util/text_utils.h"
#include "state/session/atomic_file.h"
#include "state/session/file_fields.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <cstdlib>

namespace state::session {

using nlohmann::json;
using detail::Spelled;
using detail::SpelledConst;

std::vector<std::string_view> const git_log_tag_fetch_mode_spellings { "on_repository_activation", "disabled" };
std::vector<std::string_view> const auto_fetch_interval_spellings { "off", "one_minute", "five_minutes", "ten_minutes" };
std::vector<std::string_view> const default_tag_type_spellings { "lightweight", "annotated" };

namespace {

// Encoding: straight into one buffer, no document in between.

void put_string(std::string& out, std::string_view raw)
{
    // Record strings come from decoded JSON or from UTF-8 paths; anything else
    // is written lossily rather than producing a file that cannot be read back.
    std::string lossy;
    if (!foundation::text_utils::is_utf8(raw)) {
        lossy = foundation::process::output_text::bytes_to_text_lossy(raw);
        raw = lossy;
    }
    static char const hex[] = "0123456789abcdef";
    out.push_back('"');
    for (char c : raw) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (static_cast<unsigned char>(c) < 0x20) {
                out += "\\u00";
                out.push_back(hex[(c >> 4) & 0xF]);
                out.push_back(hex[c & 0xF]);
            } else {
                out.push_back(c);
            }
        }
    }
    out.push_back('"');
}

void put(std::string& out, uint32_t value) { out += std::to_string(value); }
void put(std::string& out, uint64_t value) { out += std::to_string(value); }
void put(std::string& out, bool value) { out += value ? "true" : "false"; }
void put(std::string& out, std::string const& value) { put_string(out, value); }
void put(std::string& out, HistoryModeSetting value) { put_string(out, stored_name(value)); }
void put(std::string& out, HistoryScopeSetting value) { put_string(out, stored_name(value)); }
void put(std::string& out, UiSessionTabGroupFile const& group);
void put(std::string& out, ExternalCodeEditorSettingFile const& editor);
template<typename T>
void put(std::string& out, std::optional<T> const& value);
template<typename T>
void put(std::string& out, std::vector<T> const& list);
template<typename T>
void put(std::string& out, std::set<T> const& set);
template<typename T>
void put(std::string& out, std::map<std::string, T> const& map);

template<typename T>
void put(std::string& out, std::optional<T> const& value)
{
    if (value)
        put(out, *value);
    else
        out += "null";
}

template<typename T>
void put(std::string& out, std::vector<T> const& list)
{
    out.push_back('[');
    for (size_t i = 0; i < list.size(); ++i) {
        if (i)
            out.push_back(',');
        put(out, list[i]);
    }
    out.push_back(']');
}

template<typename T>
void put(std::string& out, std::set<T> const& set)
{
    out.push_back('[');
    bool first = true;
    for (auto const& item : set) {
        if (!first)
            out.push_back(',');
        first = false;
        put(out, item);
    }
    out.push_back(']');
}

template<typename T>
void put(std::string& out, std::map<std::string, T> const& map)
{
    out.push_back('{');
    bool first = true;
    for (auto const& [key, value] : map) {
        if (!first)
            out.push_back(',');
        first = false;
        put_string(out, key);
        out.push_back(':');
        put(out, value);
    }
    out.push_back('}');
}

void put(std::string& out, UiSessionTabGroupFile const& group)
{
    out += "{\"id\":";
    put(out, group.id);
    out += ",\"name\":";
    put_string(out, group.name);
    out += ",\"color\":";
    put_string(out, group.color);
    out += ",\"collapsed\":";
    put(out, group.collapsed);
    out.push_back('}');
}

// Written by hand: an absent argument text is left out, not written as null.
void put(std::string& out, ExternalCodeEditorSettingFile const& editor)
{
    out += "{\"kind\":";
    if (auto const* detected = std::get_if<ExternalCodeEditorSettingFile::Detected>(&editor.value)) {
        out += "\"detected\",\"id\":";
        put_string(out, detected->id);
        out += ",\"path\":";
        put_string(out, detected->path);
    } else if (auto const* custom = std::get_if<ExternalCodeEditorSettingFile::Custom>(&editor.value)) {
        out += "\"custom\",\"executable\":";
        put_string(out, custom->executable);
        if (custom->arguments) {
            out += ",\"arguments\":";
            put_string(out, *custom->arguments);
        }
    } else {
        out += "\"unknown\"";
    }
    out.push_back('}');
}

void put(std::string& out, SpelledConst const& spelled) { put(out, spelled.value); }

// Decoding: strict, one bad value makes the whole record unusable.

using Decoded = std::expected<void, std::string>;

Decoded fail(std::string message) { return std::unexpected(std::move(message)); }

// A non-negative integer written without fraction or exponent.
bool is_unsigned_integer(json const& j)
{
    return j.is_number_unsigned() || (j.is_number_integer() && j.get<int64_t>() >= 0);
}

Decoded get(json const& j, uint32_t& out)
{
    if (!is_unsigned_integer(j))
        return fail("invalid type: expected u32, found " + std::string(j.type_name()));
    auto value = j.get<uint64_t>();
    if (value > UINT32_MAX)
        return fail("invalid value: integer `" + std::to_string(value) + "`, expected u32");
    out = static_cast<uint32_t>(value);
    return {};
}

Decoded get(json const& j, uint64_t& out)
{
    if (!is_unsigned_integer(j))
        return fail("invalid type: expected u64, found " + std::string(j.type_name()));
    out = j.get<uint64_t>();
    return {};
}

Decoded get(json const& j, bool& out)
{
    if (!j.is_boolean())
        return fail("invalid type: expected a boolean, found " + std::string(j.type_name()));
    out = j.get<bool>();
    return {};
}

Decoded get(json const& j, std::string& out)
{
    if (!j.is_string())
        return fail("invalid type: expected a string, found " + std::string(j.type_name()));
    out = j.get<std::string>();
    return {};
}

// An enumeration as its name, or as a one-member object {name: null}.
std::expected<std::string, std::string> enum_name(json const& j)
{
    if (j.is_string())
        return j.get<std::string>();
    if (j.is_object() && j.size() == 1 && j.begin().value().is_null())
        return j.begin().key();
    return std::unexpected("invalid type: expected an enumeration variant, found " + std::string(j.type_name()));
}

Decoded get(json const& j, HistoryModeSetting& out)
{
    auto name = enum_name(j);
    if (!name)
        return fail(name.error());
    auto mode = history_mode_from_stored(*name);
    if (!mode)
        return fail("unknown variant `" + *name + "` of the history mode");
    out = *mode;
    return {};
}

Decoded get(json const& j, HistoryScopeSetting& out)
{
    auto name = enum_name(j);
    if (!name)
        return fail(name.error());
    auto scope = history_scope_from_stored(*name);
    if (!scope)
        return fail("unknown variant `" + *name + "` of the history scope");
    out = *scope;
    return {};
}

template<typename T>
Decoded get(json const& j, std::optional<T>& out);
template<typename T>
Decoded get(json const& j, std::vector<T>& out);
template<typename T>
Decoded get(json const& j, std::set<T>& out);
template<typename T>
Decoded get(json const& j, std::map<std::string, T>& out);
Decoded get(json const& j, UiSessionTabGroupFile& out);
Decoded get(json const& j, ExternalCodeEditorSettingFile& out);

template<typename T>
Decoded get(json const& j, std::optional<T>& out)
{
    if (j.is_null()) {
        out.reset();
        return {};
    }
    T value {};
    if (auto result = get(j, value); !result)
        return result;
    out = std::move(value);
    return {};
}

template<typename T>
Decoded get(json const& j, std::vector<T>& out)
{
    if (!j.is_array())
        return fail("invalid type: expected a sequence, found " + std::string(j.type_name()));
    out.clear();
    for (auto const& item : j) {
        T value {};
        if (auto result = get(item, value); !result)
            return result;
        out.push_back(std::move(value));
    }
    return {};
}

template<typename T>
Decoded get(json const& j, std::set<T>& out)
{
    std::vector<T> list;
    if (auto result = get(j, list); !result)
        return result;
    out = std::set<T>(list.begin(), list.end());
    return {};
}

template<typename T>
Decoded get(json const& j, std::map<std::string, T>& out)
{
    if (!j.is_object())
        return fail("invalid type: expected a map, found " + std::string(j.type_name()));
    out.clear();
    for (auto it = j.begin(); it != j.end(); ++it) {
        T value {};
        if (auto result = get(it.value(), value); !result)
            return result;
        out[it.key()] = std::move(value);
    }
    return {};
}

Decoded get(json const& j, UiSessionTabGroupFile& out)
{
    if (j.is_array()) {
        if (j.size() != 4)
            return fail("invalid length " + std::to_string(j.size()) + ", expected a tab group of 4 elements");
        if (auto r = get(j[0], out.id); !r)
            return r;
        if (auto r = get(j[1], out.name); !r)
            return r;
        if (auto r = get(j[2], out.color); !r)
            return r;
        return get(j[3], out.collapsed);
    }
    if (!j.is_object())
        return fail("invalid type: expected a tab group, found " + std::string(j.type_name()));
    for (char const* key : { "id", "name", "color", "collapsed" })
        if (!j.contains(key))
            return fail(std::string("missing field `") + key + "`");
    if (auto r = get(j.at("id"), out.id); !r)
        return r;
    if (auto r = get(j.at("name"), out.name); !r)
        return r;
    if (auto r = get(j.at("color"), out.color); !r)
        return r;
    return get(j.at("collapsed"), out.collapsed);
}

Decoded get(json const& j, ExternalCodeEditorSettingFile& out)
{
    auto editor = ExternalCodeEditorSettingFile::from_json(j);
    if (!editor)
        return fail("invalid code editor setting");
    out = std::move(*editor);
    return {};
}

Decoded get(json const& j, Spelled spelled)
{
    if (j.is_null()) {
        spelled.value.reset();
        return {};
    }
    auto name = enum_name(j);
    if (!name)
        return fail(name.error());
    for (auto spelling : spelled.spellings)
        if (spelling == *name) {
            spelled.value = *name;
            return {};
        }
    return fail("unknown variant `" + *name + "`");
}

// A required member: null does not count as a value.
template<typename T>
bool is_required(T const&)
{
    return !std::is_same_v<T, Spelled> && !requires { typename T::value_type; std::declval<T>().has_value(); };
}

template<typename Record>
std::expected<Record, std::string> decode_record(json const& document, size_t key_count)
{
    Record record {};
    std::optional<std::string> error;
    if (document.is_array()) {
        if (document.size() != key_count)
            return std::unexpected("invalid length " + std::to_string(document.size()) + ", expected " + std::to_string(key_count) + " elements");
        size_t index = 0;
        detail::for_each_field(record, [&](char const*, auto&& field) {
            if (error)
                return;
            if (auto result = get(document[index++], field); !result)
                error = result.error();
        });
    } else if (document.is_object()) {
        detail::for_each_field(record, [&](char const* key, auto&& field) {
            if (error)
                return;
            auto it = document.find(key);
            if (it == document.end()) {
                if (is_required(field))
                    error = std::string("missing field `") + key + "`";
                return;
            }
            if (auto result = get(*it, field); !result)
                error = result.error() + " at key `" + key + "`";
        });
    } else {
        return std::unexpected("invalid type: expected a session record, found " + std::string(document.type_name()));
    }
    if (error)
        return std::unexpected(*error);
    return record;
}

}

}

namespace state::session {

std::string encode_session_file(UiSessionFile const& record)
{
    std::string out;
    out.reserve(128);
    out.push_back('{');
    bool first = true;
    detail::for_each_field(record, [&](char const* key, auto const& field) {
        if (!first)
            out.push_back(',');
        first = false;
        put_string(out, key);
        out.push_back(':');
        put(out, field);
    });
    out.push_back('}');
    return out;
}

std::expected<UiSessionFile, std::string> decode_session_file(json const& document)
{
    return decode_record<UiSessionFile>(document, detail::session_file_key_count);
}

std::expected<UiSessionFileV1, std::string> decode_session_file_v1(json const& document)
{
    return decode_record<UiSessionFileV1>(document, 3);
}

foundation::Result<void> persist_to_path(std::filesystem::path const& path, UiSessionFile const& record)
{
    return file::write_atomically(path, encode_session_file(record));
}

}
