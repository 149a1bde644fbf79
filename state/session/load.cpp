#include "state/session/load.h"

#include "foundation/util/file_io.h"
#include "foundation/util/text_utils.h"
#include "state/session/atomic_file.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <cmath>
#include <fstream>
#include <sstream>

namespace state::session {

using nlohmann::json;

namespace {

std::optional<json> parse(std::string_view text)
{
    try {
        return json::parse(text);
    } catch (json::exception const&) {
        return std::nullopt;
    }
}

std::optional<UiSessionFile> from_v1(json const& document)
{
    auto v1 = decode_session_file_v1(document);
    if (!v1)
        return std::nullopt;
    UiSessionFile record;
    record.open_repos = std::move(v1->open_repos);
    record.active_repo = std::move(v1->active_repo);
    return record;
}

}

UiSessionFile migrate_from_v2(UiSessionFile record)
{
    double factor = 1.0;
    if (record.ui_scale_percent)
        factor = std::clamp<double>(*record.ui_scale_percent, 80, 200) / 100.0;
    for (auto* size : { &record.sidebar_width, &record.details_width, &record.change_tracking_height, &record.untracked_height }) {
        if (!*size)
            continue;
        double scaled = std::round(static_cast<double>(**size) / factor);
        if (scaled >= 1)
            *size = static_cast<uint32_t>(std::min<double>(scaled, UINT32_MAX));
        else
            size->reset();
    }
    record.version = 3;
    return record;
}

std::optional<UiSessionFile> load_text(std::string_view text)
{
    if (!foundation::text_utils::is_utf8(text))
        return std::nullopt;
    auto document = parse(text);
    if (!document)
        return std::nullopt;
    if (document->is_object()) {
        auto version = document->find("version");
        if (version != document->end() && (version->is_number_unsigned() || (version->is_number_integer() && version->get<int64_t>() >= 0))) {
            switch (version->get<uint64_t>()) {
            case 3: {
                auto record = decode_session_file(*document);
                return record ? std::optional(std::move(*record)) : std::nullopt;
            }
            case 2: {
                auto record = decode_session_file(*document);
                return record ? std::optional(migrate_from_v2(std::move(*record))) : std::nullopt;
            }
            case 1:
                return from_v1(*document);
            default:
                return std::nullopt;
            }
        }
    }
    return from_v1(*document);
}

std::optional<UiSessionFile> load_file(std::filesystem::path const& path)
{
    // Only a regular file of sane size: a link to a device or a FIFO planted
    // in its place must neither eat memory nor block the start.
    auto contents = foundation::file_io::read_regular_file(path, max_session_file_bytes);
    if (!contents)
        return std::nullopt;
    return load_text(*contents);
}

std::mutex& session_file_persist_lock()
{
    // Never destroyed: writers on other threads may still run at exit.
    static std::mutex* lock = new std::mutex;
    return *lock;
}

foundation::Result<void> update_session_file(std::filesystem::path const& path,
    std::function<Changed(UiSessionFile&)> const& change)
{
    std::lock_guard guard(session_file_persist_lock());
    auto loaded = load_file(path);
    UiSessionFile record;
    if (loaded) {
        record = std::move(*loaded);
    } else {
        std::error_code missing;
        if (std::filesystem::exists(std::filesystem::symlink_status(path, missing)))
            file::move_aside(path);
    }
    if (change(record) == Changed::No)
        return {};
    record.version = 3;
    return persist_to_path(path, record);
}

}
