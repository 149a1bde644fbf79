#include "foundation/auth/staged_git_auth.h"

#include <fmt/format.h>

namespace foundation::auth {

namespace {

std::string quoted(std::string_view text)
{
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    return out + "\"";
}

}

std::string_view git_auth_kind_name(GitAuthKind kind)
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
    return fmt::format("StagedGitAuth {{ kind: {}, username: {}, secret: \"<redacted>\", host: {} }}",
        git_auth_kind_name(kind), username ? "Some(\"<redacted>\")" : "None",
        host ? fmt::format("Some({})", quoted(*host)) : std::string("None"));
}

std::string GitIntegrationCredential::debug_text() const
{
    return fmt::format("GitIntegrationCredential {{ host: {}, username: \"<redacted>\", secret: \"<redacted>\" }}",
        quoted(host));
}

}
