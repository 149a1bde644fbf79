#include "state/msg/change_request.h"

#include "foundation/util/debug_text.h"
#include "state/msg/closed_value_internal.h"

namespace state {

std::string_view debug_name(ForgeProvider provider)
{
    static constexpr std::string_view names[] = { "GitHub", "GitHubEnterpriseServer", "GitLab", "GitLabSelfManaged",
        "Bitbucket", "BitbucketDataCenter", "AzureDevOps", "Gitea", "GiteaSelfHosted", "Forgejo", "Zolt", "ZoltSelfHosted" };
    return names[static_cast<size_t>(provider)];
}

std::string ForgeHost::debug_text() const
{
    return foundation::debug::tuple("ForgeHost", address);
}

std::string ChangeRequestSession::debug_text() const
{
    // The organisation and the token are never shown.
    RecordText text("ChangeRequestSession");
    text.field("provider", provider);
    text.field("host", host);
    text.field("username", username);
    text.elided();
    return text.finish();
}

std::string ChangeRequestPush::debug_text() const
{
    return foundation::debug::Struct("ChangeRequestPush")
        .field("remote", remote)
        .field("local_branch", local_branch)
        .field("remote_branch", remote_branch)
        .finish();
}

std::string SourceRepository::debug_text() const
{
    return foundation::debug::Struct("SourceRepository").field("owner", owner).field("name", name).field("full_name", full_name).finish();
}

std::string NewChangeRequest::debug_text() const
{
    return foundation::debug::Struct("NewChangeRequest")
        .field("owner", owner)
        .field("name", name)
        .field("full_name", full_name)
        .field("source", source)
        .field("source_branch", source_branch)
        .field("target_branch", target_branch)
        .field("title", title)
        .field("body", body)
        .field("draft", draft)
        .finish();
}

std::string CreatedChangeRequest::debug_text() const
{
    return foundation::debug::Struct("CreatedChangeRequest").field("number", number).field("url", url).finish();
}

}
