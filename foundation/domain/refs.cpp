#include "foundation/domain/refs.h"

#include "foundation/domain/repo_spec.h"
#include "foundation/util/debug_text.h"

namespace foundation {

std::optional<Upstream> Upstream::from_short_name(std::string_view short_name)
{
    auto slash = short_name.find('/');
    if (slash == std::string_view::npos)
        return std::nullopt;
    return Upstream { std::string(short_name.substr(0, slash)), std::string(short_name.substr(slash + 1)) };
}

std::string Upstream::debug_text() const
{
    return debug::Struct("Upstream").field("remote", remote).field("branch", branch).finish();
}

std::string UpstreamDivergence::debug_text() const
{
    return debug::Struct("UpstreamDivergence").field("ahead", ahead).field("behind", behind).finish();
}

std::string Branch::debug_text() const
{
    return debug::Struct("Branch")
        .field("name", name)
        .field("target", target)
        .field("upstream", upstream)
        .field("divergence", divergence)
        .finish();
}

std::string RemoteBranch::debug_text() const
{
    return debug::Struct("RemoteBranch").field("remote", remote).field("name", name).field("target", target).finish();
}

std::string Tag::debug_text() const
{
    return debug::Struct("Tag").field("name", name).field("target", target).finish();
}

std::string RemoteTag::debug_text() const
{
    return debug::Struct("RemoteTag").field("remote", remote).field("name", name).field("target", target).finish();
}

std::string Remote::debug_text() const
{
    return debug::Struct("Remote").field("name", name).field("url", url).finish();
}

std::string RefMetadata::debug_text() const
{
    return debug::Struct("RefMetadata")
        .field("author", author)
        .field("committed_at", committed_at)
        .field("summary", summary)
        .finish();
}

std::string RepoSpec::debug_text() const
{
    return debug::Struct("RepoSpec").field("workdir", workdir).finish();
}

}
