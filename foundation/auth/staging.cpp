#include "foundation/auth/staging.h"

#include <utility>

namespace foundation::auth::staging {

namespace {
thread_local std::vector<GitIntegrationCredential> integration;
}

StagedSlot& staged()
{
    static StagedSlot slot;
    return slot;
}

SessionPassphrases& session_passphrases()
{
    static SessionPassphrases passphrases;
    return passphrases;
}

void clear_staged_git_auth()
{
    auto& slot = staged();
    std::optional<PendingStagedGitAuth> dropped;
    std::lock_guard guard(slot.lock);
    dropped = std::exchange(slot.pending, std::nullopt);
}

ScopedStagedGitAuth ScopedStagedGitAuth::stage(StagedGitAuth auth)
{
    auto& slot = staged();
    PendingStagedGitAuth pending { std::move(auth), std::this_thread::get_id() };
    {
        std::lock_guard guard(slot.lock);
        slot.pending = std::move(pending);
    }
    return ScopedStagedGitAuth();
}

ScopedStagedGitAuth::~ScopedStagedGitAuth()
{
    if (m_active)
        clear_staged_git_auth();
}

ScopedStagedGitAuth::ScopedStagedGitAuth(ScopedStagedGitAuth&& other) noexcept
    : m_active(std::exchange(other.m_active, false))
{
}

ScopedGitIntegrationCredential ScopedGitIntegrationCredential::publish(std::vector<GitIntegrationCredential> credentials)
{
    integration = std::move(credentials);
    return ScopedGitIntegrationCredential();
}

ScopedGitIntegrationCredential::~ScopedGitIntegrationCredential()
{
    if (m_active)
        integration.clear();
}

ScopedGitIntegrationCredential::ScopedGitIntegrationCredential(ScopedGitIntegrationCredential&& other) noexcept
    : m_active(std::exchange(other.m_active, false))
{
}

std::vector<GitIntegrationCredential> git_integration_credentials()
{
    return integration;
}

}
