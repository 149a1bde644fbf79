#include "git-backend/repo/status/tracked_scan.h"

#include "git-backend/repo/status/conflicts.h"
#include "git-backend/repo/status/gitlinks.h"
#include "git-backend/util/run_wrappers.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <thread>

#include <unistd.h>

namespace git_backend::repo::status::tracked {

namespace {

constexpr uint32_t link_mode = 0120000;
constexpr uint32_t gitlink_mode = 0160000;
constexpr uint32_t folder_mode = 0040000;
// As git's preload: a thread is worth starting for about this many entries.
constexpr size_t entries_per_thread = 500;
constexpr size_t max_threads = 8;

enum class Verdict : uint8_t {
    Clean,
    Modified,
    Deleted,
    Added,
    Unsure, // stat data differ or cannot be trusted: the content decides
};

bool config_bool(git_config* config, char const* key, bool fallback)
{
    int value = fallback;
    if (!config || git_config_get_bool(&value, config, key) != 0)
        return fallback;
    return value != 0;
}

libgit::Config config_of(git_repository* repo)
{
    git_config* raw = nullptr;
    if (git_repository_config_snapshot(&raw, repo) != 0)
        return nullptr;
    return libgit::Config(raw);
}

Verdict compare(git_index_entry const& entry, std::string const& full_path, struct stat& st, struct timespec const& index_mtime,
    bool filemode)
{
    if (::lstat(full_path.c_str(), &st) != 0 || S_ISDIR(st.st_mode))
        return Verdict::Deleted;
    if (entry.flags_extended & GIT_INDEX_ENTRY_INTENT_TO_ADD)
        return Verdict::Added;
    if ((entry.mode & 0170000) == link_mode) {
        if (!S_ISLNK(st.st_mode))
            return Verdict::Modified;
    } else {
        if (!S_ISREG(st.st_mode))
            return Verdict::Modified;
        if (filemode && ((entry.mode & 0100) != 0) != ((st.st_mode & S_IXUSR) != 0))
            return Verdict::Modified;
    }
    if (entry.file_size != static_cast<uint32_t>(st.st_size))
        // git records size 0 for entries it could not trust when it wrote the index.
        return entry.file_size == 0 ? Verdict::Unsure : Verdict::Modified;
    bool stat_same = same_time(entry.mtime, st.st_mtim) && same_time(entry.ctime, st.st_ctim)
        && entry.ino == static_cast<uint32_t>(st.st_ino);
    return stat_same && !racy(entry, index_mtime) ? Verdict::Clean : Verdict::Unsure;
}

// Runs `work(begin, end)` over [0, count) on up to `threads` threads, the calling one included.
template<typename Work>
void in_parallel(size_t count, size_t threads, Work const& work, std::function<void()> const& meanwhile = {})
{
    threads = std::max<size_t>(1, std::min(threads, count));
    if (threads == 1 && !meanwhile) {
        work(0, count);
        return;
    }
    size_t chunk = (count + threads - 1) / threads;
    std::vector<std::thread> workers;
    size_t first_own = meanwhile ? threads : threads - 1;
    for (size_t i = 0; i < first_own; ++i) {
        size_t begin = std::min(count, i * chunk);
        size_t end = std::min(count, begin + chunk);
        workers.emplace_back([&work, begin, end] { work(begin, end); });
    }
    if (meanwhile)
        meanwhile();
    else
        work(std::min(count, first_own * chunk), count);
    for (auto& worker : workers)
        worker.join();
}

size_t thread_count(size_t entries)
{
    size_t cpus = std::max<unsigned>(1, std::thread::hardware_concurrency());
    return std::clamp<size_t>(entries / entries_per_thread + 1, 1, std::min(cpus, max_threads));
}

// Whether any attribute rule could convert a file on its way into the
// repository (line ends, filters, encodings): decided once per status.
bool attributes_may_convert(git_repository* repo, git_config* config, std::vector<git_index_entry const*> const& entries,
    bool saw_untracked_attributes)
{
    if (saw_untracked_attributes)
        return true;
    for (git_index_entry const* entry : entries) {
        std::string_view path = entry->path;
        if (path == ".gitattributes" || path.ends_with("/.gitattributes"))
            return true;
    }
    std::error_code ignored;
    if (std::filesystem::exists(std::filesystem::path(git_repository_commondir(repo)) / "info" / "attributes", ignored))
        return true;
    git_buf value = GIT_BUF_INIT;
    bool configured = config && git_config_get_path(&value, config, "core.attributesFile") == 0;
    git_buf_dispose(&value);
    if (configured)
        return true;
    std::filesystem::path user_rules;
    if (char const* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg)
        user_rules = std::filesystem::path(xdg) / "git" / "attributes";
    else if (char const* home = std::getenv("HOME"); home && *home)
        user_rules = std::filesystem::path(home) / ".config" / "git" / "attributes";
    if (!user_rules.empty() && std::filesystem::exists(user_rules, ignored))
        return true;
    git_config_entry* crlf = nullptr;
    if (config && git_config_get_entry(&crlf, config, "core.autocrlf") == 0) {
        // "true" converts line ends both ways, "input" on the way in; a key without value is true.
        int as_bool = 0;
        bool converts = !crlf->value || (git_config_parse_bool(&as_bool, crlf->value) == 0 ? as_bool != 0 : std::string_view(crlf->value) == "input");
        git_config_entry_free(crlf);
        if (converts)
            return true;
    }
    return false;
}

// The blob id of a file's content as it is on disk (a link: its target).
bool hash_raw(std::string const& full_path, struct stat const& st, git_oid& out)
{
    if (S_ISLNK(st.st_mode)) {
        std::string target(static_cast<size_t>(st.st_size) + 1, '\0');
        ssize_t length = ::readlink(full_path.c_str(), target.data(), target.size());
        if (length < 0)
            return false;
        return git_odb_hash(&out, target.data(), static_cast<size_t>(length), GIT_OBJECT_BLOB) == 0;
    }
    return git_odb_hashfile(&out, full_path.c_str(), GIT_OBJECT_BLOB) == 0;
}

// The blob ids of regular files as git would store them, attribute rules
// applied: one `git hash-object` for all of them (libgit2 knows no filter
// drivers), libgit2 for names git reads a line at a time.
std::vector<std::optional<git_oid>> hash_converted(git_repository* repo, std::filesystem::path const& workdir,
    std::vector<std::string const*> const& paths)
{
    std::vector<std::optional<git_oid>> ids(paths.size());
    bool plain_names = std::none_of(paths.begin(), paths.end(), [](std::string const* path) { return path->find('\n') != std::string::npos; });
    if (plain_names) {
        std::string input;
        for (std::string const* path : paths)
            input.append(*path).push_back('\n');
        auto command = util::git_workdir_cmd_for(workdir);
        command.arg_list({ "hash-object", "--stdin-paths" });
        auto options = util::default_run_options();
        options.stdin_bytes = std::move(input);
        options.stream_stdout = false;
        auto output = util::run(std::move(command), "git hash-object --stdin-paths", options, util::collect());
        if (output && output->status == 0) {
            std::string_view text = output->stdout_bytes;
            for (size_t i = 0; i < paths.size() && text.size() >= GIT_OID_HEXSZ; ++i) {
                ids[i] = libgit::oid_from_hex(text.substr(0, GIT_OID_HEXSZ));
                text.remove_prefix(std::min(text.size(), size_t(GIT_OID_HEXSZ + 1)));
            }
            return ids;
        }
    }
    for (size_t i = 0; i < paths.size(); ++i) {
        git_oid id;
        if (git_repository_hashfile(&id, repo, paths[i]->c_str(), GIT_OBJECT_BLOB, nullptr) == 0)
            ids[i] = id;
    }
    return ids;
}

}

bool same_time(git_index_time const& stored, struct timespec const& disk)
{
    return stored.seconds == static_cast<int32_t>(disk.tv_sec) && stored.nanoseconds == static_cast<uint32_t>(disk.tv_nsec);
}

bool racy(git_index_entry const& entry, struct timespec const& index_mtime)
{
    return entry.mtime.seconds > index_mtime.tv_sec
        || (entry.mtime.seconds == index_mtime.tv_sec && entry.mtime.nanoseconds >= index_mtime.tv_nsec);
}

bool supported(git_repository* repo, git_index* index)
{
    libgit::Config config = config_of(repo);
    if (!config || config_bool(config.get(), "core.ignoreCase", false) || config_bool(config.get(), "core.precomposeUnicode", false)
        || !config_bool(config.get(), "core.symlinks", true))
        return false;
    size_t count = git_index_entrycount(index);
    for (size_t i = 0; i < count; ++i) {
        if ((git_index_get_byindex(index, i)->mode & 0170000) == folder_mode)
            return false;
    }
    return true;
}

foundation::Result<Scan> scan(git_repository* repo, git_index* index, std::filesystem::path const& workdir,
    struct timespec index_mtime, std::function<foundation::Result<bool>()> const& meanwhile)
{
    libgit::Config config = config_of(repo);
    bool filemode = config_bool(config.get(), "core.fileMode", true);
    std::string root = workdir.native();
    if (!root.empty() && root.back() != '/')
        root.push_back('/');

