#include "widget-kit/theme/theme_bundle.h"

#include "foundation/util/hex.h"
#include "widget-kit/kit/char_class.h"
#include "widget-kit/theme/builtin_theme_bundle.h"
#include "widget-kit/theme/theme_groups_internal.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <limits>
#include <mutex>

namespace widget_kit {

using nlohmann::json;

namespace {

// Arrays and objects may nest at most this deep.
constexpr size_t max_json_depth = 127;

std::pair<size_t, size_t> line_and_column(std::string_view text, size_t byte_offset)
{
    size_t line = 1, column = 0;
    for (size_t i = 0; i < byte_offset && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 0;
        } else {
            ++column;
        }
    }
    return { line, column };
}

/// The offset of the bracket that opens level 128, when the text nests that deep.
std::optional<size_t> too_deep_at(std::string_view text)
{
    size_t depth = 0;
    bool in_string = false, escaped = false;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (in_string) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                in_string = false;
        } else if (c == '"') {
            in_string = true;
        } else if (c == '[' || c == '{') {
            if (++depth > max_json_depth)
                return i;
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return std::nullopt;
}

std::expected<json, ThemeParseError> read_generic(std::string_view text)
{
    if (auto at = too_deep_at(text))
        return std::unexpected(ThemeParseError { ThemeParseError::Kind::Json, "recursion limit exceeded", line_and_column(text, *at + 1) });
    try {
        return json::parse(text);
    } catch (json::parse_error const& e) {
        // The library's text reads "[json.exception.parse_error.101] parse
        // error at line 1, column 5: <reason>"; keep the reason, we add the place.
        std::string_view what = e.what();
        auto column = what.find("column ");
        auto colon = what.find(": ", column == std::string_view::npos ? 0 : column);
        std::string reason(colon == std::string_view::npos ? what : what.substr(colon + 2));
        return std::unexpected(ThemeParseError { ThemeParseError::Kind::Json, reason, line_and_column(text, e.byte) });
    }
}

// The typed reading ---------------------------------------------------------

using Read = std::expected<void, std::string>;

std::string describe(json const& value)
{
    switch (value.type()) {
    case json::value_t::null: return "null";
    case json::value_t::boolean: return fmt::format("boolean `{}`", value.get<bool>());
    case json::value_t::number_unsigned:
    case json::value_t::number_integer: return fmt::format("integer `{}`", value.dump());
    case json::value_t::number_float: return fmt::format("floating point `{}`", value.dump());
    case json::value_t::string: return fmt::format("string {}", value.dump());
    case json::value_t::array: return "sequence";
    case json::value_t::object: return "map";
    default: return "value";
    }
}

std::string invalid_type(json const& value, std::string_view expected)
{
    return fmt::format("invalid type: {}, expected {}", describe(value), expected);
}

template<typename Keys>
std::string unknown_field(std::string_view key, Keys const& allowed)
{
    std::string list;
    for (std::string_view k : allowed)
        list += (list.empty() ? "`" : ", `") + std::string(k) + "`";
    return fmt::format("unknown field `{}`, expected one of {}", key, list);
}

std::string missing_field(std::string_view key) { return fmt::format("missing field `{}`", key); }

/// The position of `key` in an object's table of keys, or the unknown-field message.
template<typename Keys>
std::expected<size_t, std::string> key_index(std::string_view key, Keys const& keys)
{
    auto it = std::find(std::begin(keys), std::end(keys), key);
    if (it == std::end(keys))
        return std::unexpected(unknown_field(key, keys));
    return size_t(it - std::begin(keys));
}

/// Stores a read value, or passes its failure on.
template<typename T, typename U>
Read assign(std::expected<T, std::string> result, U& target)
{
    if (!result)
        return std::unexpected(std::move(result.error()));
    target = std::move(*result);
    return {};
}

/// Reads an object field by field: `field(index, value)` for each key, in the
/// order the object holds them; the first failure ends the reading.
template<typename Keys, typename F>
Read read_fields(json const& value, std::string_view expected, Keys const& keys, F&& field)
{
    if (!value.is_object())
        return std::unexpected(invalid_type(value, expected));
    for (auto const& [key, v] : value.items()) {
        auto index = key_index(key, keys);
        if (!index)
            return std::unexpected(index.error());
        if (auto read = field(*index, v); !read)
            return read;
    }
    return {};
}

std::expected<std::string, std::string> read_string(json const& value)
{
    if (!value.is_string())
        return std::unexpected(invalid_type(value, "a string"));
    return value.get<std::string>();
}

std::expected<float, std::string> read_f32(json const& value)
{
    if (!value.is_number())
        return std::unexpected(invalid_type(value, "f32"));
    return float(value.get<double>());
}

std::expected<ThemeColor, std::string> read_color(json const& value)
{
    if (value.is_string()) {
        if (auto hex = HexColor::parse(value.get_ref<std::string const&>()))
            return ThemeColor { ThemeColor::Hex { *hex } };
    } else if (value.is_object()) {
        std::optional<HexColor> hex;
        std::optional<float> alpha;
        for (auto const& [key, v] : value.items()) {
            if (key == "hex" && v.is_string())
                hex = HexColor::parse(v.get_ref<std::string const&>());
            else if (key == "alpha" && v.is_number())
                alpha = float(v.get<double>());
        }
        if (hex && alpha)
            return ThemeColor { ThemeColor::HexWithAlpha { *hex, *alpha } };
    }
    return std::unexpected(std::string("data did not match any variant of untagged enum ThemeColor"));
}

/// Reads one group object whose keys are `keys`; `optional(i)` says whether key i may be left out.
template<typename Keys, typename Optional>
std::expected<ThemeFileGroup, std::string> read_group(json const& value, std::string_view record, Keys const& keys, Optional optional)
{
    ThemeFileGroup group(std::size(keys));
    auto read = read_fields(value, fmt::format("struct {}", record), keys, [&](size_t index, json const& v) -> Read {
        if (v.is_null() && optional(index))
            return {};
        return assign(read_color(v), group[index]);
    });
    if (!read)
        return std::unexpected(read.error());
    for (size_t i = 0; i < std::size(keys); ++i)
        if (!group[i] && !optional(i))
            return std::unexpected(missing_field(keys[i]));
    return group;
}

template<typename G, size_t N>
std::expected<ThemeFileGroup, std::string> read_color_group(json const& value, std::string_view record, theme_groups::ColorField<G> const (&fields)[N])
{
    auto keys = theme_groups::keys_of(fields);
    return read_group(value, record, keys, [&](size_t i) { return fields[i].optional; });
}

/// A group of sets (status, diff): one object per set key.
template<size_t S, typename G, size_t N>
std::expected<std::array<ThemeFileGroup, S>, std::string> read_sets(json const& value, std::string_view record,
    std::string_view set_record, std::string_view const (&set_keys)[S], theme_groups::ColorField<G> const (&fields)[N])
{
    std::array<std::optional<ThemeFileGroup>, S> sets;
    auto read = read_fields(value, fmt::format("struct {}", record), set_keys,
        [&](size_t index, json const& v) { return assign(read_color_group(v, set_record, fields), sets[index]); });
    if (!read)
        return std::unexpected(read.error());
    std::array<ThemeFileGroup, S> out;
    for (size_t i = 0; i < S; ++i) {
        if (!sets[i])
            return std::unexpected(missing_field(set_keys[i]));
        out[i] = std::move(*sets[i]);
    }
    return out;
}

/// A JSON array read element by element.
template<typename Reader>
auto read_sequence(json const& value, Reader reader) -> std::expected<std::vector<typename decltype(reader(value))::value_type>, std::string>
{
    if (!value.is_array())
        return std::unexpected(invalid_type(value, "a sequence"));
    std::vector<typename decltype(reader(value))::value_type> items;
    for (auto const& item : value) {
        auto read = reader(item);
        if (!read)
            return std::unexpected(read.error());
        items.push_back(std::move(*read));
    }
    return items;
}

std::expected<ThemeFileColors, std::string> read_colors(json const& value)
{
    namespace g = theme_groups;
    ThemeFileColors colors;
    std::array<bool, std::size(g::colors_keys)> seen {};
    auto read = read_fields(value, "struct ThemeFileColors", g::colors_keys, [&](size_t index, json const& v) -> Read {
        seen[index] = true;
        switch (index) {
        case 0: return assign(read_color_group(v, "ThemeFileSurfaceColors", g::surface), colors.surface);
        case 1: return assign(read_color_group(v, "ThemeFileForegroundColors", g::foreground), colors.foreground);
        case 2: return assign(read_color_group(v, "ThemeFileStrokeColors", g::stroke), colors.stroke);
        case 3: return assign(read_color_group(v, "ThemeFileInteractionColors", g::interaction), colors.interaction);
        case 4: return assign(read_color_group(v, "ThemeFileAccentColors", g::accent), colors.accent);
        case 5: return assign(read_sets(v, "ThemeFileStatusColors", "ThemeFileStatusColorSet", g::status_set_keys, g::status_set), colors.status);
        case 6: return assign(read_color_group(v, "ThemeFileEditorColors", g::editor), colors.editor);
        case 7: return assign(read_sets(v, "ThemeFileDiffColors", "ThemeFileDiffColorSet", g::diff_set_keys, g::diff_set), colors.diff);
        case 8: return assign(read_color_group(v, "ThemeFileTooltipColors", g::tooltip), colors.tooltip);
        case 9: return assign(read_color_group(v, "ThemeFileScrollbarColors", g::scrollbar), colors.scrollbar);
        case 10: return assign(read_color(v), colors.shadow);
        case 11: return v.is_null() ? Read {} : assign(read_sequence(v, read_color), colors.graph_lane_palette);
        default: return v.is_null() ? Read {} : assign(read_sequence(v, read_f32), colors.graph_lane_hues);
        }
    });
    if (!read)
        return std::unexpected(read.error());
    for (size_t i = 0; i <= 10; ++i)
        if (!seen[i])
            return std::unexpected(missing_field(g::colors_keys[i]));
    return colors;
}

std::expected<Radii, std::string> read_radii(json const& value)
{
    static constexpr std::string_view keys[] = { "panel", "pill", "row", "control", "popover", "window" };
    float Radii::*fields[] = { &Radii::panel, &Radii::pill, &Radii::row, &Radii::control, &Radii::popover, &Radii::window };
    Radii radii;
    std::array<bool, 6> seen {};
    auto read = read_fields(value, "struct Radii", keys, [&](size_t index, json const& v) -> Read {
        auto number = read_f32(v);
        if (!number)
            return std::unexpected(number.error());
        radii.*fields[index] = *number;
        seen[index] = true;
        return {};
    });
    if (!read)
        return std::unexpected(read.error());
    for (size_t i = 0; i < 3; ++i)
        if (!seen[i])
            return std::unexpected(missing_field(keys[i]));
    return radii;
}

std::expected<ThemeAppearance, std::string> read_appearance(json const& value)
{
    if (!value.is_string())
        return std::unexpected(invalid_type(value, "enum ThemeAppearance"));
    if (value == "light")
        return ThemeAppearance::Light;
    if (value == "dark")
        return ThemeAppearance::Dark;
    return std::unexpected(fmt::format("unknown variant `{}`, expected `light` or `dark`", value.get<std::string>()));
}

std::expected<ThemeFileGroup, std::string> read_syntax(json const& value)
{
    namespace g = theme_groups;
    std::array<std::string_view, g::syntax_count> syntax_keys;
    for (size_t i = 0; i < g::syntax_count; ++i)
        syntax_keys[i] = g::syntax_file_key(i);
    return read_group(value, "ThemeFileSyntaxColors", syntax_keys, [](size_t) { return true; });
}

std::expected<ThemeBundleEntry, std::string> read_entry(json const& value)
{
    static constexpr std::string_view keys[] = { "key", "name", "appearance", "colors", "syntax", "radii" };
    ThemeBundleEntry entry;
    std::array<bool, 6> seen {};
    auto read = read_fields(value, "struct ThemeBundleEntry", keys, [&](size_t index, json const& v) -> Read {
        seen[index] = true;
        switch (index) {
        case 0: return assign(read_string(v), entry.key);
        case 1: return assign(read_string(v), entry.name);
        case 2: return assign(read_appearance(v), entry.appearance);
        case 3: return assign(read_colors(v), entry.colors);
        case 4: return v.is_null() ? Read {} : assign(read_syntax(v), entry.syntax);
        default: return assign(read_radii(v), entry.radii);
        }
    });
    if (!read)
        return std::unexpected(read.error());
    for (size_t index : { 0, 1, 2, 3, 5 })
        if (!seen[index])
            return std::unexpected(missing_field(keys[index]));
    return entry;
}

std::expected<ThemeBundleFile, std::string> read_bundle(json const& value)
{
    static constexpr std::string_view keys[] = { "schema_version", "name", "author", "themes" };
    ThemeBundleFile bundle;
    std::array<bool, 4> seen {};
    auto read = read_fields(value, "struct ThemeBundleFile", keys, [&](size_t index, json const& v) -> Read {
        seen[index] = true;
        switch (index) {
        case 0: bundle.schema_version = uint32_t(v.get<uint64_t>()); return {}; // checked to be 2 before
        case 1: return assign(read_string(v), bundle.name);
        case 2: return v.is_null() ? Read {} : assign(read_string(v), bundle.author);
        default: return assign(read_sequence(v, read_entry), bundle.themes);
        }
    });
    if (!read)
        return std::unexpected(read.error());
    for (size_t index : { 0, 1, 3 })
        if (!seen[index])
            return std::unexpected(missing_field(keys[index]));
    return bundle;
}

}

