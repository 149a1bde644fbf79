#include "syntax/highlight/highlight_spec_warmup.h"

#include "syntax/highlight/highlight_spec.h"
#include "syntax/prepared/unbounded_channel.h"

#include <bitset>
#include <mutex>

namespace syntax {

namespace {

UnboundedChannel<DiffSyntaxLanguage>* highlight_spec_warmup_sender()
{
    static auto* const sender = start_channel_thread<DiffSyntaxLanguage>("syntax-warm", warm_reachable_highlight_specs);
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
