#include "state/store/effects/clone.h"

#include "foundation/auth/askpass.h"
#include "foundation/process/child_process.h"
#include "foundation/process/git_runtime.h"
#include "foundation/process/output_text.h"
#include "state/store/effects/load_token.h"

#include <fmt/format.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <mutex>
#include <thread>
#include <unistd.h>

namespace state::store::effects::clone {

namespace {

namespace process = foundation::process;
namespace askpass = foundation::auth::askpass;

struct ActiveClone {
    std::mutex mutex;
    std::optional<process::Child> child; // guarded by `mutex`
    std::atomic<bool> aborted = false;
};

// Keys compare component by component, so "dest/" and "dest" name one clone.
std::string registry_key(std::filesystem::path const& dest)
{
    std::filesystem::path normal = dest.lexically_normal();
    std::string key = normal.native();
    while (key.size() > 1 && key.ends_with('/'))
        key.pop_back();
    return key;
}

struct Registry {
    std::mutex mutex;
    std::unordered_map<std::string, std::shared_ptr<ActiveClone>> active;
};

Registry& registry()
{
    // Never destroyed: a detached pool thread may release its registration while the process exits.
    static Registry* instance = new Registry;
    return *instance;
}

// Ties the registry entry to the clone job: the entry goes with the job, unless a newer clone of the same path replaced it.
class Registration {
public:
    Registration(std::string key, std::shared_ptr<ActiveClone> clone)
        : m_key(std::move(key))
        , m_clone(std::move(clone))
    {
    }
    Registration(Registration&& other) noexcept = default;
    Registration(Registration const&) = delete;
    ~Registration()
    {
        if (!m_clone)
            return;
        std::lock_guard guard(registry().mutex);
        auto found = registry().active.find(m_key);
        if (found != registry().active.end() && found->second == m_clone)
            registry().active.erase(found);
    }

private:
    std::string m_key;
    std::shared_ptr<ActiveClone> m_clone;
};

void kill_child(process::Child const& child)
{
    if (child.pid() > 0)
        ::kill(child.pid(), SIGKILL);
}

std::string read_all(process::UniqueFd fd, std::function<void(std::string_view)> const& on_chunk = {})
{
    std::string bytes;
    if (fd.get() < 0)
        return bytes;
    char buffer[4096];
    for (;;) {
        ssize_t got = ::read(fd.get(), buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break; // a read error ends the output; what was read still counts
        bytes.append(buffer, static_cast<size_t>(got));
        if (on_chunk)
            on_chunk(std::string_view(buffer, static_cast<size_t>(got)));
    }
    return bytes;
}

std::string trim_end(std::string text)
{
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
        text.pop_back();
    return text;
}

// Removes what an aborted clone left at a destination that did not exist before it.
std::optional<std::string> remove_partial_destination(std::filesystem::path const& dest)
{
    std::error_code error;
    auto status = std::filesystem::symlink_status(dest, error);
    if (error || status.type() == std::filesystem::file_type::not_found) {
        if (error && error != std::errc::no_such_file_or_directory)
            return fmt::format("clone aborted, but failed to inspect partially created destination `{}`: {}", dest.string(), error.message());
        return std::nullopt;
    }
    if (status.type() == std::filesystem::file_type::directory)
        std::filesystem::remove_all(dest, error);
    else
        std::filesystem::remove(dest, error);
    if (error)
        return fmt::format("clone aborted, but failed to remove partially created destination `{}`: {}", dest.string(), error.message());
    return std::nullopt;
}

// What a finished git clone gives: its output, or why it failed.
foundation::Result<CommandOutput> clone_result(foundation::Result<int> status, ActiveClone const& clone, std::string const& command_text,
    std::string const& stdout_bytes, std::string stderr_bytes, askpass::AskPassScript const& script, std::optional<askpass::PromptAuth> const& prompt_auth)
{
    int exit_status = TRY(std::move(status));

    askpass::append_host_prompt_to_stderr(stderr_bytes, script.host_prompt_log());
    CommandOutput output { command_text, process::output_text::bytes_to_text_preserving_utf8(stdout_bytes),
        process::output_text::bytes_to_text_preserving_utf8(stderr_bytes), process::exit_code_of(exit_status) };
    if (output.exit_code == 0) {
        askpass::remember_successful_prompt_auth(prompt_auth, script.passphrase_prompt_log());
        return output;
    }
    if (clone.aborted.load(std::memory_order_acquire))
        return std::unexpected(foundation::Error::backend("clone aborted"));
    std::vector<std::string> details;
    for (std::string* text : { &output.stdout_text, &output.stderr_text }) {
        std::string trimmed = trim_end(*text);
        if (!trimmed.empty())
            details.push_back(std::move(trimmed));
    }
    if (details.empty())
        return std::unexpected(foundation::Error::backend(fmt::format("{} failed", command_text)));
    return std::unexpected(foundation::Error::backend(fmt::format("{} failed: {}", command_text, fmt::join(details, "\n"))));
}

foundation::Result<CommandOutput> run_git_clone(StoreWorkerSender const& sender, ActiveClone& clone, std::string const& url,
    std::filesystem::path const& dest, std::optional<StagedGitAuth> auth, bool dest_existed)
{
    if (auto refused = check_clone_url(url))
        return std::unexpected(std::move(*refused));

    process::ProcessCommand command = process::command_for(process::current_git_runtime().preference);
    command.arg_list({ "-c", "color.ui=false", "clone", "--progress" }).arg(url).arg(dest.native());
    command.set_env("GIT_TERMINAL_PROMPT", "0");
    std::optional<askpass::PromptAuth> prompt_auth;
    if (auth && !auth->secret.empty())
        prompt_auth = askpass::prompt_auth::Staged { std::move(*auth) };
    else
        prompt_auth = askpass::take_pending_git_auth();
    askpass::AskPassScript script = TRY(askpass::create_askpass_script());
    askpass::configure_git_auth_prompt(command, prompt_auth, script);
    std::string command_text = fmt::format("git clone --progress {} {}", url, dest.string());

    process::UniqueFd out;
    process::UniqueFd err;
    {
        process::Child started = TRY(process::spawn(command, process::SpawnOptions {}));
        std::lock_guard guard(clone.mutex);
        out = started.take_stdout();
        err = started.take_stderr();
        clone.child = std::move(started);
        if (clone.aborted.load(std::memory_order_acquire))
            kill_child(*clone.child);
    }

    SharedPath shared_dest(dest); // one shared copy for every progress line
    std::string stdout_bytes;
    std::string stderr_bytes;
    std::thread stdout_reader([&] { stdout_bytes = read_all(std::move(out)); });
    std::thread progress([&] {
        std::string pending;
        auto send_lines = [&](bool ended) {
            for (std::string& line : take_progress_lines(pending, ended))
                util::send_or_log(sender, Msg(message::Internal { InternalMsg(internal::CloneRepoProgress { shared_dest, std::move(line) }) }));
        };
        stderr_bytes = read_all(std::move(err), [&](std::string_view chunk) {
            pending.append(chunk);
            send_lines(false);
        });
        send_lines(true);
    });

    // The lock is taken only for each poll, so an abort can kill the child in between.
    foundation::Result<int> status = std::unexpected(foundation::Error::io(foundation::IoErrorKind::Other));
    for (;;) {
        std::optional<int> exited;
        {
            std::lock_guard guard(clone.mutex);
            if (!clone.child) {
                status = std::unexpected(foundation::Error::io(foundation::IoErrorKind::Other));
                break;
            }
            auto polled = clone.child->try_wait();
            if (!polled) {
                status = std::unexpected(std::move(polled).error());
                break;
            }
            exited = *polled;
            if (exited)
                clone.child.reset(); // reaped: a late abort must not signal a reused process id
        }
        if (exited) {
            status = *exited;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    stdout_reader.join();
    progress.join();
    auto result = clone_result(std::move(status), clone, command_text, stdout_bytes, std::move(stderr_bytes), script, prompt_auth);
    // Only a clone whose git ran can have left a partial destination; one that existed before is never touched.
    if (!result && clone.aborted.load(std::memory_order_acquire) && !dest_existed) {
        if (auto failed = remove_partial_destination(dest))
            result = std::unexpected(foundation::Error::backend(std::move(*failed)));
    }
    return result;
}

}

std::optional<foundation::Error> check_clone_url(std::string_view url)
{
    auto is_space = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    while (!url.empty() && is_space(url.front()))
        url.remove_prefix(1);
    while (!url.empty() && is_space(url.back()))
        url.remove_suffix(1);
    if (url.empty())
        return foundation::Error::backend("clone URL cannot be empty");
    auto is_letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
    if (url.size() >= 3 && is_letter(url[0]) && url[1] == ':' && (url[2] == '/' || url[2] == '\\'))
        return std::nullopt; // a drive letter
    if (!is_letter(url[0]))
        return std::nullopt;
    size_t end = 0;
    while (end < url.size() && (std::isalnum(static_cast<unsigned char>(url[end])) || url[end] == '+' || url[end] == '-' || url[end] == '.'))
        ++end;
    if (end == url.size() || url[end] != ':')
        return std::nullopt; // scp-like addresses and plain paths
    std::string scheme(url.substr(0, end));
    for (char& c : scheme)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (scheme != "https" && scheme != "ssh" && scheme != "git" && scheme != "file")
        return foundation::Error::backend(fmt::format("unsupported clone URL scheme `{}` (allowed: https, ssh, git, file)", scheme));
    if (!url.substr(end + 1).starts_with("//"))
        return foundation::Error::backend(fmt::format("invalid clone URL format for `{}`; expected `{}://...`", scheme, scheme));
    return std::nullopt;
}

std::vector<std::string> take_progress_lines(std::string& pending, bool ended)
{
    std::vector<std::string> lines;
    auto decode = [&](std::string_view piece) {
        std::string text = process::output_text::bytes_to_text_preserving_utf8(piece);
        size_t first = text.find_first_not_of("\r\n");
        if (first == std::string::npos)
            return;
        size_t last = text.find_last_not_of("\r\n");
        lines.push_back(text.substr(first, last - first + 1));
    };
    size_t start = 0;
    for (size_t at = 0; at < pending.size(); ++at) {
        if (pending[at] != '\n' && pending[at] != '\r')
            continue;
        decode(std::string_view(pending).substr(start, at - start));
        if (pending[at] == '\r' && at + 1 < pending.size() && pending[at + 1] == '\n')
            ++at;
        start = at + 1;
    }
    if (ended) {
        decode(std::string_view(pending).substr(start));
        pending.clear();
    } else {
        pending.erase(0, start);
    }
    return lines;
}

void schedule_clone_repo(TaskExecutor const& pool, StoreWorkerSender sender, std::string url, std::filesystem::path dest,
    std::optional<StagedGitAuth> auth)
{
    auto clone = std::make_shared<ActiveClone>();
    std::string key = registry_key(dest);
    {
        std::lock_guard guard(registry().mutex);
        // A newer clone of the same path takes the entry; the older one keeps running, out of reach of aborts.
        registry().active.insert_or_assign(key, clone);
    }
    std::error_code error;
    bool dest_existed = std::filesystem::exists(dest, error) && !error;
    // Registered before queueing, so an abort that arrives while the job waits for a thread is not lost.
    auto registration = std::make_shared<Registration>(std::move(key), clone);
    pool.spawn([sender = std::move(sender), registration = std::move(registration), clone, url = std::move(url), dest = std::move(dest),
                   auth = std::move(auth), dest_existed]() mutable {
        foundation::Result<CommandOutput> result = run_git_clone(sender, *clone, url, dest, std::move(auth), dest_existed);
        bool succeeded = result.has_value();
        util::send_or_log(sender, Msg(message::Internal { InternalMsg(internal::CloneRepoFinished { url, dest, std::move(result) }) }));
        if (succeeded)
            util::send_or_log(sender, Msg(message::OpenRepo { dest }));
        registration.reset();
    });
}

void schedule_abort_clone_repo(StoreWorkerSender, std::filesystem::path dest)
{
    std::shared_ptr<ActiveClone> clone;
    {
        std::lock_guard guard(registry().mutex);
        auto found = registry().active.find(registry_key(dest));
        if (found == registry().active.end())
            return;
        clone = found->second;
    }
    clone->aborted.store(true, std::memory_order_release);
    std::lock_guard guard(clone->mutex);
    if (clone->child)
        kill_child(*clone->child);
}

}