std::optional<HexColor> HexColor::parse(std::string_view text)
{
    text = char_class::trim_white_space(text);
    if (text.empty() || text[0] != '#')
        return std::nullopt;
    auto digits = text.substr(1);
    size_t per_channel;
    switch (text.size()) {
    case 4:
    case 5: per_channel = 1; break;
    case 7:
    case 9: per_channel = 2; break;
    default: return std::nullopt;
    }
    std::array<float, 4> channels { 1, 1, 1, 1 };
    for (size_t channel = 0; channel * per_channel < digits.size(); ++channel) {
        int value = 0;
        for (size_t i = 0; i < per_channel; ++i) {
            int d = foundation::hex::digit_value(digits[channel * per_channel + i]);
            if (d < 0)
                return std::nullopt;
            value = value * 16 + d;
        }
        if (per_channel == 1)
            value *= 17;
        channels[channel] = float(value) / 255.0f;
    }
    return HexColor { { channels[0], channels[1], channels[2], channels[3] } };
}

Rgba ThemeColor::rgba() const
{
    if (auto const* with_alpha = std::get_if<HexWithAlpha>(&value))
        return with_alpha->hex.rgba.with_alpha(with_alpha->alpha);
    return std::get<Hex>(value).hex.rgba;
}

std::string ThemeParseError::display_text() const
{
    if (position)
        return fmt::format("{} at line {} column {}", message, position->first, position->second);
    return message;
}

