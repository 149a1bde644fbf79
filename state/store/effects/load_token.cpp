#include "state/store/effects/load_token.h"

#include "state/msg/message.h"
#include "state/store/repo_load_trace.h"
#include "state/store/worker_channel.h"

namespace state::store::effects::util {

namespace {
constexpr std::string_view pipeline_label = "store effect pipeline";
}

void send_or_log(StoreWorkerSender const& sender, Msg message)
{
    if (sender.cancelled()) {
        repo_load_trace::record("suppress_effect_message_cancelled msg={} context={}", msg_trace_name(message), pipeline_label);
        return;
    }
    repo_load_trace::record("send_effect_message msg={} context={}", msg_trace_name(message), pipeline_label);
    if (auto const& context = sender.load_context()) {
        auto const* result = message.internal();
        if (result && result->kind() != InternalMsgKind::RepoLoadFinished) {
            repo_load_trace::record("wrap_repo_load_message repo_id={} load_epoch={} inner={}", context->first.debug_text(),
                context->second, internal_msg_trace_name(*result));
            InternalMsg inner = std::move(message.get_if<message::Internal>()->value);
            message = Msg(message::Internal { InternalMsg(internal::RepoLoadFinished { context->first, context->second, Box<InternalMsg>(std::move(inner)) }) });
        }
    }
    sender.send(std::move(message), SendFailureKind::EffectMessage, pipeline_label, DropWhenClosed::Yes);
}

}
