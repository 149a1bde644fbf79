#include "syntax/prepared/drop_queue.h"

#include "syntax/prepared/unbounded_channel.h"


namespace syntax {

namespace {

UnboundedChannel<SyntaxCacheDropPayload>* syntax_cache_drop_sender()
{
    // Releasing the payload is all the thread does.
    static auto* const sender = start_channel_thread<SyntaxCacheDropPayload>("syntax-drop", [](SyntaxCacheDropPayload) { });
    return sender;
}

}

DropPlace drop_line_tokens_with_mode(SyntaxCacheDropPayload payload)
{
    if (payload.retained_bytes < drop_thread_threshold_bytes)
        return DropPlace::Inline;
    auto* sender = syntax_cache_drop_sender();
    if (!sender)
        return DropPlace::Inline;
    sender->send(std::move(payload));
    return DropPlace::DropThread;
}

}
