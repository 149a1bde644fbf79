#include "git-backend/repo/status/index_refresh.h"

#include "foundation/util/file_io.h"
#include "git-backend/repo/stamp.h"

#include <atomic>
#include <cerrno>
#include <ctime>
#include <fcntl.h>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace git_backend::repo::status::index_refresh {

namespace {

constexpr uint32_t regular_mode = 0100644;
constexpr uint32_t executable_mode = 0100755;

bool read_file(std::filesystem::path const& path, std::string& out)
{
    auto bytes = foundation::file_io::read_whole_file(path);
    if (!bytes)
        return false;
    out = std::move(*bytes);
    return true;
}

bool write_file(std::filesystem::path const& path, std::string const& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    return static_cast<bool>(out);
}

git_index_entry with_stat(git_index_entry const& entry, struct stat const& st)
{
    git_index_entry fresh = entry;
    fresh.ctime = { static_cast<int32_t>(st.st_ctim.tv_sec), static_cast<uint32_t>(st.st_ctim.tv_nsec) };
    fresh.mtime = { static_cast<int32_t>(st.st_mtim.tv_sec), static_cast<uint32_t>(st.st_mtim.tv_nsec) };
    fresh.dev = static_cast<uint32_t>(st.st_dev);
    fresh.ino = static_cast<uint32_t>(st.st_ino);
    fresh.uid = static_cast<uint32_t>(st.st_uid);
    fresh.gid = static_cast<uint32_t>(st.st_gid);
    fresh.file_size = static_cast<uint32_t>(st.st_size);
    return fresh;
}

bool same_stat(struct stat const& a, struct stat const& b)
{
    return a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec && a.st_ctim.tv_sec == b.st_ctim.tv_sec
        && a.st_ctim.tv_nsec == b.st_ctim.tv_nsec && a.st_size == b.st_size && a.st_ino == b.st_ino && a.st_mode == b.st_mode;
}

// Gives the files found clean by content the stat data they were hashed with,
// unless they changed since; true when any entry was brought up to date.
bool refresh_known(git_index* index, std::filesystem::path const& workdir, std::vector<tracked::Refreshable> const& known_clean)
{
    time_t const now = std::time(nullptr);
    bool changed = false;
    for (auto const& file : known_clean) {
        git_index_entry const* entry = git_index_get_bypath(index, file.path.c_str(), 0);
        struct stat st {};
        if (!entry || ::lstat((workdir / file.path).c_str(), &st) != 0 || !same_stat(st, file.st))
            continue;
        // Modified within this second: a rewrite now would leave it racy again.
        if (st.st_mtim.tv_sec >= now)
            continue;
        git_index_entry fresh = with_stat(*entry, st);
        if (git_index_add(index, &fresh) == 0)
            changed = true;
    }
    return changed;
}

// Refreshes the entries of `index` in memory; true when any was brought up to date.
bool refresh_entries(git_repository* repo, git_index* index, std::filesystem::path const& workdir, timespec const& index_mtime)
{
    time_t const now = std::time(nullptr);
    bool changed = false;
    size_t count = git_index_entrycount(index);
    for (size_t i = 0; i < count; ++i) {
        git_index_entry const* entry = git_index_get_byindex(index, i);
        if (git_index_entry_stage(entry) != 0 || (entry->mode != regular_mode && entry->mode != executable_mode)
            || (entry->flags_extended & (GIT_INDEX_ENTRY_INTENT_TO_ADD | GIT_INDEX_ENTRY_SKIP_WORKTREE)))
            continue;
        struct stat st {};
        if (::lstat((workdir / entry->path).c_str(), &st) != 0 || !S_ISREG(st.st_mode))
            continue;
        // git records size 0 for entries it could not trust when it wrote the index.
        uint32_t const size = static_cast<uint32_t>(st.st_size);
        bool const smudged = entry->file_size == 0 && size != 0;
        if (size != entry->file_size && !smudged)
            continue;
        if (((st.st_mode & S_IXUSR) != 0) != (entry->mode == executable_mode))
            continue;
        bool stat_same = tracked::same_time(entry->mtime, st.st_mtim) && tracked::same_time(entry->ctime, st.st_ctim)
            && entry->ino == static_cast<uint32_t>(st.st_ino) && entry->dev == static_cast<uint32_t>(st.st_dev);
        if (stat_same && !smudged && !tracked::racy(*entry, index_mtime))
            continue;
        // Modified within this second: a rewrite now would leave it racy again.
        if (st.st_mtim.tv_sec >= now)
            continue;
        git_oid id;
        if (git_repository_hashfile(&id, repo, entry->path, GIT_OBJECT_BLOB, nullptr) != 0)
            continue;
        if (!git_oid_equal(&id, &entry->id))
            continue;
        git_index_entry fresh = with_stat(*entry, st);
        // Replacing an entry of the same path and stage keeps the entries' order.
        if (git_index_add(index, &fresh) == 0)
            changed = true;
    }
    return changed;
}

std::filesystem::path scratch_path(std::filesystem::path const& index_file)
{
    static std::atomic<uint64_t> serial { 0 };
    return index_file.parent_path()
        / ("quillmere-index-refresh-" + std::to_string(::getpid()) + "-" + std::to_string(serial.fetch_add(1)));
}

// Installs `scratch` as the index while holding git's lock, and only while the
// index still is the one the scratch copy was made from.
bool install(std::filesystem::path const& scratch, std::filesystem::path const& index_file, stamp::RepoFileStamp const& copied)
{
    std::filesystem::path lock = index_file;
    lock += ".lock";
    int fd = ::open(lock.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0)
        return false; // someone else is writing the index: leave it to them
    ::close(fd);
    if (!(stamp::index_stamp(index_file) == copied) || ::rename(scratch.c_str(), lock.c_str()) != 0) {
        ::unlink(lock.c_str());
        return false;
    }
    if (::rename(lock.c_str(), index_file.c_str()) != 0) {
        ::unlink(lock.c_str());
        return false;
    }
    return true;
}

}

