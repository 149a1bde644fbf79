#include "foundation/git_operation/git_operation.h"

#include "foundation/util/debug_text.h"

#include <atomic>
#include <fmt/format.h>
#include <mutex>
#include <unordered_map>
#include <utility>

namespace foundation::git_operation {

namespace {

std::atomic<uint64_t> next_id { 1 };

struct LiveOperations {
    std::mutex lock;
    std::unordered_map<uint64_t, CancellationToken> tokens;
};

LiveOperations& live_operations()
{
    // Never destroyed: the store's pool threads are detached and may end an
    // operation while the process exits, after static destructors have run.
    static LiveOperations* instance = new LiveOperations;
    return *instance;
}

thread_local std::optional<GitOperationContext> current_slot;

}

struct GitOperationContext::Inner {
    SharedString label;
    CancellationToken cancellation;
    GitOperationListener listener;
    GitOperationId id;

    Inner(SharedString label_, CancellationToken cancellation_, GitOperationListener listener_, GitOperationId id_)
        : label(std::move(label_))
        , cancellation(std::move(cancellation_))
        , listener(std::move(listener_))
        , id(id_)
    {
    }
    Inner(Inner const&) = delete;
    Inner& operator=(Inner const&) = delete;

    ~Inner()
    {
        auto& live = live_operations();
        std::lock_guard guard(live.lock);
        live.tokens.erase(id.value);
    }
};

std::string GitOperationId::debug_text() const
{
    return fmt::format("GitOperationId({})", value);
}

std::string_view debug_name(GitOutputStream stream)
{
    return stream == GitOutputStream::Stdout ? "Stdout" : "Stderr";
}

std::string GitOutputChunk::debug_text() const
{
    return debug::Struct("GitOutputChunk").field("stream", stream).field("text", text).finish();
}

std::string HookExecutionId::debug_text() const
{
    return debug::Struct("HookExecutionId").field("sid", sid).field("child_id", child_id).finish();
}

std::string debug_text(GitOperationEvent const& event)
{
    using namespace git_operation_event;
    struct Visitor {
        std::string operator()(Output const& output) const
        {
            return debug::Struct("Output").field("chunks", output.chunks).finish();
        }
        std::string operator()(HookStarted const& started) const
        {
            return debug::Struct("HookStarted").field("id", started.id).field("name", started.name).finish();
        }
        std::string operator()(HookFinished const& finished) const
        {
            return debug::Struct("HookFinished")
                .field("id", finished.id)
                .field("name", finished.name)
                .field("exit_code", finished.exit_code)
                .raw_field("duration", fmt::format("{}ns", finished.duration.count()))
                .finish();
        }
    };
    return std::visit(Visitor {}, event);
}

GitOperationContext GitOperationContext::create(std::string label, GitOperationListener listener)
{
    GitOperationId id { next_id.fetch_add(1, std::memory_order_relaxed) };
    CancellationToken token;
    {
        auto& live = live_operations();
        std::lock_guard guard(live.lock);
        live.tokens.insert_or_assign(id.value, token);
    }
    auto inner = std::make_shared<Inner>(SharedString(std::move(label)), token, std::move(listener), id);
    return GitOperationContext(std::move(inner));
}

GitOperationId GitOperationContext::id() const { return m_inner->id; }
SharedString const& GitOperationContext::label() const { return m_inner->label; }
CancellationToken const& GitOperationContext::cancellation() const { return m_inner->cancellation; }

void GitOperationContext::emit(GitOperationEvent const& event) const
{
    if (m_inner->listener)
        m_inner->listener(m_inner->id, event);
}

GitOperationScope::~GitOperationScope()
{
    if (!m_active)
        return;
    // Swap rather than assign, so the context that was attached is released
    // after the slot already holds the previous one again.
    auto attached = std::exchange(current_slot, std::move(m_previous));
}

GitOperationScope::GitOperationScope(GitOperationScope&& other) noexcept
    : m_previous(std::move(other.m_previous))
    , m_active(std::exchange(other.m_active, false))
{
}

GitOperationScope attach(GitOperationContext const& context)
{
    return GitOperationScope(std::exchange(current_slot, context));
}

std::optional<GitOperationContext> current()
{
    return current_slot;
}

void cancel(GitOperationId id)
{
    std::optional<CancellationToken> token;
    {
        auto& live = live_operations();
        std::lock_guard guard(live.lock);
        if (auto it = live.tokens.find(id.value); it != live.tokens.end())
            token = it->second;
    }
    if (token)
        token->cancel();
}

bool is_live(GitOperationId id)
{
    auto& live = live_operations();
    std::lock_guard guard(live.lock);
    return live.tokens.contains(id.value);
}

}