void fill_missing_json_fields(json const& source, json& target, std::span<std::string_view const> skip_keys)
{
    if (!source.is_object() || source.empty() || !target.is_object())
        return;
    for (auto const& [key, value] : source.items()) {
        if (std::find(skip_keys.begin(), skip_keys.end(), key) != skip_keys.end())
            continue;
        auto it = target.find(key);
        if (it == target.end()) {
            target[key] = value;
            continue;
        }
        // A colour object is a leaf: never merged into, either way round.
        bool is_color = (value.is_object() && value.contains("hex")) || (it->is_object() && it->contains("hex"));
        if (!is_color)
            fill_missing_json_fields(value, *it);
    }
}

std::map<std::string, json, std::less<>> const& bundled_color_tokens()
{
    static auto const tokens = [] {
        std::map<std::string, json, std::less<>> map;
        auto value = read_generic(builtin_theme_bundle_text());
        if (!value || !value->is_object() || !value->contains("themes") || !(*value)["themes"].is_array())
            return map;
        for (auto const& entry : (*value)["themes"]) {
            if (!entry.is_object() || entry.empty())
                continue;
            auto key = entry.find("key");
            if (key == entry.end() || !key->is_string() || !entry.contains("colors"))
                continue;
            if (*key == "quillmere_light" || *key == "quillmere_dark")
                map[key->get<std::string>()] = entry["colors"];
        }
        return map;
    }();
    return tokens;
}