Outcome refresh(git_repository* repo, std::filesystem::path const& index_file,
    std::optional<std::vector<tracked::Refreshable>> const& known_clean, stamp::RepoFileStamp* written)
{
    char const* workdir = git_repository_workdir(repo);
    if (!workdir)
        return Outcome::Skipped;
    stamp::RepoFileStamp before = stamp::index_stamp(index_file);
    if (!before.exists || before.uncacheable)
        return Outcome::Skipped;
    struct stat index_stat {};
    std::string bytes;
    if (::stat(index_file.c_str(), &index_stat) != 0 || !read_file(index_file, bytes))
        return Outcome::Skipped;
    // The copy must be of the index the stamp describes.
    if (!(stamp::index_stamp(index_file) == before) || bytes.size() != before.len)
        return Outcome::Skipped;

    std::filesystem::path scratch = scratch_path(index_file);
    std::filesystem::path scratch_lock = scratch;
    scratch_lock += ".lock";
    Outcome outcome = Outcome::Skipped;
    if (write_file(scratch, bytes)) {
        git_index* raw = nullptr;
        if (git_index_open(&raw, scratch.c_str()) == 0) {
            libgit::Index index(raw);
            bool changed = known_clean ? refresh_known(index.get(), workdir, *known_clean)
                                       : refresh_entries(repo, index.get(), workdir, index_stat.st_mtim);
            if (!changed)
                outcome = Outcome::NothingToUpdate;
            else if (git_index_write(index.get()) == 0) {
                auto trailer = stamp::index_stamp(scratch).trailer;
                if (install(scratch, index_file, before)) {
                    outcome = Outcome::Written;
                    // The checksum tells this write from any that came after it.
                    auto installed = stamp::index_stamp(index_file);
                    if (written && trailer && installed.trailer == trailer)
                        *written = std::move(installed);
                }
            }
        }
    }
    std::error_code ignored;
    std::filesystem::remove(scratch, ignored);
    std::filesystem::remove(scratch_lock, ignored);
    return outcome;
}

}
