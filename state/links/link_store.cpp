#include "state/links/link_store.h"

#include "foundation/error/parse_error.h"
#include "foundation/util/file_io.h"
#include "foundation/util/hex.h"
#include "foundation/util/text_utils.h"
#include "state/session/strict_json.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>
#include <openssl/evp.h>

#include <cerrno>
#include <fcntl.h>
#include <fstream>
#include <unistd.h>

namespace state::links {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

using foundation::parse_failure;
using foundation::Parsed;

Parsed<std::string> text_field(json const& value, char const* field)
{
    if (!value.is_string())
        return parse_failure(fmt::format("\"{}\" is not a string", field));
    return value.get<std::string>();
}

Parsed<int64_t> integer_field(json const& value, char const* field)
{
    if (value.is_number_integer() && !value.is_number_unsigned())
        return value.get<int64_t>();
    if (value.is_number_unsigned() && value.get<uint64_t>() <= uint64_t(INT64_MAX))
        return static_cast<int64_t>(value.get<uint64_t>());
    return parse_failure(fmt::format("\"{}\" is not a signed 64-bit integer", field));
}

// A record may be an object keyed by field name or an array of its fields in order.
Parsed<LinkedApp> read_app(json const& value)
{
    static constexpr char const* FIELDS[] = { "client", "name", "token_hash", "profile", "linked_at_ms" };
    json const* fields[5] = {};
    if (value.is_array()) {
        if (value.size() != 5)
            return parse_failure("a linked app in array form does not have 5 fields");
        for (size_t i = 0; i < 5; ++i)
            fields[i] = &value[i];
    } else if (value.is_object()) {
        for (size_t i = 0; i < 5; ++i) {
            auto it = value.find(FIELDS[i]);
            if (it == value.end())
                return parse_failure(fmt::format("a linked app has no \"{}\"", FIELDS[i]));
            fields[i] = &*it;
        }
    } else {
        return parse_failure("a linked app is neither an object nor an array");
    }
    return LinkedApp { TRY(text_field(*fields[0], FIELDS[0])), TRY(text_field(*fields[1], FIELDS[1])),
        TRY(text_field(*fields[2], FIELDS[2])), TRY(text_field(*fields[3], FIELDS[3])),
        TRY(integer_field(*fields[4], FIELDS[4])) };
}

std::string quoted(std::string const& text) { return json(text).dump(); }

}

foundation::Parsed<LinkStore> LinkStore::parse(std::string_view text)
{
    auto value = strict_json::parse(text);
    if (!value)
        return parse_failure("not one JSON value with unique keys");
    json const* apps = nullptr;
    if (value->is_object()) {
        auto it = value->find("apps");
        if (it != value->end())
            apps = &*it;
    } else if (value->is_array()) {
        if (value->size() > 1)
            return parse_failure("the positional form holds more than one field");
        if (value->size() == 1)
            apps = &(*value)[0];
    } else {
        return parse_failure("the file is neither an object nor an array");
    }
    LinkStore store;
    if (apps) {
        if (!apps->is_array())
            return parse_failure("\"apps\" is not a list");
        for (auto const& app : *apps)
            store.apps.push_back(TRY(read_app(app)));
    }
    return store;
}

LinkStore LinkStore::load(fs::path const& folder)
{
    auto text = foundation::file_io::read_whole_file(folder / "links.json");
    if (!text || !foundation::text_utils::is_utf8(*text))
        return {};
    return parse(*text).value_or(LinkStore {});
}

std::string LinkStore::document() const
{
    if (apps.empty())
        return "{\n  \"apps\": []\n}";
    std::string out = "{\n  \"apps\": [\n";
    for (size_t i = 0; i < apps.size(); ++i) {
        auto const& app = apps[i];
        out += "    {\n";
        out += "      \"client\": " + quoted(app.client) + ",\n";
        out += "      \"name\": " + quoted(app.name) + ",\n";
        out += "      \"token_hash\": " + quoted(app.token_hash) + ",\n";
        out += "      \"profile\": " + quoted(app.profile) + ",\n";
        out += "      \"linked_at_ms\": " + std::to_string(app.linked_at_ms) + "\n";
        out += i + 1 < apps.size() ? "    },\n" : "    }\n";
    }
    out += "  ]\n}";
    return out;
}

foundation::Result<void> LinkStore::save(fs::path const& folder) const
{
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec)
        return std::unexpected(foundation::Error::io_from(ec));
    std::string text;
    try {
        text = document();
    } catch (json::exception const&) {
        return std::unexpected(foundation::Error::io(foundation::IoErrorKind::InvalidData));
    }
    std::ofstream out(folder / "links.json", std::ios::binary | std::ios::trunc);
    if (!out)
        return std::unexpected(foundation::Error::io_from_errno(errno ? errno : EIO));
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    out.close();
    if (!out)
        return std::unexpected(foundation::Error::io_from_errno(errno ? errno : EIO));
    return {};
}

std::string hash_token(std::string_view token)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(token.data(), token.size(), digest, &length, EVP_sha256(), nullptr);
    return foundation::hex::encode(std::string_view(reinterpret_cast<char const*>(digest), length));
}

}
