#pragma once

// Answering git's and ssh's credential prompts without a terminal. A command
// that may need credentials gets a freshly generated askpass script in a
// private temporary folder and environment variables from which the script
// answers; the script logs host and passphrase questions (never answers) so
// that, after the command, a host question reaches the user and a passphrase
// that was offered is remembered against its exact prompt.

#include "foundation/auth/staged_git_auth.h"
#include "foundation/error/error.h"
#include "foundation/process/process_command.h"

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace foundation::auth::askpass {

namespace prompt_auth {
struct Staged {
    StagedGitAuth auth;
    bool operator==(Staged const&) const = default;
};
struct CachedPassphrases {
    std::vector<std::pair<std::string, std::string>> pairs; // (prompt text, passphrase)
    /// Linked accounts still offered to prompts no remembered passphrase answers,
    /// so an SSH passphrase remembered once does not lock HTTPS accounts out.
    std::vector<GitIntegrationCredential> accounts;
    bool operator==(CachedPassphrases const&) const = default;
};
struct LinkedAccounts {
    std::vector<GitIntegrationCredential> accounts;
    bool operator==(LinkedAccounts const&) const = default;
};
}

/// What the askpass script may answer for one command.
using PromptAuth = std::variant<prompt_auth::Staged, prompt_auth::CachedPassphrases, prompt_auth::LinkedAccounts>;

/// Diagnostic form with every secret, user name and cached prompt answer hidden.
std::string debug_text(PromptAuth const& auth);

/// One generated script with its two prompt logs, in a private folder that is
/// deleted with everything in it when the object is released.
class AskPassScript {
public:
    AskPassScript() = default;
    explicit AskPassScript(std::filesystem::path dir);
    ~AskPassScript();
    AskPassScript(AskPassScript&& other) noexcept;
    AskPassScript& operator=(AskPassScript&& other) noexcept;
    AskPassScript(AskPassScript const&) = delete;
    AskPassScript& operator=(AskPassScript const&) = delete;

    std::filesystem::path const& dir() const { return m_dir; }
    std::filesystem::path const& script_path() const { return m_script_path; }
    std::filesystem::path const& host_prompt_log() const { return m_host_prompt_log; }
    std::filesystem::path const& passphrase_prompt_log() const { return m_passphrase_prompt_log; }

private:
    void remove();

    std::filesystem::path m_dir;
    std::filesystem::path m_script_path;
    std::filesystem::path m_host_prompt_log;
    std::filesystem::path m_passphrase_prompt_log;
};

/// Creates the script (mode 0700) and empty logs in a new private temporary folder.
Result<AskPassScript> create_askpass_script();

/// The credentials the next command on this thread may answer with; takes a staged credential out of its slot.
std::optional<PromptAuth> take_pending_git_auth();

/// Sets the askpass variables and the credential variables in the child's environment only.
void configure_git_auth_prompt(process::ProcessCommand& command, std::optional<PromptAuth> const& auth,
    AskPassScript const& script);

/// Appends the SSH host questions logged during the command to its standard error, once.
void append_host_prompt_to_stderr(std::string& stderr_bytes, std::filesystem::path const& host_prompt_log);

/// Remembers a staged passphrase against the last passphrase prompt of the command.
void remember_successful_prompt_auth(std::optional<PromptAuth> const& auth,
    std::filesystem::path const& passphrase_prompt_log);

/// The time-out of git commands in seconds, from QUILLMERE_GIT_COMMAND_TIMEOUT_SECS (default 300).
uint64_t git_command_timeout();

/// The rule behind `git_command_timeout` applied to a variable's value.
uint64_t parse_git_command_timeout(std::optional<std::string_view> value);

inline constexpr std::string_view timeout_variable = "QUILLMERE_GIT_COMMAND_TIMEOUT_SECS";

}
