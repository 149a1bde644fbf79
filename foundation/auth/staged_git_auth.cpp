#include "foundation/auth/staged_git_auth.h"

#include "foundation/util/debug_text.h"

namespace foundation::auth {

std::string_view debug_name(GitAuthKind kind)
{
    switch (kind) {
    case GitAuthKind::UsernamePassword: return "UsernamePassword";
    case GitAuthKind::Passphrase: return "Passphrase";
    case GitAuthKind::HostVerification: return "HostVerification";
    }
    return "UsernamePassword";
}

std::string_view git_auth_kind_code(GitAuthKind kind)
{
    switch (kind) {
    case GitAuthKind::UsernamePassword: return "username_password";
    case GitAuthKind::Passphrase: return "passphrase";
    case GitAuthKind::HostVerification: return "host_verification";
    }
    return "username_password";
}

std::string StagedGitAuth::debug_text() const
{
    // Secrets and user names never reach a trace.
    return debug::Struct("StagedGitAuth")
        .field("kind", kind)
        .field("username", username ? std::optional<std::string>("<redacted>") : std::nullopt)
        .field("secret", "<redacted>")
        .field("host", host)
        .finish();
}

std::string GitIntegrationCredential::debug_text() const
{
    return debug::Struct("GitIntegrationCredential")
        .field("host", host)
        .field("username", "<redacted>")
        .field("secret", "<redacted>")
        .finish();
}

}
