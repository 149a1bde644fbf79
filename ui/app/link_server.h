#pragma once

// The local link socket of the running program: where it lives, its start
// at launch (with recovery from a socket left by a copy that is gone), the
// listener thread that hands each request line to the UI thread and writes
// the reply, and the answers that need no pairing ("show",
// "open_repository"). A second start hands its repository over this socket
// instead of taking it over.

#include "toolkit/app/app.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <optional>
#include <string>

namespace ui::app {

/// "ipc.sock" in the data directory, or "quillmere-USER.sock" in the temporary
/// directory when that path would be 101 bytes or longer; none without a data directory.
std::optional<std::filesystem::path> link_socket_path();
/// The same choice for a given data directory.
std::filesystem::path link_socket_path_in(std::filesystem::path const& data_dir);

/// Starts listening (main mode only); every failure is one line on standard error.
void start_link_server(toolkit::App& app);

/// Answers one request on the UI thread; the reply object.
nlohmann::json answer_in_app(toolkit::App& app, nlohmann::json const& request);

/// Whether a running copy answers on the link socket.
bool running_copy_listens();

/// What became of handing a start to a running copy.
enum class HandOff { NoRunningCopy, Handed, Refused };
/// Asks a running copy to show `path` (or its main window); a refusal's text goes to standard error.
HandOff hand_off_to_running_copy(std::optional<std::filesystem::path> const& path);

}
