#pragma once

// Credentials for git commands, as the user typed them or as a linked hosting
// account offers them. They live only in memory and in the environment of the
// one git child that needs them; their diagnostic forms never show a secret.

#include <cstdint>
#include <optional>
#include <string>

namespace foundation::auth {

/// What a staged secret answers.
enum class GitAuthKind : uint8_t { UsernamePassword, Passphrase, HostVerification };

std::string_view debug_name(GitAuthKind kind);
/// The code by which the askpass script knows the kind.
std::string_view git_auth_kind_code(GitAuthKind kind);

/// A credential handed to the next git command of a retried operation.
struct StagedGitAuth {
    GitAuthKind kind = GitAuthKind::UsernamePassword;
    std::optional<std::string> username;
    std::string secret;
    /// When present, only prompts naming this host are answered.
    std::optional<std::string> host;

    bool operator==(StagedGitAuth const&) const = default;
    /// Diagnostic form: user name and secret shown as "<redacted>", the host in clear.
    std::string debug_text() const;
};

/// A linked hosting account's credential offered to git.
struct GitIntegrationCredential {
    std::string host;
    std::string username;
    std::string secret;

    bool operator==(GitIntegrationCredential const&) const = default;
    /// Diagnostic form: the host in clear, user name and secret as "<redacted>".
    std::string debug_text() const;
};

}
