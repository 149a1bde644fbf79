#pragma once

// The hosting account and push step that go with opening a change request,
// and the request and answer records the store carries unchanged. The
// hosting clients build their session from `ChangeRequestSession`.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace state {

/// The kind of hosting service, in its fixed one-byte order.
enum class ForgeProvider : uint8_t {
    GitHub,
    GitHubEnterpriseServer,
    GitLab,
    GitLabSelfManaged,
    Bitbucket,
    BitbucketDataCenter,
    AzureDevOps,
    Gitea,
    GiteaSelfHosted,
    Forgejo,
    Zolt,
    ZoltSelfHosted,
};

std::string_view debug_name(ForgeProvider provider);

/// The normalised server address of a self-hosted service ("https://host").
struct ForgeHost {
    std::string address;

    bool operator==(ForgeHost const&) const = default;
    std::string debug_text() const;
};

/// The account a change request is opened with. Its text form never shows the token.
struct ChangeRequestSession {
    ForgeProvider provider = ForgeProvider::GitHub;
    std::optional<ForgeHost> host;
    std::string username;
    std::optional<std::string> organization;
    std::string token;

    std::string debug_text() const;
};

/// The push that goes with opening a change request.
struct ChangeRequestPush {
    std::string remote;
    std::string local_branch;
    std::string remote_branch;

    bool operator==(ChangeRequestPush const&) const = default;
    std::string debug_text() const;
};

/// The fork a change request's head branch lives in.
struct SourceRepository {
    std::string owner;
    std::string name;
    std::string full_name;

    bool operator==(SourceRepository const&) const = default;
    std::string debug_text() const;
};

/// The request to open a change request.
struct NewChangeRequest {
    std::string owner;
    std::string name;
    std::string full_name;
    std::optional<SourceRepository> source;
    std::string source_branch;
    std::string target_branch;
    std::string title;
    std::optional<std::string> body;
    bool draft = false;

    bool operator==(NewChangeRequest const&) const = default;
    std::string debug_text() const;
};

/// The change request the hosting service created: its number and web address.
struct CreatedChangeRequest {
    uint64_t number = 0;
    std::string url;

    bool operator==(CreatedChangeRequest const&) const = default;
    std::string debug_text() const;
};

}
