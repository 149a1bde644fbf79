#include "foundation/git_operation/git_operation.h"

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
    static LiveOperations instance;
    return instance;
}

thread_local std::optional<GitOperationContext> current_slot;

std::string quoted(std::string_view text)
{
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    return out + "\"";
}

}

struct GitOperationContext::Inner {
    std::shared_ptr<std::string const> label;
    CancellationToken cancellation;
    GitOperationListener listener;
    GitOperationId id;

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

std::string_view git_output_stream_name(GitOutputStream stream)
{
    return stream == GitOutputStream::Stdout ? "Stdout" : "Stderr";
}

std::string GitOutputChunk::debug_text() const
{
    return fmt::format("GitOutputChunk {{ stream: {}, text: {} }}", git_output_stream_name(stream), quoted(text));
}

std::string HookExecutionId::debug_text() const
{
    return fmt::format("HookExecutionId {{ sid: {}, child_id: {} }}", quoted(sid ? *sid : std::string()), child_id);
}

std::string debug_text(GitOperationEvent const& event)
{
    using namespace git_operation_event;
    struct Visitor {
        std::string operator()(Output const& output) const
        {
            std::string chunks;
            for (auto const& chunk : output.chunks)
                chunks += (chunks.empty() ? "" : ", ") + chunk.debug_text();
            return fmt::format("Output {{ chunks: [{}] }}", chunks);
        }
        std::string operator()(HookStarted const& started) const
        {
            return fmt::format("HookStarted {{ id: {}, name: {} }}", started.id.debug_text(), quoted(started.name));
        }
        std::string operator()(HookFinished const& finished) const
        {
            return fmt::format("HookFinished {{ id: {}, name: {}, exit_code: {}, duration: {}ns }}",
                finished.id.debug_text(), quoted(finished.name),
                finished.exit_code ? fmt::format("Some({})", *finished.exit_code) : std::string("None"),
                finished.duration.count());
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
    auto inner = std::make_shared<Inner>(Inner {
        std::make_shared<std::string const>(std::move(label)), token, std::move(listener), id });
    return GitOperationContext(std::move(inner));
}

GitOperationId GitOperationContext::id() const { return m_inner->id; }
std::shared_ptr<std::string const> const& GitOperationContext::label() const { return m_inner->label; }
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
