#include "state/store/fs_watch/inotify_watcher.h"

#include <fmt/format.h>

#include <cerrno>
#include <cstring>
#include <mutex>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <thread>
#include <unistd.h>
#include <unordered_map>
#include <unordered_set>

namespace state::store::fs_watch {

namespace {

constexpr uint32_t watch_mask = IN_CREATE | IN_DELETE | IN_MODIFY | IN_ATTRIB | IN_MOVED_FROM | IN_MOVED_TO
    | IN_CLOSE_WRITE | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR | IN_EXCL_UNLINK;

// The system's own text, which the monitor's failure lines show.
foundation::Error io_error(int code, std::string_view)
{
    return foundation::Error::backend(fmt::format("{} (os error {})", std::strerror(code), code));
}

}

struct InotifyWatcher::Impl {
    int fd = -1;
    int wake_fd = -1;
    Callback callback;
    std::thread thread;

    // Guards the watch tables, which the caller's thread and the reader thread share.
    mutable std::mutex mutex;
    std::unordered_map<int, std::filesystem::path> paths_by_wd;
    std::unordered_map<std::string, int> wd_by_path;
    std::unordered_set<int> recursive_wds;

    ~Impl()
    {
        if (wake_fd >= 0) {
            uint64_t one = 1;
            [[maybe_unused]] ssize_t ignored = ::write(wake_fd, &one, sizeof(one));
        }
        if (thread.joinable())
            thread.join();
        if (fd >= 0)
            ::close(fd);
        if (wake_fd >= 0)
            ::close(wake_fd);
    }

    // Adds one kernel watch; returns the errno on failure. Caller holds `mutex`.
    int add_one_locked(std::filesystem::path const& folder, bool recursive)
    {
        int wd = inotify_add_watch(fd, folder.c_str(), watch_mask);
        if (wd < 0)
            return errno;
        paths_by_wd[wd] = folder;
        wd_by_path[folder.native()] = wd;
        if (recursive)
            recursive_wds.insert(wd);
        else
            recursive_wds.erase(wd);
        return 0;
    }

    // Watches `folder` and every folder below it without following links. Caller holds `mutex`.
    int add_recursive_locked(std::filesystem::path const& folder)
    {
        int root_error = add_one_locked(folder, true);
        if (root_error != 0)
            return root_error;
        std::error_code ec;
        std::filesystem::recursive_directory_iterator it(folder, std::filesystem::directory_options::skip_permission_denied, ec);
        for (; !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
            std::error_code type_ec;
            if (it->is_directory(type_ec) && !it->is_symlink(type_ec))
                add_one_locked(it->path(), true); // a folder below that cannot be watched is skipped
        }
        return 0;
    }

    void run()
    {
        alignas(inotify_event) char buffer[64 * 1024];
        for (;;) {
            pollfd fds[2] = { { fd, POLLIN, 0 }, { wake_fd, POLLIN, 0 } };
            int ready = ::poll(fds, 2, -1);
            if (ready < 0) {
                if (errno == EINTR)
                    continue;
                callback(WatchError { fmt::format("poll failed: {}", std::strerror(errno)), {} });
                return;
            }
            if (fds[1].revents != 0)
                return;
            if ((fds[0].revents & POLLIN) == 0)
                continue;
            ssize_t length = ::read(fd, buffer, sizeof(buffer));
            if (length < 0) {
                if (errno == EINTR || errno == EAGAIN)
                    continue;
                callback(WatchError { fmt::format("read failed: {}", std::strerror(errno)), {} });
                return;
            }
            for (ssize_t offset = 0; offset < length;) {
                auto const* event = reinterpret_cast<inotify_event const*>(buffer + offset);
                offset += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
                dispatch(*event);
            }
        }
    }

    void dispatch(inotify_event const& event)
    {
        if (event.mask & IN_Q_OVERFLOW) {
            callback(FileEvent { OtherEvent {}, {}, true });
            return;
        }
        std::filesystem::path path;
        bool recursive = false;
        {
            std::lock_guard lock(mutex);
            auto it = paths_by_wd.find(event.wd);
            if (it == paths_by_wd.end())
                return;
            path = it->second;
            recursive = recursive_wds.contains(event.wd);
            if (event.mask & IN_IGNORED) {
                wd_by_path.erase(it->second.native());
                recursive_wds.erase(event.wd);
                paths_by_wd.erase(it);
                return;
            }
        }
        if (event.len > 0)
            path /= event.name;
        bool is_dir = (event.mask & IN_ISDIR) != 0;

        if (recursive && is_dir && (event.mask & (IN_CREATE | IN_MOVED_TO))) {
            std::lock_guard lock(mutex);
            add_recursive_locked(path);
        }

        auto emit = [&](EventKind kind) { callback(FileEvent { kind, { path }, false }); };
        if (event.mask & IN_CREATE)
            emit(is_dir ? CreateKind::Folder : CreateKind::File);
        if (event.mask & IN_DELETE)
            emit(is_dir ? RemoveKind::Folder : RemoveKind::File);
        if (event.mask & IN_DELETE_SELF)
            emit(RemoveKind::Folder);
        if (event.mask & IN_MODIFY)
            emit(ModifyEvent { ModifyKind::Data, DataChange::Any, MetadataKind::Any, RenameMode::Any });
        if (event.mask & IN_ATTRIB)
            emit(ModifyEvent { ModifyKind::Metadata, DataChange::Any, MetadataKind::Any, RenameMode::Any });
        if (event.mask & IN_MOVED_FROM)
            emit(ModifyEvent { ModifyKind::Name, DataChange::Any, MetadataKind::Any, RenameMode::From });
        if (event.mask & IN_MOVED_TO)
            emit(ModifyEvent { ModifyKind::Name, DataChange::Any, MetadataKind::Any, RenameMode::To });
        if (event.mask & IN_MOVE_SELF)
            emit(ModifyEvent { ModifyKind::Name, DataChange::Any, MetadataKind::Any, RenameMode::From });
        if (event.mask & IN_CLOSE_WRITE)
            emit(AccessEvent { AccessKind::Close, AccessMode::Write });
    }
};

InotifyWatcher::InotifyWatcher(std::unique_ptr<Impl> impl)
    : m_impl(std::move(impl))
{
}

InotifyWatcher::~InotifyWatcher() = default;

foundation::Result<std::unique_ptr<InotifyWatcher>> InotifyWatcher::create(Callback callback)
{
    auto impl = std::make_unique<Impl>();
    impl->callback = std::move(callback);
    impl->fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (impl->fd < 0)
        return std::unexpected(io_error(errno, "inotify_init1"));
    impl->wake_fd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (impl->wake_fd < 0)
        return std::unexpected(io_error(errno, "eventfd"));
    try {
        impl->thread = std::thread([raw = impl.get()] { raw->run(); });
    } catch (std::system_error const& error) {
        return std::unexpected(io_error(error.code().value(), "thread"));
    }
    return std::unique_ptr<InotifyWatcher>(new InotifyWatcher(std::move(impl)));
}

foundation::Result<void> InotifyWatcher::watch(std::filesystem::path const& folder, Recursive recursive)
{
    std::lock_guard lock(m_impl->mutex);
    int code = recursive == Recursive::Yes ? m_impl->add_recursive_locked(folder) : m_impl->add_one_locked(folder, false);
    if (code != 0)
        return std::unexpected(io_error(code, "inotify_add_watch"));
    return {};
}

size_t InotifyWatcher::watch_count() const
{
    std::lock_guard lock(m_impl->mutex);
    return m_impl->paths_by_wd.size();
}

}
