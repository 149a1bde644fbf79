#pragma once

// A client of the desktop portal on the session bus: the FileChooser's
// OpenFile and SaveFile with their Request/Response protocol, and OpenURI.
// Every call blocks, so callers run it off the UI thread. D-Bus stays inside
// this folder; callers see plain values.

#include <chrono>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace toolkit::portal {

/// Which bus the portal is looked for on and how long a call may take.
struct PortalSettings {
    /// The bus address; none for the process's session bus.
    std::optional<std::string> bus_address;
    /// How long the portal may take to accept a request before it counts as absent.
    std::chrono::milliseconds call_timeout { 5000 };
};

enum class PortalFailureKind {
    /// No bus, no portal, or no reply in time: another way may be tried.
    Unreachable,
    /// The portal took part and refused or broke off the request.
    Failed,
};

struct PortalFailure {
    PortalFailureKind kind = PortalFailureKind::Failed;
    std::string message;
};

template<typename T>
using PortalResult = std::expected<T, PortalFailure>;

/// A FileChooser request; `save` selects SaveFile instead of OpenFile.
struct FileChooserRequest {
    bool save = false;
    std::string title;
    std::optional<std::string> accept_label;
    bool directory = false;
    bool multiple = false;
    std::optional<std::string> current_name;
    /// Empty for the chooser's own default.
    std::filesystem::path current_folder;
};

/// The Response of a request: code 0 with the chosen URIs, 1 when the user
/// cancelled, 2 when the portal ended it otherwise.
struct FileChooserResponse {
    uint32_t code = 2;
    std::vector<std::string> uris;
};

/// Shows the chooser and waits for the user's answer (however long the user takes).
PortalResult<FileChooserResponse> choose_files(PortalSettings const& settings, FileChooserRequest const& request);

/// Hands a web or mail link to the desktop; returns once the portal accepted it.
PortalResult<void> open_uri(PortalSettings const& settings, std::string const& uri);

/// Opens a local folder in the file manager; returns once the portal accepted it.
PortalResult<void> open_folder(PortalSettings const& settings, std::filesystem::path const& folder);

}
