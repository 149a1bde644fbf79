#pragma once

// Bookkeeping of the handler calls of one thread's reductions: which handler
// each case reached (for tests of the dispatch), and which handlers reported
// that they are not written yet, so that the reduction can tell the user.

#include <string_view>
#include <vector>

namespace state::reducer {

/// Calls a handler and notes its name for an active `HandlerCallRecorder`.
#define QUILLMERE_CALL_HANDLER(handler, ...) (::state::reducer::note_handler_call(#handler), handler(__VA_ARGS__))

/// Notes that the current case calls `handler` (a name with static storage).
void note_handler_call(std::string_view handler);

/// While alive, records the handlers that reductions on this thread call, outermost first.
class HandlerCallRecorder {
public:
    HandlerCallRecorder();
    ~HandlerCallRecorder();
    HandlerCallRecorder(HandlerCallRecorder const&) = delete;
    HandlerCallRecorder& operator=(HandlerCallRecorder const&) = delete;

    std::vector<std::string_view> const& calls() const { return m_calls; }
    void clear() { m_calls.clear(); }

private:
    friend void note_handler_call(std::string_view);
    std::vector<std::string_view> m_calls;
    HandlerCallRecorder* m_outer;
};

/// Called by a handler that is not written yet; it leaves the model and its list as they were.
void handler_not_built(std::string_view handler);

/// The handlers that reported themselves not built since the last call, oldest first; clears them.
std::vector<std::string_view> take_unbuilt_handlers();

}