    Scan result;
    std::vector<git_index_entry const*> files;
    std::vector<git_index_entry const*> all;
    size_t count = git_index_entrycount(index);
    files.reserve(count);
    all.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        git_index_entry const* entry = git_index_get_byindex(index, i);
        all.push_back(entry);
        if (git_index_entry_stage(entry) != 0) {
            result.saw_conflict = true;
            continue;
        }
        // Entries git is told not to look at, and submodules (checked apart).
        if ((entry->flags_extended & GIT_INDEX_ENTRY_SKIP_WORKTREE) || (entry->flags & GIT_INDEX_ENTRY_VALID)
            || (entry->mode & 0170000) == gitlink_mode)
            continue;
        files.push_back(entry);
    }

    std::vector<Verdict> verdicts(files.size(), Verdict::Clean);
    std::vector<struct stat> stats(files.size());
    foundation::Result<bool> walked = false;
    in_parallel(
        files.size(), thread_count(files.size()),
        [&](size_t begin, size_t end) {
            std::string full = root;
            for (size_t i = begin; i < end; ++i) {
                full.resize(root.size());
                full += files[i]->path;
                verdicts[i] = compare(*files[i], full, stats[i], index_mtime, filemode);
            }
        },
        [&] { walked = meanwhile(); });
    bool saw_untracked_attributes = TRY(std::move(walked));

