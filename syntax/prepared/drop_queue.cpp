#include "syntax/prepared/drop_queue.h"

#include "syntax/prepared/unbounded_channel.h"

#include <pthread.h>
#include <thread>

namespace syntax {

namespace {

UnboundedChannel<SyntaxCacheDropPayload>* syntax_cache_drop_sender()
{
    static UnboundedChannel<SyntaxCacheDropPayload>* const sender = []() -> UnboundedChannel<SyntaxCacheDropPayload>* {
        // Lives for the process: the detached thread keeps receiving from it.
        auto* channel = new UnboundedChannel<SyntaxCacheDropPayload>();
        try {
            std::thread([channel] {
                pthread_setname_np(pthread_self(), "quillmere-syntax-drop");
                while (true)
                    channel->receive();
            }).detach();
        } catch (std::system_error const&) {
            delete channel;
            return nullptr;
        }
        return channel;
    }();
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
