#pragma once

// The requests and answers of the desktop's path choosers. A prompt is
// answered exactly once: with the chosen paths, with nothing when the user
// dismissed it, or with an error. A `PromptReply` that is dropped without an
// answer answers by itself with the "no answer" error, so a waiting view is
// never left hanging.

#include <expected>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace toolkit {

/// What an open prompt lets the user choose.
struct PathPromptOptions {
    bool files = true;
    bool directories = false;
    bool multiple = false;
    /// The label of the chooser's confirm button (also its title).
    std::optional<std::string> prompt;

    friend bool operator==(PathPromptOptions const&, PathPromptOptions const&) = default;
};

/// A prompt for a path to save to.
struct NewPathRequest {
    /// The folder the chooser starts in; empty for the chooser's own default.
    std::filesystem::path directory;
    std::optional<std::string> suggested_name;

    friend bool operator==(NewPathRequest const&, NewPathRequest const&) = default;
};

enum class PromptErrorKind {
    /// The desktop could not show the chooser or reported an error.
    Failed,
    /// The prompt ended without any answer.
    NoAnswer,
};

/// Why a prompt has no choice to offer (never the user's dismissal).
struct PromptError {
    PromptErrorKind kind = PromptErrorKind::Failed;
    std::string message;

    friend bool operator==(PromptError const&, PromptError const&) = default;
};

/// The text of a prompt that ended without an answer.
inline constexpr char const* prompt_no_answer_text = "oneshot canceled";

/// A chooser's answer: the choice, none when the user dismissed it, or an error.
template<typename T>
using PromptAnswer = std::expected<std::optional<T>, PromptError>;
using PathPromptAnswer = PromptAnswer<std::vector<std::filesystem::path>>;
using NewPathAnswer = PromptAnswer<std::filesystem::path>;

/// The one-shot answering end of a prompt; usable from any thread.
template<typename T>
class PromptReply {
public:
    PromptReply() = default;
    explicit PromptReply(std::function<void(PromptAnswer<T>)> deliver)
        : m_deliver(std::move(deliver))
    {
    }
    PromptReply(PromptReply&& other) noexcept
        : m_deliver(std::exchange(other.m_deliver, nullptr))
    {
    }
    PromptReply& operator=(PromptReply&& other) noexcept
    {
        if (this != &other) {
            close();
            m_deliver = std::exchange(other.m_deliver, nullptr);
        }
        return *this;
    }
    PromptReply(PromptReply const&) = delete;
    PromptReply& operator=(PromptReply const&) = delete;
    ~PromptReply() { close(); }

    /// Delivers the answer; later calls do nothing.
    void send(PromptAnswer<T> answer)
    {
        if (auto deliver = std::exchange(m_deliver, nullptr))
            deliver(std::move(answer));
    }
    bool answered() const { return !m_deliver; }

private:
    void close() { send(std::unexpected(PromptError { PromptErrorKind::NoAnswer, prompt_no_answer_text })); }

    std::function<void(PromptAnswer<T>)> m_deliver;
};

}
