#pragma once

// Hook runs reported by git's trace2 event stream. For a command run under a
// tracked operation, GIT_TRACE2_EVENT points at a private temporary file; a
// reader thread follows the file while the command runs, pairs the start and
// exit of each hook child and reports them to the operation's listener.

#include "foundation/git_operation/git_operation.h"
#include "foundation/process/process_command.h"

#include <nlohmann/json_fwd.hpp>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>

namespace git_backend::util::trace2 {

/// A hook child that has started and not yet exited.
struct Running {
    std::string name;
    std::chrono::steady_clock::time_point started;
    foundation::git_operation::HookExecutionId id;
};

/// Running hooks by (trace2 session id, child id).
using RunningTable = std::map<std::pair<std::string, uint64_t>, Running>;

/// The trace2 capture of one run.
class Trace2 {
public:
    /// Without a context returns none; otherwise points the command's
    /// GIT_TRACE2_EVENT at a new temporary file and starts following it.
    /// None too when the file cannot be made: the command then runs without hook events.
    static std::optional<Trace2> start(foundation::process::ProcessCommand& command,
        std::optional<foundation::git_operation::GitOperationContext> const& context);

    Trace2(Trace2&& other) noexcept;
    Trace2& operator=(Trace2&&) = delete;
    ~Trace2();

    /// Stops the reader after a last pass over the file; every event git wrote has been reported on return.
    void finish();
    std::filesystem::path const& path() const { return m_path; }

    /// The reader's stop flag; setting it wakes a reader that waits for the file to grow.
    struct StopFlag {
        std::mutex lock;
        std::condition_variable changed;
        bool stop = false;
    };

private:
    Trace2() = default;
    std::thread m_thread;
    std::shared_ptr<StopFlag> m_stop;
    std::filesystem::path m_path;
};

/// Reports the events of the complete lines in `buffer` (all of it when `final`).
void take_events(std::string& buffer, bool final, foundation::git_operation::GitOperationContext const& context,
    RunningTable& running);

/// The "child_id" of an event: an unsigned number or a string of decimal digits.
std::optional<uint64_t> number(nlohmann::json const& object);

}
