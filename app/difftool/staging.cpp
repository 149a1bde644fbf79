#include "app/difftool/staging.h"

#include "app/cli/input_resolution.h"
#include "foundation/error/error.h"
#include "foundation/util/file_io.h"

#include <fmt/format.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace app::difftool_mode {

namespace fs = std::filesystem;
using cli::error_text;
using cli::lossy;

Prepared Prepared::as_they_are(cli::DifftoolArgs const& args)
{
    return Prepared(args.local.value_or(fs::path()), args.remote.value_or(fs::path()), std::nullopt);
}

Prepared::Prepared(fs::path left, fs::path right, std::optional<fs::path> staging)
    : m_left(std::move(left))
    , m_right(std::move(right))
    , m_staging(std::move(staging))
{
}

Prepared::Prepared(Prepared&& other) noexcept
    : m_left(std::move(other.m_left))
    , m_right(std::move(other.m_right))
    , m_staging(std::exchange(other.m_staging, std::nullopt))
    , m_signal_cleanup(std::exchange(other.m_signal_cleanup, false))
{
}

namespace {

// An interrupted diff must not leave its staging area behind. The handler may
// only make async-signal-safe calls, so the area's entries are listed, deepest
// first, while no signal can arrive, and the handler unlinks them one by one.
std::vector<std::string> g_cleanup_paths;
int const g_cleanup_signals[] = { SIGINT, SIGTERM, SIGHUP };
struct sigaction g_previous_actions[std::size(g_cleanup_signals)];

extern "C" void remove_staging_area_and_die(int signal_number)
{
    for (auto const& path : g_cleanup_paths) {
        if (::unlink(path.c_str()) != 0)
            ::rmdir(path.c_str());
    }
    ::signal(signal_number, SIG_DFL);
    ::raise(signal_number);
}

sigset_t cleanup_signal_set()
{
    sigset_t set;
    sigemptyset(&set);
    for (int number : g_cleanup_signals)
        sigaddset(&set, number);
    return set;
}

}

SignalsHeld::SignalsHeld()
{
    auto set = cleanup_signal_set();
    ::sigprocmask(SIG_BLOCK, &set, &m_previous);
}

SignalsHeld::~SignalsHeld() { ::sigprocmask(SIG_SETMASK, &m_previous, nullptr); }

void Prepared::remove_on_signal()
{
    if (!m_staging)
        return;
    SignalsHeld held;
    std::vector<std::string> paths { m_staging->native() };
    std::error_code ec;
    for (fs::recursive_directory_iterator it(*m_staging, ec), end; !ec && it != end; it.increment(ec))
        paths.push_back(it->path().native());
    g_cleanup_paths.assign(paths.rbegin(), paths.rend());
    struct sigaction action { };
    action.sa_handler = remove_staging_area_and_die;
    sigemptyset(&action.sa_mask);
    for (size_t i = 0; i < std::size(g_cleanup_signals); ++i)
        ::sigaction(g_cleanup_signals[i], &action, &g_previous_actions[i]);
    m_signal_cleanup = true;
}

Prepared::~Prepared()
{
    if (!m_staging)
        return;
    // A signal that arrives now is taken after the removal, with its old action.
    SignalsHeld held;
    if (m_signal_cleanup) {
        for (size_t i = 0; i < std::size(g_cleanup_signals); ++i)
            ::sigaction(g_cleanup_signals[i], &g_previous_actions[i], nullptr);
        g_cleanup_paths.clear();
    }
    std::error_code ignored;
    fs::remove_all(*m_staging, ignored);
}