    // The content decides for the unsure ones, hashed as git would store them.
    std::vector<size_t> unsure;
    for (size_t i = 0; i < files.size(); ++i) {
        if (verdicts[i] == Verdict::Unsure)
            unsure.push_back(i);
    }
    result.hashed = unsure.size();
    if (!unsure.empty()) {
        std::vector<std::optional<git_oid>> ids(unsure.size());
        bool converts = attributes_may_convert(repo, config.get(), all, saw_untracked_attributes);
        std::vector<size_t> converted; // positions in `unsure` of regular files under attribute rules
        for (size_t k = 0; k < unsure.size(); ++k) {
            if (converts && S_ISREG(stats[unsure[k]].st_mode))
                converted.push_back(k);
        }
        in_parallel(unsure.size(), thread_count(unsure.size() * 8), [&](size_t begin, size_t end) {
            std::string full = root;
            for (size_t k = begin; k < end; ++k) {
                size_t i = unsure[k];
                if (converts && S_ISREG(stats[i].st_mode))
                    continue;
                full.resize(root.size());
                full += files[i]->path;
                git_oid id;
                if (hash_raw(full, stats[i], id))
                    ids[k] = id;
            }
        });
        if (!converted.empty()) {
            std::vector<std::string> paths;
            paths.reserve(converted.size());
            for (size_t k : converted)
                paths.emplace_back(files[unsure[k]]->path);
            std::vector<std::string const*> names;
            for (auto const& path : paths)
                names.push_back(&path);
            auto converted_ids = hash_converted(repo, workdir, names);
            for (size_t j = 0; j < converted.size(); ++j)
                ids[converted[j]] = converted_ids[j];
        }
        for (size_t k = 0; k < unsure.size(); ++k) {
            size_t i = unsure[k];
            if (ids[k] && git_oid_equal(&*ids[k], &files[i]->id)) {
                verdicts[i] = Verdict::Clean;
                result.refreshable.push_back(Refreshable { files[i]->path, stats[i] });
            } else {
                verdicts[i] = Verdict::Modified;
            }
        }
    }

    for (size_t i = 0; i < files.size(); ++i) {
        switch (verdicts[i]) {
        case Verdict::Clean:
        case Verdict::Unsure:
            break;
        case Verdict::Modified:
            result.changes.push_back(Entry { files[i]->path, Kind::Modified, std::nullopt, false });
            break;
        case Verdict::Deleted:
            result.changes.push_back(Entry { files[i]->path, Kind::Deleted, std::nullopt, false });
            break;
        case Verdict::Added:
            result.changes.push_back(Entry { files[i]->path, Kind::Added, std::nullopt, false });
            break;
        }
    }
    if (result.saw_conflict) {
        for (auto const& [path, kind] : TRY(conflicts::unmerged(repo)))
            result.changes.push_back(Entry { path, Kind::Conflicted, kind, false });
    }
    return result;
}

}
