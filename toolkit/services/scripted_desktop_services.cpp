#include "toolkit/services/scripted_desktop_services.h"

namespace toolkit {

namespace {

template<typename T>
void answer_or_wait(std::deque<PromptAnswer<T>>& scripted, std::deque<PromptReply<T>>& waiting, PromptReply<T> reply)
{
    if (scripted.empty()) {
        waiting.push_back(std::move(reply));
        return;
    }
    auto answer = std::move(scripted.front());
    scripted.pop_front();
    reply.send(std::move(answer));
}

template<typename T>
bool answer_oldest(std::deque<PromptReply<T>>& waiting, PromptAnswer<T> answer)
{
    if (waiting.empty())
        return false;
    auto reply = std::move(waiting.front());
    waiting.pop_front();
    reply.send(std::move(answer));
    return true;
}

}

void ScriptedDesktopServices::prompt_for_paths(PathPromptOptions const& options, PromptReply<std::vector<std::filesystem::path>> reply)
{
    m_path_prompts.push_back(options);
    answer_or_wait(m_scripted_paths, m_waiting_paths, std::move(reply));
}

void ScriptedDesktopServices::prompt_for_new_path(NewPathRequest const& request, PromptReply<std::filesystem::path> reply)
{
    m_new_path_prompts.push_back(request);
    answer_or_wait(m_scripted_new_paths, m_waiting_new_paths, std::move(reply));
}

bool ScriptedDesktopServices::answer_paths(PathPromptAnswer answer) { return answer_oldest(m_waiting_paths, std::move(answer)); }

bool ScriptedDesktopServices::answer_new_path(NewPathAnswer answer) { return answer_oldest(m_waiting_new_paths, std::move(answer)); }

void ScriptedDesktopServices::drop_waiting_prompts()
{
    // Dropped replies answer by themselves with "no answer".
    m_waiting_paths.clear();
    m_waiting_new_paths.clear();
}

UiResult<void> ScriptedDesktopServices::open_checked_url(OpenableUrl const& url)
{
    if (m_open_url_error)
        return std::unexpected(*m_open_url_error);
    m_opened_urls.push_back(url.text);
    return {};
}

}