namespace staging {

namespace {

std::error_code errno_code(int code) { return std::error_code(code, std::generic_category()); }

// The entry's type as the listing says, else from its own metadata.
std::expected<fs::file_type, std::string> entry_type(fs::directory_entry const& entry)
{
    std::error_code ec;
    auto status = entry.symlink_status(ec);
    if (ec)
        return std::unexpected(
            fmt::format("Failed to read file type for {}: {}", lossy(entry.path()), error_text(ec)));
    return status.type();
}

bool starts_with_components(fs::path const& path, fs::path const& root)
{
    auto p = path.begin();
    for (auto r = root.begin(); r != root.end(); ++r, ++p) {
        if (r->empty() && std::next(r) == root.end())
            break; // a root written with a trailing separator
        if (p == path.end() || *p != *r)
            return false;
    }
    return true;
}

std::expected<void, std::string> copy_file_content(fs::path const& from, fs::path const& to)
{
    std::error_code ec;
    fs::copy_file(from, to, fs::copy_options::overwrite_existing, ec);
    if (ec)
        return std::unexpected(error_text(ec));
    // copy_file keeps the permission bits already.
    return {};
}

std::expected<void, std::string> materialise(fs::path const& link, std::string const& target,
    fs::path const& destination, Budget& budget)
{
    TRY(budget.one_more_file(link, target.size()));
    if (auto written = foundation::file_io::write_whole_file(destination, target); !written)
        return std::unexpected(fmt::format("Failed to materialize unresolved symlink {} into {}: {}", lossy(link),
            lossy(destination), error_text(written.error())));
    return {};
}

}

std::expected<void, std::string> Budget::allows(fs::path const& resolved, fs::path const& asked) const
{
    for (auto const& root : roots) {
        if (starts_with_components(resolved, root))
            return {};
    }
    std::string listed;
    for (auto const& root : roots) {
        if (!listed.empty())
            listed += ", ";
        listed += lossy(root);
    }
    return std::unexpected(fmt::format("Refusing to dereference path outside allowed roots while staging directory "
                                       "diff inputs: {} resolved to {} (allowed roots: {})",
        lossy(asked), lossy(resolved), listed));
}

std::expected<void, std::string> Budget::one_more_file(fs::path const& path, uint64_t size)
{
    ++files;
    if (files > MAX_FILES)
        return std::unexpected(fmt::format(
            "Refusing to stage directory diff inputs: exceeded file limit ({}) at {}", MAX_FILES, lossy(path)));
    uint64_t sum = 0;
    bytes = __builtin_add_overflow(bytes, size, &sum) ? UINT64_MAX : sum;
    if (bytes > MAX_BYTES)
        return std::unexpected(fmt::format(
            "Refusing to stage directory diff inputs: exceeded byte limit ({}) at {}", MAX_BYTES, lossy(path)));
    return {};
}

std::expected<bool, std::string> contains_a_link(fs::path const& directory)
{
    std::error_code ec;
    auto status = fs::symlink_status(directory, ec);
    if (ec)
        return std::unexpected(fmt::format(
            "Failed to read metadata for directory diff input {}: {}", lossy(directory), error_text(ec)));
    if (fs::is_symlink(status))
        return true;
    return look_for_a_link(directory, 0);
}

std::expected<bool, std::string> look_for_a_link(fs::path const& directory, uint32_t depth)
{
    if (depth > MAX_DEPTH)
        return std::unexpected(fmt::format("Refusing to inspect directory diff input for symlinks: exceeded "
                                           "recursion depth limit ({}) at {}",
            MAX_DEPTH, lossy(directory)));
    std::error_code ec;
    fs::directory_iterator it(directory, ec);
    if (ec)
        return std::unexpected(fmt::format(
            "Failed to read directory {} while inspecting for symlinks: {}", lossy(directory), error_text(ec)));
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        if (ec)
            return std::unexpected(
                fmt::format("Failed to read entry in {}: {}", lossy(directory), error_text(ec)));
        auto type = TRY(entry_type(*it));
        if (type == fs::file_type::symlink)
            return true;
        if (type == fs::file_type::directory && TRY(look_for_a_link(it->path(), depth + 1)))
            return true;
    }
    if (ec)
        return std::unexpected(fmt::format("Failed to read entry in {}: {}", lossy(directory), error_text(ec)));
    return false;
}

std::expected<std::vector<fs::path>, std::string> allowed_roots(fs::path const& left, fs::path const& right)
{
    std::vector<fs::path> roots;
    auto add = [&](fs::path const& root) {
        if (std::find(roots.begin(), roots.end(), root) == roots.end())
            roots.push_back(root);
    };
    struct Side {
        fs::path const& path;
        char const* name;
    };
    for (auto side : { Side { left, "local" }, Side { right, "remote" } }) {
        std::error_code ec;
        auto canonical = fs::canonical(side.path, ec);
        if (ec)
            return std::unexpected(fmt::format("Failed to resolve {} directory {} while preparing directory diff "
                                               "staging boundaries: {}",
                side.name, lossy(side.path), error_text(ec)));
        if (auto root = git_root::find_git_root(side.path))
            add(*root);
        add(canonical);
    }
    std::error_code ec;
    auto cwd = fs::current_path(ec);
    if (!ec) {
        // The working directory's repository, never the directory itself.
        if (auto root = git_root::find_git_root(cwd))
            add(*root);
    }
    return roots;
}

