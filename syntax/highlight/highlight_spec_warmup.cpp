#include "syntax/highlight/highlight_spec_warmup.h"

#include "syntax/highlight/highlight_spec.h"
#include "syntax/prepared/unbounded_channel.h"

#include <bitset>
#include <mutex>
#include <pthread.h>
#include <thread>

namespace syntax {

namespace {

UnboundedChannel<DiffSyntaxLanguage>* highlight_spec_warmup_sender()
{
    static UnboundedChannel<DiffSyntaxLanguage>* const sender = []() -> UnboundedChannel<DiffSyntaxLanguage>* {
        auto* channel = new UnboundedChannel<DiffSyntaxLanguage>();
        try {
            std::thread([channel] {
                pthread_setname_np(pthread_self(), "syntax-warm");
                while (true) {
                    auto language = channel->receive();
                    warm_reachable_highlight_specs(language);
                }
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

void warm_reachable_highlight_specs(DiffSyntaxLanguage language)
{
    auto const* spec = tree_sitter_highlight_spec(language);
    if (!spec || !spec->injection_query)
        return;
    for (auto const& properties : spec->injection_query->properties) {
        for (auto const& property : properties) {
            if (property.key != "injection.language" || !property.value)
                continue;
            if (auto injected = injection_language_from_name(*property.value))
                tree_sitter_highlight_spec(*injected);
        }
    }
}

bool request_highlight_spec_warmup(DiffSyntaxLanguage language)
{
    static std::mutex requested_mutex;
    static std::bitset<diff_syntax_language_count> requested;
    {
        std::lock_guard lock(requested_mutex);
        if (requested.test(size_t(language)))
            return false;
        requested.set(size_t(language));
    }
    auto* sender = highlight_spec_warmup_sender();
    if (!sender)
        return false;
    sender->send(language);
    return true;
}

}
