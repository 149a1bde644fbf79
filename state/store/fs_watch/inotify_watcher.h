#pragma once

// A file-system watcher over Linux inotify. Its callback runs on the
// watcher's own thread for every event or error; folders are watched alone
// or recursively (folders created later inside a recursive watch are added
// as they appear). Destroying the watcher ends every watch and its thread.

#include "foundation/error/error.h"
#include "state/store/fs_watch/file_event.h"

#include <filesystem>
#include <functional>
#include <memory>

namespace state::store::fs_watch {

enum class Recursive { No, Yes };

class InotifyWatcher {
public:
    using Callback = std::function<void(WatchResult)>;

    /// A watcher whose callback receives every result on the watcher's thread.
    static foundation::Result<std::unique_ptr<InotifyWatcher>> create(Callback callback);

    ~InotifyWatcher();
    InotifyWatcher(InotifyWatcher const&) = delete;
    InotifyWatcher& operator=(InotifyWatcher const&) = delete;

    /// Watches a folder alone (its direct entries) or with every folder below it.
    foundation::Result<void> watch(std::filesystem::path const& folder, Recursive recursive);

    /// The number of kernel watches held; for tests and diagnostics.
    size_t watch_count() const;

    struct Impl;

private:
    explicit InotifyWatcher(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> m_impl;
};

}
