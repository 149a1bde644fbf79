#pragma once

// The three process stores of git credentials: the staged slot (one
// credential for the next command of the thread that staged it), the
// passphrases remembered for this run of the application, and the linked
// accounts' credentials published per thread for the task it runs.

#include "foundation/auth/staged_git_auth.h"

#include <map>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace foundation::auth::staging {

/// The content of the staged slot: the credential and the thread that staged it.
struct PendingStagedGitAuth {
    StagedGitAuth auth;
    std::optional<std::thread::id> thread;
};

/// The process-wide staged slot and its lock.
struct StagedSlot {
    std::mutex lock;
    std::optional<PendingStagedGitAuth> pending;
};

/// Passphrases remembered against their exact prompt text, ordered by the prompt's bytes.
struct SessionPassphrases {
    std::mutex lock;
    std::map<std::string, std::string> by_prompt;
};

StagedSlot& staged();
SessionPassphrases& session_passphrases();

/// Empties the staged slot, whoever staged its content.
void clear_staged_git_auth();

/// Holds a staged credential for the calling thread; releasing it empties the slot.
class [[nodiscard]] ScopedStagedGitAuth {
public:
    static ScopedStagedGitAuth stage(StagedGitAuth auth);
    ~ScopedStagedGitAuth();
    ScopedStagedGitAuth(ScopedStagedGitAuth&& other) noexcept;
    ScopedStagedGitAuth& operator=(ScopedStagedGitAuth&&) = delete;
    ScopedStagedGitAuth(ScopedStagedGitAuth const&) = delete;

private:
    ScopedStagedGitAuth() = default;
    bool m_active = true;
};

/// Publishes linked-account credentials for the calling thread; releasing it empties the thread's list.
class [[nodiscard]] ScopedGitIntegrationCredential {
public:
    static ScopedGitIntegrationCredential publish(std::vector<GitIntegrationCredential> credentials);
    ~ScopedGitIntegrationCredential();
    ScopedGitIntegrationCredential(ScopedGitIntegrationCredential&& other) noexcept;
    ScopedGitIntegrationCredential& operator=(ScopedGitIntegrationCredential&&) = delete;
    ScopedGitIntegrationCredential(ScopedGitIntegrationCredential const&) = delete;

private:
    ScopedGitIntegrationCredential() = default;
    bool m_active = true;
};

/// A copy of the credentials published on the calling thread, in published order.
std::vector<GitIntegrationCredential> git_integration_credentials();

}
