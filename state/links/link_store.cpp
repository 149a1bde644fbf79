#include "state/links/link_store.h"

#include "foundation/process/output_text.h"
#include "foundation/util/hex.h"
#include "state/session/strict_json.h"

#include <nlohmann/json.hpp>
#include <openssl/evp.h>

#include <cerrno>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace state::links {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

struct Invalid { };

std::string text_field(json const& value)
{
    if (!value.is_string())
        throw Invalid {};
    return value.get<std::string>();
}

int64_t integer_field(json const& value)
{
    if (value.is_number_integer() && !value.is_number_unsigned())
        return value.get<int64_t>();
    if (value.is_number_unsigned() && value.get<uint64_t>() <= uint64_t(INT64_MAX))
        return static_cast<int64_t>(value.get<uint64_t>());
    throw Invalid {};
}

// A record may be an object keyed by field name or an array of its fields in order.
LinkedApp read_app(json const& value)
{
    static constexpr char const* FIELDS[] = { "client", "name", "token_hash", "profile", "linked_at_ms" };
    json const* fields[5] = {};
    if (value.is_array()) {
        if (value.size() != 5)
            throw Invalid {};
        for (size_t i = 0; i < 5; ++i)
            fields[i] = &value[i];
    } else if (value.is_object()) {
        for (size_t i = 0; i < 5; ++i) {
            auto it = value.find(FIELDS[i]);
            if (it == value.end())
                throw Invalid {};
            fields[i] = &*it;
        }
    } else {
        throw Invalid {};
    }
    return { text_field(*fields[0]), text_field(*fields[1]), text_field(*fields[2]), text_field(*fields[3]),
        integer_field(*fields[4]) };
}

std::string quoted(std::string const& text) { return json(text).dump(); }

}

std::optional<LinkStore> LinkStore::parse(std::string_view text)
{
    auto value = strict_json::parse(text);
    if (!value)
        return std::nullopt;
    try {
        json const* apps = nullptr;
        if (value->is_object()) {
            auto it = value->find("apps");
            if (it != value->end())
                apps = &*it;
        } else if (value->is_array()) {
            if (value->size() > 1)
                throw Invalid {};
            if (value->size() == 1)
                apps = &(*value)[0];
        } else {
            throw Invalid {};
        }
        LinkStore store;
        if (apps) {
            if (!apps->is_array())
                throw Invalid {};
            for (auto const& app : *apps)
                store.apps.push_back(read_app(app));
        }
        return store;
    } catch (Invalid const&) {
        return std::nullopt;
    } catch (json::exception const&) {
        return std::nullopt;
    }
}

LinkStore LinkStore::load(fs::path const& folder)
{
    std::ifstream in(folder / "links.json", std::ios::binary);
    if (!in)
        return {};
    std::stringstream buffer;
    buffer << in.rdbuf();
    auto text = buffer.str();
    if (in.bad() || foundation::process::output_text::valid_utf8_prefix(text) != text.size())
        return {};
    return parse(text).value_or(LinkStore {});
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
