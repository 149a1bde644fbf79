#include "state/model/activity.h"

namespace state {

std::string GitHookOperation::combined_output() const
{
    std::string text;
    if (truncated) {
        text += truncated_output_notice;
        text += '\n';
    }
    if (output) {
        for (auto const& chunk : *output)
            text += chunk.text.view();
    }
    return text;
}

std::deque<GitHookOutputChunk>& GitHookOperation::output_mut()
{
    // A snapshot may still hold the queue; copy it (chunk texts stay shared) before writing.
    if (!output)
        output = std::make_shared<std::deque<GitHookOutputChunk>>();
    else if (output.use_count() > 1)
        output = std::make_shared<std::deque<GitHookOutputChunk>>(*output);
    return *output;
}

}
