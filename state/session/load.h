#pragma once

// Reading the session file (with the conversion of versions 1 and 2), moving
// an unusable file aside, and the read-modify-write every writer follows.

#include "state/session/file.h"

#include <functional>
#include <mutex>

namespace state::session {

/// The largest session file read; a larger one is unusable.
inline constexpr size_t max_session_file_bytes = 16 * 1024 * 1024;

/// The record in the file, converted to version 3; absent when the file is missing, not a
/// regular file, larger than `max_session_file_bytes` or otherwise unusable.
std::optional<UiSessionFile> load_file(std::filesystem::path const& path);

/// The record of a file's text; absent when it is not a usable session file.
std::optional<UiSessionFile> load_text(std::string_view text);


/// The process-wide lock every writer of the session file holds across its read-modify-write.
std::mutex& session_file_persist_lock();

/// Converts a version-2 record, whose pane sizes were stored scaled, to version 3.
UiSessionFile migrate_from_v2(UiSessionFile record);

/// What a writer reports about its change.
enum class Changed { No, Yes };

/// Loads the record under the session-file lock (an unusable file is moved aside and an
/// empty record used), applies the change and writes the whole record back.
foundation::Result<void> update_session_file(std::filesystem::path const& path,
    std::function<Changed(UiSessionFile&)> const& change);

}
