#include "state/store/worker_channel.h"

#include "state/msg/message.h"

namespace state::store {

namespace {
std::atomic<uint64_t> g_next_store_id { 1 };
}

StoreInstanceId StoreInstanceId::next()
{
    return { g_next_store_id.fetch_add(1, std::memory_order_relaxed) };
}

StoreWorkerCommand::StoreWorkerCommand() = default;
StoreWorkerCommand::StoreWorkerCommand(std::unique_ptr<Msg> msg)
    : message(std::move(msg))
{
}
StoreWorkerCommand::StoreWorkerCommand(StoreWorkerCommand&&) noexcept = default;
StoreWorkerCommand& StoreWorkerCommand::operator=(StoreWorkerCommand&&) noexcept = default;
StoreWorkerCommand::~StoreWorkerCommand() = default;

bool StoreWorkerCommand::is_result() const
{
    return message && message->kind() == MsgKind::Internal;
}

StoreWorkerSender::StoreWorkerSender(Sender<StoreWorkerCommand> channel, std::shared_ptr<std::atomic<bool>> accepting, StoreInstanceId store_id)
    : m_channel(std::move(channel))
    , m_accepting(std::move(accepting))
    , m_store_id(store_id)
{
}

void StoreWorkerSender::send(Msg message, SendFailureKind kind, std::string_view label, DropWhenClosed drop_when_closed) const
{
    if (drop_when_closed == DropWhenClosed::Yes && !accepting())
        return;
    std::optional<StoreWorkerCommand> rejected;
    if (m_channel.try_send(StoreWorkerCommand { std::make_unique<Msg>(std::move(message)) }, &rejected) != SendStatus::Sent) {
        rejected.reset();
        send_diagnostics::record(kind, label);
    }
}

bool StoreWorkerSender::send_stop() const
{
    return m_channel.try_send(StoreWorkerCommand::stop()) == SendStatus::Sent;
}

StoreWorkerSender StoreWorkerSender::for_load(RepoId repo_id, uint64_t load_epoch, std::shared_ptr<std::atomic<bool>> cancelled) const
{
    StoreWorkerSender sender = *this;
    sender.m_load_context = std::pair { repo_id, load_epoch };
    sender.m_cancelled = std::move(cancelled);
    return sender;
}

}
