#pragma once

// File-system change events as the repository file monitor sees them: a
// kind with its sub-kind, the affected paths and a rescan flag for events
// the system lost.

#include <cstdint>
#include <filesystem>
#include <string>
#include <variant>
#include <vector>

namespace state::store::fs_watch {

enum class AccessMode : uint8_t { Any, Execute, Read, Write, Other };
enum class AccessKind : uint8_t { Any, Read, Open, Close, Other };
enum class CreateKind : uint8_t { Any, File, Folder, Other };
enum class RemoveKind : uint8_t { Any, File, Folder, Other };
enum class DataChange : uint8_t { Any, Size, Content, Other };
enum class MetadataKind : uint8_t { Any, AccessTime, WriteTime, Permissions, Ownership, Extended, Other };
enum class RenameMode : uint8_t { Any, To, From, Both, Other };
enum class ModifyKind : uint8_t { Any, Data, Metadata, Name, Other };

struct AccessEvent {
    AccessKind kind = AccessKind::Any;
    AccessMode mode = AccessMode::Any; // for Open and Close
};

struct ModifyEvent {
    ModifyKind kind = ModifyKind::Any;
    DataChange data = DataChange::Any;
    MetadataKind metadata = MetadataKind::Any;
    RenameMode rename = RenameMode::Any;
};

struct AnyEvent { };
struct OtherEvent { };

/// What happened to the paths of an event.
using EventKind = std::variant<AnyEvent, AccessEvent, CreateKind, ModifyEvent, RemoveKind, OtherEvent>;

/// The kind's text form, e.g. "Create(Folder)" or "Modify(Name(To))".
std::string event_kind_text(EventKind const& kind);

/// One change reported by the notification service.
struct FileEvent {
    EventKind kind = AnyEvent {};
    std::vector<std::filesystem::path> paths;
    bool rescan = false; // events were lost; everything may have changed
};

/// A failure the notification service reports while watching.
struct WatchError {
    std::string message;
    std::vector<std::filesystem::path> paths;
};

/// What the service delivers to a watcher's callback.
using WatchResult = std::variant<FileEvent, WatchError>;

inline bool is_create(EventKind const& kind) { return std::holds_alternative<CreateKind>(kind); }
inline bool is_remove(EventKind const& kind) { return std::holds_alternative<RemoveKind>(kind); }
inline bool is_access(EventKind const& kind) { return std::holds_alternative<AccessEvent>(kind); }
inline bool is_rename(EventKind const& kind)
{
    auto const* modify = std::get_if<ModifyEvent>(&kind);
    return modify && modify->kind == ModifyKind::Name;
}

}
