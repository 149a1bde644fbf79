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

std::deque<GitHookOutputChunk>& GitHookOperation::output_mut(uint64_t generation)
{
    // A queue made in an earlier generation may be shared with a snapshot of that generation's model: copy it
    // (the chunk texts stay shared) before the first write of this generation. Reference counts alone cannot
    // tell, because a count read as one does not order the former holder's reads before our writes.
    if (output_generation != generation) {
        output = output ? std::make_shared<std::deque<GitHookOutputChunk>>(*output) : std::make_shared<std::deque<GitHookOutputChunk>>();
        output_generation = generation;
    }
    return *output;
}

}
