#pragma once

// Desktop services answered from a script, for the headless backend: tests
// queue the answers of the next choosers or answer waiting ones, and read
// what was asked and which links were opened. Nothing reaches a desktop.

#include "toolkit/services/desktop_services.h"

#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace toolkit {

class ScriptedDesktopServices final : public DesktopServices {
public:
    void prompt_for_paths(PathPromptOptions const& options, PromptReply<std::vector<std::filesystem::path>> reply) override;
    void prompt_for_new_path(NewPathRequest const& request, PromptReply<std::filesystem::path> reply) override;

    /// The answer the next open chooser gets at once; without one it waits for `answer_paths`.
    void script_paths(PathPromptAnswer answer) { m_scripted_paths.push_back(std::move(answer)); }
    /// The answer the next save chooser gets at once; without one it waits for `answer_new_path`.
    void script_new_path(NewPathAnswer answer) { m_scripted_new_paths.push_back(std::move(answer)); }
    /// Answers the oldest waiting open chooser; false when none waits.
    bool answer_paths(PathPromptAnswer answer);
    /// Answers the oldest waiting save chooser; false when none waits.
    bool answer_new_path(NewPathAnswer answer);
    /// Ends every waiting chooser without an answer, as a vanished desktop would.
    void drop_waiting_prompts();
    size_t waiting_prompts() const { return m_waiting_paths.size() + m_waiting_new_paths.size(); }

    /// Every open chooser asked for, oldest first.
    std::vector<PathPromptOptions> const& path_prompts() const { return m_path_prompts; }
    /// Every save chooser asked for, oldest first.
    std::vector<NewPathRequest> const& new_path_prompts() const { return m_new_path_prompts; }

    /// The links handed to the desktop (after the check), oldest first.
    std::vector<std::string> const& opened_urls() const { return m_opened_urls; }
    /// Makes opening a checked link fail with `error` (none: succeed).
    void set_open_url_error(std::optional<UiError> error) { m_open_url_error = std::move(error); }

protected:
    UiResult<void> open_checked_url(OpenableUrl const& url) override;

private:
    std::deque<PathPromptAnswer> m_scripted_paths;
    std::deque<NewPathAnswer> m_scripted_new_paths;
    std::deque<PromptReply<std::vector<std::filesystem::path>>> m_waiting_paths;
    std::deque<PromptReply<std::filesystem::path>> m_waiting_new_paths;
    std::vector<PathPromptOptions> m_path_prompts;
    std::vector<NewPathRequest> m_new_path_prompts;
    std::vector<std::string> m_opened_urls;
    std::optional<UiError> m_open_url_error;
};

}
