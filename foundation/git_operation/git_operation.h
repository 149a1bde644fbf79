#pragma once

// Tracked git operations. A job creates a context for a long operation the
// user started, attaches it to its thread and runs repository work; every
// git command run on that thread picks the context up, streams its live
// output and hook runs to the context's listener, and stops when the
// operation is cancelled by id through the process-wide registry.

#include "foundation/services/cancellation.h"
#include "foundation/util/shared_string.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace foundation::git_operation {

/// The id of a tracked git operation, unique for the life of the process and never 0.
struct GitOperationId {
    uint64_t value = 0;
    bool operator==(GitOperationId const&) const = default;
    auto operator<=>(GitOperationId const&) const = default;
    std::string debug_text() const;
};

enum class GitOutputStream : uint8_t { Stdout, Stderr };

std::string_view debug_name(GitOutputStream stream);

/// A piece of live output of one stream.
struct GitOutputChunk {
    GitOutputStream stream = GitOutputStream::Stdout;
    std::string text;
    bool operator==(GitOutputChunk const&) const = default;
    std::string debug_text() const;
};

/// One hook run: the trace2 session id of the git process that ran it and the child's number there.
struct HookExecutionId {
    SharedString sid;
    uint64_t child_id = 0;
    bool operator==(HookExecutionId const&) const = default;
    std::string debug_text() const;
};

namespace git_operation_event {
/// A batch of live output, in order of arrival.
struct Output {
    std::vector<GitOutputChunk> chunks;
    bool operator==(Output const&) const = default;
};
struct HookStarted {
    HookExecutionId id;
    std::string name;
    bool operator==(HookStarted const&) const = default;
};
struct HookFinished {
    HookExecutionId id;
    std::string name;
    std::optional<int32_t> exit_code;
    std::chrono::nanoseconds duration {};
    bool operator==(HookFinished const&) const = default;
};
}

/// What a tracked operation reports while it runs.
using GitOperationEvent = std::variant<git_operation_event::Output, git_operation_event::HookStarted,
    git_operation_event::HookFinished>;

std::string debug_text(GitOperationEvent const& event);

/// Receives the events of one operation; called from several threads at once.
using GitOperationListener = std::function<void(GitOperationId, GitOperationEvent const&)>;

/// A tracked operation: label, own cancellation flag, listener and id. Copies
/// share it; the id leaves the registry when the last copy is released.
class GitOperationContext {
public:
    /// Registers a new operation under the next id.
    static GitOperationContext create(std::string label, GitOperationListener listener);

    GitOperationId id() const;
    SharedString const& label() const;
    CancellationToken const& cancellation() const;
    /// Hands the event to the listener.
    void emit(GitOperationEvent const& event) const;

private:
    struct Inner;
    explicit GitOperationContext(std::shared_ptr<Inner> inner)
        : m_inner(std::move(inner))
    {
    }
    std::shared_ptr<Inner> m_inner;
};

/// Restores the thread's previous context when released.
class [[nodiscard]] GitOperationScope {
public:
    explicit GitOperationScope(std::optional<GitOperationContext> previous)
        : m_previous(std::move(previous))
    {
    }
    ~GitOperationScope();
    GitOperationScope(GitOperationScope&& other) noexcept;
    GitOperationScope& operator=(GitOperationScope&&) = delete;
    GitOperationScope(GitOperationScope const&) = delete;
    GitOperationScope& operator=(GitOperationScope const&) = delete;

private:
    std::optional<GitOperationContext> m_previous;
    bool m_active = true;
};

/// Makes `context` the calling thread's current operation until the scope ends.
GitOperationScope attach(GitOperationContext const& context);
/// A copy of the calling thread's current operation, if any.
std::optional<GitOperationContext> current();
/// Cancels a live operation; an id that is no longer registered does nothing.
void cancel(GitOperationId id);
/// Whether the id is still registered (its context is alive).
bool is_live(GitOperationId id);

}