std::expected<ThemeBundleFile, ThemeParseError> parse_theme_bundle(std::string_view text)
{
    auto value = read_generic(text);
    if (!value)
        return std::unexpected(value.error());

    auto version = value->is_object() ? value->find("schema_version") : value->end();
    if (!value->is_object() || value->empty() || version == value->end() || !version->is_number_unsigned())
        return std::unexpected(ThemeParseError::schema("missing schema_version; expected 2"));
    if (uint64_t v = version->get<uint64_t>(); v != 2)
        return std::unexpected(ThemeParseError::schema(fmt::format("unsupported theme schema version {}; expected 2", v)));

    auto themes = value->find("themes");
    if (themes != value->end() && themes->is_array() && !themes->empty()) {
        static constexpr std::string_view lane_keys[] = { "graph_lane_palette", "graph_lane_hues" };
        for (auto& entry : *themes) {
            std::string_view appearance = "dark";
            if (entry.is_object() && !entry.empty()) {
                auto a = entry.find("appearance");
                if (a != entry.end() && a->is_string() && !a->get_ref<std::string const&>().empty())
                    appearance = a->get_ref<std::string const&>();
            }
            auto const& tokens = bundled_color_tokens();
            auto source = tokens.find(appearance == "light" ? "quillmere_light" : "quillmere_dark");
            if (source == tokens.end() || !entry.is_object())
                continue;
            if (!entry.contains("colors"))
                entry["colors"] = json::object();
            fill_missing_json_fields(source->second, entry["colors"], lane_keys);
        }
    }

    auto bundle = read_bundle(*value);
    if (!bundle)
        return std::unexpected(ThemeParseError { ThemeParseError::Kind::Json, std::move(bundle.error()), std::nullopt });
    return std::move(*bundle);
}

}
