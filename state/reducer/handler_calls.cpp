#include "state/reducer/handler_calls.h"

#include <utility>

namespace state::reducer {

namespace {

// Each store reduces on its own worker thread, so the bookkeeping is per thread.
thread_local HandlerCallRecorder* t_recorder = nullptr;
thread_local std::vector<std::string_view> t_unbuilt;

}

HandlerCallRecorder::HandlerCallRecorder()
    : m_outer(std::exchange(t_recorder, this))
{
}

HandlerCallRecorder::~HandlerCallRecorder()
{
    t_recorder = m_outer;
}

void note_handler_call(std::string_view handler)
{
    if (t_recorder)
        t_recorder->m_calls.push_back(handler);
}

void handler_not_built(std::string_view handler)
{
    t_unbuilt.push_back(handler);
}

std::vector<std::string_view> take_unbuilt_handlers()
{
    return std::exchange(t_unbuilt, {});
}

}
