#include "git-backend/util/trace2.h"

#include "foundation/util/decimal.h"

#include <nlohmann/json.hpp>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

namespace git_backend::util::trace2 {

using foundation::git_operation::GitOperationContext;
using foundation::git_operation::HookExecutionId;
namespace event = foundation::git_operation::git_operation_event;
using Clock = std::chrono::steady_clock;

namespace {

std::optional<std::filesystem::path> create_trace_file()
{
    std::error_code ec;
    auto base = std::filesystem::temp_directory_path(ec);
    if (ec)
        base = "/tmp";
    auto pattern = (base / "quillmere-trace2-XXXXXX.json").string();
    // mkstemps creates the file exclusively with mode 0600.
    int fd = ::mkostemps(pattern.data(), 5, O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    ::close(fd);
    return std::filesystem::path(pattern);
}

// Appends what was written to the file since the last read.
void read_appended(int fd, std::string& buffer)
{
    char block[8192];
    while (true) {
        ssize_t n = ::read(fd, block, sizeof block);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        buffer.append(block, static_cast<size_t>(n));
    }
}

void follow(std::filesystem::path path, GitOperationContext context, std::shared_ptr<Trace2::StopFlag> stop)
{
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return;
    std::string buffer;
    RunningTable running;
    size_t left_before = 0;
    while (true) {
        read_appended(fd, buffer);
        take_events(buffer, false, context, running);
        std::unique_lock guard(stop->lock);
        if (stop->stop)
            break;
        // A line still growing is read again at once; a quiet file is polled
        // every 20 ms, and the runner's stop ends the wait at once.
        if (buffer.size() == left_before)
            stop->changed.wait_for(guard, std::chrono::milliseconds(20), [&] { return stop->stop; });
        left_before = buffer.size();
    }
    read_appended(fd, buffer);
    take_events(buffer, true, context, running);
    ::close(fd);
}

std::optional<std::chrono::nanoseconds> duration_of(nlohmann::json const& value)
{
    if (!value.is_number())
        return std::nullopt;
    double seconds = value.get<double>();
    // Beyond about 292 years nanoseconds no longer fit.
    if (std::isnan(seconds) || seconds < 0 || seconds > 9.2e9)
        return std::nullopt;
    return std::chrono::nanoseconds(static_cast<int64_t>(seconds * 1e9));
}

void handle_line(std::string_view line, GitOperationContext const& context, RunningTable& running)
{
    auto parsed = nlohmann::json::parse(line, nullptr, false);
    if (parsed.is_discarded() || !parsed.is_object())
        return;
    auto event_name = parsed.find("event");
    if (event_name == parsed.end() || !event_name->is_string())
        return;
    auto sid = parsed.find("sid");
    if (sid == parsed.end() || !sid->is_string())
        return;
    auto child_id = number(parsed);
    if (!child_id)
        return;
    auto const& name = event_name->get_ref<std::string const&>();
    auto const& sid_text = sid->get_ref<std::string const&>();
    if (name == "child_start") {
        auto child_class = parsed.find("child_class");
        auto hook_name = parsed.find("hook_name");
        if (child_class == parsed.end() || *child_class != "hook")
            return;
        if (hook_name == parsed.end() || !hook_name->is_string() || hook_name->get_ref<std::string const&>().empty())
            return;
        HookExecutionId id { foundation::SharedString(sid_text), *child_id };
        auto hook = hook_name->get<std::string>();
        running.insert_or_assign({ sid_text, *child_id }, Running { hook, Clock::now(), id });
        context.emit(event::HookStarted { id, hook });
    } else if (name == "child_exit") {
        auto found = running.find({ sid_text, *child_id });
        if (found == running.end())
            return;
        auto entry = std::move(found->second);
        running.erase(found);
        std::optional<int32_t> exit_code;
        if (auto code = parsed.find("code"); code != parsed.end() && code->is_number_integer()) {
            if (code->is_number_unsigned()) {
                auto value = code->get<uint64_t>();
                if (value <= static_cast<uint64_t>(INT32_MAX))
                    exit_code = static_cast<int32_t>(value);
            } else {
                auto value = code->get<int64_t>();
                if (value >= INT32_MIN && value <= INT32_MAX)
                    exit_code = static_cast<int32_t>(value);
            }
        }
        std::optional<std::chrono::nanoseconds> duration;
        if (auto t_rel = parsed.find("t_rel"); t_rel != parsed.end())
            duration = duration_of(*t_rel);
        if (!duration)
            duration = std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - entry.started);
        context.emit(event::HookFinished { entry.id, entry.name, exit_code, *duration });
    }
}

}

std::optional<uint64_t> number(nlohmann::json const& object)
{
    auto found = object.find("child_id");
    if (found == object.end())
        return std::nullopt;
    if (found->is_number_unsigned())
        return found->get<uint64_t>();
    if (found->is_number_integer()) {
        auto value = found->get<int64_t>();
        if (value < 0)
            return std::nullopt;
        return static_cast<uint64_t>(value);
    }
    if (!found->is_string())
        return std::nullopt;
    return foundation::parse_decimal<uint64_t>(found->get_ref<std::string const&>(), foundation::PlusSign::Allowed);
}

void take_events(std::string& buffer, bool final, GitOperationContext const& context, RunningTable& running)
{
    auto last_newline = buffer.rfind('\n');
    std::string text;
    if (last_newline == std::string::npos) {
        if (!final)
            return;
        text = std::move(buffer);
        buffer.clear();
    } else {
        text = buffer.substr(0, last_newline + 1);
        buffer.erase(0, last_newline + 1);
    }
    std::string_view rest = text;
    while (!rest.empty()) {
        auto end = rest.find('\n');
        auto line = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view {} : rest.substr(end + 1);
        if (!line.empty())
            handle_line(line, context, running);
    }
}

std::optional<Trace2> Trace2::start(foundation::process::ProcessCommand& command,
    std::optional<GitOperationContext> const& context)
{
    if (!context)
        return std::nullopt;
    auto path = create_trace_file();
    if (!path)
        return std::nullopt;
    command.set_env("GIT_TRACE2_EVENT", path->native());
    Trace2 capture;
    capture.m_path = *path;
    capture.m_stop = std::make_shared<StopFlag>();
    capture.m_thread = std::thread(follow, *path, *context, capture.m_stop);
    return capture;
}

void Trace2::finish()
{
    if (m_stop) {
        {
            std::lock_guard guard(m_stop->lock);
            m_stop->stop = true;
        }
        m_stop->changed.notify_all();
    }
    if (m_thread.joinable())
        m_thread.join();
    if (!m_path.empty()) {
        std::error_code ignored;
        std::filesystem::remove(m_path, ignored);
        m_path.clear();
    }
}

Trace2::Trace2(Trace2&& other) noexcept
    : m_thread(std::move(other.m_thread))
    , m_stop(std::move(other.m_stop))
    , m_path(std::exchange(other.m_path, {}))
{
}

Trace2::~Trace2()
{
    finish();
}

}
