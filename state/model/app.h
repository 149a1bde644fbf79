#pragma once

// The model of one window: its open repositories, the active one, the
// window-wide prompts and error displays, the git executable's state, the
// tab groups and the view settings the store needs. The store publishes it
// as an immutable snapshot and replaces it copy-on-write.

#include "state/forward.h"
#include "state/model/activity.h"
#include "state/model/repo.h"
#include "state/model/settings.h"
#include "state/msg/record_types.h"
#include "state/msg/repo_command_kind.h"

#include <atomic>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <variant>
#include <vector>

namespace state {

/// The error shown in the window's banner.
struct BannerError {
    std::optional<RepoId> repo;
    std::string message;

    bool operator==(BannerError const&) const = default;
};

/// A window-wide message for the views; kind 0-1 information, 2 warning, 3 error.
struct AppNotification {
    std::string message;
    WallTime time;
    uint8_t kind = 0;

    bool operator==(AppNotification const&) const = default;
};

namespace clone_op_status {
struct Cloning { };
struct Aborting { };
struct Cloned { };
struct Aborted { };
struct Failed {
    std::string message;
};
}

using CloneOpStatus = std::variant<clone_op_status::Cloning, clone_op_status::Aborting, clone_op_status::Cloned,
    clone_op_status::Aborted, clone_op_status::Failed>;

inline constexpr size_t clone_progress_limit = 80;

/// One clone started from this window.
struct CloneOpState {
    foundation::SharedString url;
    foundation::SharedPath dest;
    std::deque<std::string> progress;
    CloneOpStatus status = clone_op_status::Cloning {};
    uint64_t progress_rev = 0;
    uint8_t percent = 0;
    bool local_phase = false;
};

/// The last failed git command offered in the operation-failed dialog, with the retries that may mend it.
struct FailedOperation {
    std::string message;
    /// The command itself, to run again once the commit-graph file is rebuilt.
    std::optional<RepoCommandKind> commit_graph_retry;
    /// A forced form of the command (a tag push refused because the tag exists on the remote).
    std::optional<RepoCommandKind> force_retry;
    RepoId repo_id;
};

/// Which credentials a prompt asks for.
enum class AuthPromptKind : uint8_t { UsernamePassword, Passphrase, HostVerification };
std::string_view debug_name(AuthPromptKind kind);

namespace auth_retry {
struct RepoCommand {
    RepoId repo_id;
    RepoCommandKind command;
};
struct SafePushAfterCommit {
    RepoId repo_id;
    SafePushAfterCommitContext context;
};
struct Commit {
    RepoId repo_id;
    std::string message;
    bool amend = false;
    bool push_after_commit = false;
    std::optional<GitIdentityOverride> identity;
};
struct Clone {
    std::string url;
    std::filesystem::path dest;
};
}

/// The operation to run again once the user answers a credentials prompt.
struct AuthRetryOperation {
    std::variant<auth_retry::RepoCommand, auth_retry::SafePushAfterCommit, auth_retry::Commit, auth_retry::Clone> value;
    std::string debug_text() const;
};

/// The pending credentials prompt.
struct AuthPromptState {
    std::string prompt;
    AuthRetryOperation retry;
    AuthPromptKind kind = AuthPromptKind::UsernamePassword;
};

namespace submodule_trust_prompt_operation {
struct Add {
    std::string url;
    std::filesystem::path path;
    std::optional<std::string> branch;
    std::optional<std::string> name;
    bool force = false;
};
struct Update { };
struct Load {
    std::filesystem::path path;
};
}

using SubmoduleTrustPromptOperation = std::variant<submodule_trust_prompt_operation::Add,
    submodule_trust_prompt_operation::Update, submodule_trust_prompt_operation::Load>;

/// The pending consent prompt for submodule sources.
struct SubmoduleTrustPromptState {
    std::vector<SubmoduleTrustTarget> targets;
    SubmoduleTrustPromptOperation operation;
    RepoId repo_id;
};

inline constexpr size_t notification_limit = 200;

/// The model of one window.
struct AppState {
    std::vector<RepoState> repos;
    std::optional<RepoId> active_repo;
    std::vector<CloneOpState> clone_operations;
    std::vector<AppNotification> notifications;
    std::optional<BannerError> banner_error;
    std::optional<FailedOperation> failed_operation;
    std::optional<AuthPromptState> auth_prompt;
    std::optional<SubmoduleTrustPromptState> submodule_trust_prompt;
    std::optional<std::pair<RepoId, uint8_t>> pending_submodule_trust_check; // 0 add, 1 update, 2 load
    GitRuntimeState git_runtime;
    TabGroups tab_groups;
    std::unordered_map<RepoId, TabGroupId> tab_group_of_repo;
    bool show_history_tags = true;
    GitLogTagFetchMode tag_fetch_mode = GitLogTagFetchMode::OnRepositoryActivation;
    bool is_secondary_window = false;
    SidebarMode sidebar_mode = SidebarMode::Branches;
    DefaultTagType default_tag_type = DefaultTagType::Lightweight;
    /// Raised each time the model is copied on write; values made unique in this generation may be changed in place.
    uint64_t generation = 0;

    // Copied and released in one place: the model is large and most files only read it.
    AppState() = default;
    AppState(AppState const&);
    AppState(AppState&&) noexcept;
    AppState& operator=(AppState const&);
    AppState& operator=(AppState&&) noexcept;
    ~AppState();

    /// A new window's model with the given git runtime state.
    static AppState new_window(GitRuntimeState git_runtime);

    RepoState* repo(RepoId id);
    RepoState const* repo(RepoId id) const;
    RepoState const* active() const;

    /// Appends a notification, keeping the newest 200.
    void push_notification(uint8_t kind, std::string message);
};

/// The store's model as it is published: snapshots are handed out from it, and
/// the worker changes it in place only while no snapshot of it is alive.
class PublishedState {
public:
    explicit PublishedState(AppState initial);

    /// A snapshot of the current model; it never changes afterwards.
    AppStateHandle snapshot() const;

    /// The model to change: the current one when no snapshot of it is alive, else a copy
    /// that becomes current (copy-on-write). Only one thread may change the model.
    AppState& make_unique();

private:
    struct Current {
        std::shared_ptr<AppState> model;
        // Snapshots of `model` still alive. A snapshot's release is a release decrement and the
        // writer reads the count with acquire, so a reader's last read happens before an in-place write.
        std::shared_ptr<std::atomic<uint64_t>> leases;
    };
    Current m_current;
};

}
