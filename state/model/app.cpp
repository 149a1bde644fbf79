#include "state/model/app.h"

#include "foundation/util/debug_text.h"

namespace state {

std::string_view debug_name(AuthPromptKind kind)
{
    static constexpr std::string_view names[] = { "UsernamePassword", "Passphrase", "HostVerification" };
    return names[static_cast<size_t>(kind)];
}

std::string AuthRetryOperation::debug_text() const
{
    struct Visitor {
        std::string operator()(auth_retry::RepoCommand const& retry) const
        {
            return foundation::debug::Struct("RepoCommand").raw_field("repo_id", retry.repo_id.debug_text()).raw_field("command", retry.command.debug_text()).finish();
        }
        std::string operator()(auth_retry::SafePushAfterCommit const& retry) const
        {
            return foundation::debug::Struct("SafePushAfterCommit").raw_field("repo_id", retry.repo_id.debug_text()).field("context", retry.context).finish();
        }
        std::string operator()(auth_retry::Commit const& retry) const
        {
            return foundation::debug::Struct("Commit")
                .raw_field("repo_id", retry.repo_id.debug_text())
                .field("message", retry.message)
                .field("amend", retry.amend)
                .field("push_after_commit", retry.push_after_commit)
                .field("identity", retry.identity)
                .finish();
        }
        std::string operator()(auth_retry::Clone const& retry) const
        {
            return foundation::debug::Struct("Clone").field("url", retry.url).field("dest", retry.dest).finish();
        }
    };
    return std::visit(Visitor {}, value);
}

AppState AppState::new_window(GitRuntimeState git_runtime)
{
    AppState state;
    state.git_runtime = std::move(git_runtime);
    return state;
}

RepoState* AppState::repo(RepoId id)
{
    for (auto& repo : repos) {
        if (repo.id == id)
            return &repo;
    }
    return nullptr;
}

RepoState const* AppState::repo(RepoId id) const
{
    for (auto const& repo : repos) {
        if (repo.id == id)
            return &repo;
    }
    return nullptr;
}

RepoState const* AppState::active() const
{
    return active_repo ? repo(*active_repo) : nullptr;
}

void AppState::push_notification(uint8_t kind, std::string message)
{
    notifications.push_back({ std::move(message), WallTime::now(), kind });
    if (notifications.size() > notification_limit)
        notifications.erase(notifications.begin(), notifications.begin() + static_cast<ptrdiff_t>(notifications.size() - notification_limit));
}

PublishedState::PublishedState(AppState initial)
    : m_current { std::make_shared<AppState>(std::move(initial)), std::make_shared<std::atomic<uint64_t>>(0) }
{
}

AppStateHandle PublishedState::snapshot() const
{
    m_current.leases->fetch_add(1, std::memory_order_relaxed);
    // The lease keeps its model alive; the counter it lowers is that model's own.
    return AppStateHandle(m_current.model.get(), [model = m_current.model, leases = m_current.leases](AppState const*) {
        leases->fetch_sub(1, std::memory_order_release);
    });
}

AppState& PublishedState::make_unique()
{
    if (m_current.leases->load(std::memory_order_acquire) != 0) {
        auto copy = std::make_shared<AppState>(*m_current.model);
        ++copy->generation;
        m_current = { std::move(copy), std::make_shared<std::atomic<uint64_t>>(0) };
    }
    return *m_current.model;
}

AppState::AppState(AppState const&) = default;
AppState::AppState(AppState&&) noexcept = default;
AppState& AppState::operator=(AppState const&) = default;
AppState& AppState::operator=(AppState&&) noexcept = default;
AppState::~AppState() = default;

}
