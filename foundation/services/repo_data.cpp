#include "foundation/services/repo_data.h"

#include "foundation/util/debug_text.h"
#include "foundation/util/path_utils.h"

namespace foundation {

std::string BlameLine::debug_text() const
{
    return debug::Struct("BlameLine")
        .field("commit_id", commit_id)
        .field("author", author)
        .field("author_time_unix", author_time_unix)
        .field("summary", summary)
        .field("body", body)
        .field("line", line)
        .field("prior_exists", prior_exists)
        .field("source_path", source_path)
        .field("prior_commit", prior_commit)
        .finish();
}

bool operator==(BlameLine const& a, BlameLine const& b)
{
    bool same_source = a.source_path && b.source_path ? path_utils::same_components(*a.source_path, *b.source_path)
                                                      : !a.source_path && !b.source_path;
    return same_source && a.commit_id == b.commit_id && a.author == b.author && a.author_time_unix == b.author_time_unix
        && a.summary == b.summary && a.body == b.body && a.line == b.line && a.prior_exists == b.prior_exists
        && a.prior_commit == b.prior_commit;
}

std::string LogChunk::debug_text() const
{
    return debug::Struct("LogChunk").field("commits", commits).field("scanned", scanned).finish();
}

std::string_view debug_name(ResetMode mode)
{
    switch (mode) {
    case ResetMode::Soft: return "Soft";
    case ResetMode::Mixed: return "Mixed";
    case ResetMode::Hard: return "Hard";
    }
    return "Mixed";
}

std::string_view reset_mode_option(ResetMode mode)
{
    switch (mode) {
    case ResetMode::Soft: return "soft";
    case ResetMode::Mixed: return "mixed";
    case ResetMode::Hard: return "hard";
    }
    return "mixed";
}

std::string SubmoduleTrustTarget::debug_text() const
{
    return debug::Struct("SubmoduleTrustTarget")
        .field("submodule_path", submodule_path)
        .field("display_source", display_source)
        .field("local_source_path", local_source_path)
        .finish();
}

bool operator==(SubmoduleTrustTarget const& a, SubmoduleTrustTarget const& b)
{
    return a.display_source == b.display_source && path_utils::same_components(a.submodule_path, b.submodule_path)
        && path_utils::same_components(a.local_source_path, b.local_source_path);
}

std::string SubmoduleTrustDecision::debug_text() const
{
    struct Visitor {
        std::string operator()(Proceed const&) const { return "Proceed"; }
        std::string operator()(Prompt const& p) const { return debug::Struct("Prompt").field("sources", p.sources).finish(); }
    };
    return std::visit(Visitor {}, value);
}

std::string_view debug_name(RemoteUrlKind kind)
{
    return kind == RemoteUrlKind::Fetch ? "Fetch" : "Push";
}

}