std::expected<void, std::string> copy_resolving_links(fs::path const& source, fs::path const& destination,
    Budget& budget, uint32_t depth)
{
    if (depth > MAX_DEPTH)
        return std::unexpected(fmt::format(
            "Refusing to stage directory diff inputs: exceeded recursion depth limit ({}) at {}", MAX_DEPTH,
            lossy(source)));
    std::error_code ec;
    auto canonical = fs::canonical(source, ec);
    if (ec)
        return std::unexpected(fmt::format(
            "Failed to resolve directory {} while staging directory diff inputs: {}", lossy(source), error_text(ec)));
    TRY(budget.allows(canonical, source));
    if (budget.active.contains(canonical))
        return std::unexpected(fmt::format(
            "Detected symlink cycle while staging directory diff inputs at {}", lossy(source)));
    budget.active.insert(canonical);

    auto result = [&]() -> std::expected<void, std::string> {
        std::error_code ec;
        fs::create_directories(destination, ec);
        if (ec)
            return std::unexpected(
                fmt::format("Failed to create staged directory {}: {}", lossy(destination), error_text(ec)));
        fs::directory_iterator it(source, ec);
        if (ec)
            return std::unexpected(fmt::format("Failed to read directory {}: {}", lossy(source), error_text(ec)));
        for (; it != fs::directory_iterator(); it.increment(ec)) {
            if (ec)
                return std::unexpected(fmt::format("Failed to read entry in {}: {}", lossy(source), error_text(ec)));
            auto source_entry = source / it->path().filename();
            auto destination_entry = destination / it->path().filename();
            ++budget.entries;
            if (budget.entries > MAX_ENTRIES)
                return std::unexpected(fmt::format(
                    "Refusing to stage directory diff inputs: exceeded entry limit ({}) at {}", MAX_ENTRIES,
                    lossy(source_entry)));
            auto type = TRY(entry_type(*it));
            if (type == fs::file_type::symlink) {
                TRY(copy_what_the_link_points_at(source_entry, destination_entry, budget, depth + 1));
            } else if (type == fs::file_type::regular) {
                struct stat own { };
                if (::lstat(source_entry.c_str(), &own) != 0)
                    return std::unexpected(fmt::format("Failed to read metadata for {}: {}", lossy(source_entry),
                        error_text(errno_code(errno))));
                TRY(budget.one_more_file(source_entry, static_cast<uint64_t>(own.st_size)));
                if (auto ok = copy_file_content(source_entry, destination_entry); !ok)
                    return std::unexpected(fmt::format("Failed to stage file {} to {}: {}", lossy(source_entry),
                        lossy(destination_entry), ok.error()));
            } else if (type == fs::file_type::directory) {
                TRY(copy_resolving_links(source_entry, destination_entry, budget, depth + 1));
            } else {
                return std::unexpected(fmt::format(
                    "Unsupported entry type at {} while staging directory diff inputs", lossy(source_entry)));
            }
        }
        if (ec)
            return std::unexpected(fmt::format("Failed to read entry in {}: {}", lossy(source), error_text(ec)));
        return {};
    }();
    budget.active.erase(canonical);
    return result;
}

std::expected<void, std::string> copy_what_the_link_points_at(fs::path const& link, fs::path const& destination,
    Budget& budget, uint32_t depth)
{
    std::error_code ec;
    auto target_text = fs::read_symlink(link, ec);
    if (ec)
        return std::unexpected(
            fmt::format("Failed to read symlink target {}: {}", lossy(link), error_text(ec)));
    auto target = target_text.is_absolute() ? target_text : link.parent_path() / target_text;
    auto canonical = fs::canonical(target, ec);
    if (ec) {
        if (ec == std::errc::no_such_file_or_directory)
            return materialise(link, target_text.native(), destination, budget);
        return std::unexpected(
            fmt::format("Failed to resolve symlink target {}: {}", lossy(link), error_text(ec)));
    }
    TRY(budget.allows(canonical, link));
    auto status = fs::status(canonical, ec);
    if (ec)
        return materialise(link, target_text.native(), destination, budget);
    if (fs::is_directory(status))
        return copy_resolving_links(canonical, destination, budget, depth);
    if (fs::is_regular_file(status)) {
        auto size = fs::file_size(canonical, ec);
        TRY(budget.one_more_file(canonical, ec ? 0 : size));
        if (auto ok = copy_file_content(canonical, destination); !ok)
            return std::unexpected(fmt::format("Failed to stage symlink target file {} to {}: {}", lossy(canonical),
                lossy(destination), ok.error()));
        return {};
    }
    return materialise(link, target_text.native(), destination, budget);
}

std::expected<Prepared, std::string> stage(fs::path const& left, fs::path const& right)
{
    // Held until the area is complete and the handler that removes it is in place.
    SignalsHeld held;
    std::error_code ec;
    auto temp = fs::temp_directory_path(ec);
    if (ec)
        return std::unexpected(
            fmt::format("Failed to create temporary directory staging area: {}", error_text(ec)));
    std::string pattern = (temp / "quillmere-difftool-XXXXXX").native();
    if (!::mkdtemp(pattern.data()))
        return std::unexpected(fmt::format(
            "Failed to create temporary directory staging area: {}", error_text(errno_code(errno))));
    fs::path area(pattern);
    // Owned from here on: every early return removes it.
    Prepared prepared(area / "left", area / "right", area);

    Budget budget;
    budget.roots = TRY(allowed_roots(left, right));
    TRY(copy_resolving_links(left, prepared.left(), budget, 0));
    TRY(copy_resolving_links(right, prepared.right(), budget, 0));
    prepared.remove_on_signal();
    return prepared;
}

}

}
