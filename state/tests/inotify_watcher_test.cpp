#include "state/store/channel.h"
#include "state/store/fs_watch/inotify_watcher.h"
#include "test-support/temp_dir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>

using namespace state::store;
using namespace state::store::fs_watch;
namespace fs = std::filesystem;

namespace {

// Waits for an event of `path` whose kind text is `kind`.
bool saw(Receiver<WatchResult>& events, fs::path const& path, std::string_view kind)
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < deadline) {
        std::optional<WatchResult> result;
        if (events.recv_timeout(std::chrono::milliseconds(200), result) != RecvStatus::Received)
            continue;
        auto const* event = std::get_if<FileEvent>(&*result);
        if (event && !event->paths.empty() && event->paths.front() == path && event_kind_text(event->kind) == kind)
            return true;
    }
    return false;
}

}

TEST(InotifyWatcher, ReportsFilesInFoldersCreatedInsideARecursiveWatch)
{
    test_support::TempDir dir;
    auto [sender, receiver] = make_channel<WatchResult>();
    auto watcher = InotifyWatcher::create([sender = sender](WatchResult result) { (void)sender.try_send(std::move(result)); });
    ASSERT_TRUE(watcher);
    ASSERT_TRUE((*watcher)->watch(dir.path(), Recursive::Yes));

    std::ofstream(dir / "top.txt") << "x";
    EXPECT_TRUE(saw(receiver, dir / "top.txt", "Create(File)"));
    fs::create_directory(dir / "sub");
    EXPECT_TRUE(saw(receiver, dir / "sub", "Create(Folder)"));
    // The new folder joined the watch; give the reader a moment to add it.
    for (int i = 0; i < 100 && (*watcher)->watch_count() < 2; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::ofstream(dir / "sub" / "inner.txt") << "y";
    EXPECT_TRUE(saw(receiver, dir / "sub" / "inner.txt", "Access(Close(Write))"));
}

TEST(InotifyWatcher, WatchingAMissingFolderFailsWithTheSystemText)
{
    test_support::TempDir dir;
    auto watcher = InotifyWatcher::create([](WatchResult) { });
    ASSERT_TRUE(watcher);
    auto watched = (*watcher)->watch(dir / "missing", Recursive::No);
    ASSERT_FALSE(watched);
    EXPECT_NE(watched.error().display_text().find("No such file or directory"), std::string::npos);
}
