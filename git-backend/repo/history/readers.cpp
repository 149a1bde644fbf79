#include "git-backend/repo/history/readers.h"

#include "foundation/util/file_io.h"
#include "foundation/util/text_utils.h"

namespace git_backend::repo::history {

using foundation::Error;
using foundation::Result;

Result<libgit::Commit> commit(git_repository* repo, std::string_view revision)
{
    std::string text(revision);
    git_object* raw = nullptr;
    if (git_revparse_single(&raw, repo, text.c_str()) != 0)
        return std::unexpected(libgit::error("rev-parse " + text + ": "));
    libgit::Object object(raw);
    git_object* peeled = nullptr;
    if (git_object_peel(&peeled, object.get(), GIT_OBJECT_COMMIT) != 0)
        return std::unexpected(libgit::error("peel commit " + text + ": "));
    return libgit::Commit(reinterpret_cast<git_commit*>(peeled));
}

Result<std::vector<std::string>> parents(git_repository* repo, std::string_view revision)
{
    auto found = TRY(commit(repo, revision));
    std::vector<std::string> ids;
    unsigned count = git_commit_parentcount(found.get());
    for (unsigned i = 0; i < count; ++i)
        ids.push_back(libgit::oid_hex(*git_commit_parent_id(found.get(), i)));
    return ids;
}

Progress progress(git_repository* repo)
{
    switch (git_repository_state(repo)) {
    case GIT_REPOSITORY_STATE_MERGE:
        return Progress::Merge;
    case GIT_REPOSITORY_STATE_REBASE:
    case GIT_REPOSITORY_STATE_REBASE_INTERACTIVE:
    case GIT_REPOSITORY_STATE_REBASE_MERGE:
    case GIT_REPOSITORY_STATE_APPLY_MAILBOX:
    case GIT_REPOSITORY_STATE_APPLY_MAILBOX_OR_REBASE:
        return Progress::Rebase;
    case GIT_REPOSITORY_STATE_CHERRYPICK:
    case GIT_REPOSITORY_STATE_CHERRYPICK_SEQUENCE:
        return Progress::CherryPick;
    case GIT_REPOSITORY_STATE_REVERT:
    case GIT_REPOSITORY_STATE_REVERT_SEQUENCE:
        return Progress::Revert;
    case GIT_REPOSITORY_STATE_BISECT:
        return Progress::Bisect;
    default:
        return Progress::Nothing;
    }
}

Progress progress_at(std::filesystem::path const& git_dir)
{
    libgit::ensure_initialised();
    git_repository* raw = nullptr;
    if (git_repository_open_ext(&raw, git_dir.c_str(), GIT_REPOSITORY_OPEN_NO_SEARCH, nullptr) != 0)
        return Progress::Nothing;
    libgit::Repository repo(raw);
    return progress(repo.get());
}

foundation::SequencerState sequencer_of(Progress state)
{
    switch (state) {
    case Progress::Rebase:
        return foundation::SequencerState::RebaseOrApply;
    case Progress::CherryPick:
        return foundation::SequencerState::CherryPick;
    default:
        return foundation::SequencerState::None;
    }
}

void forget_mainline(std::filesystem::path const& git_dir)
{
    std::error_code ignored;
    std::filesystem::remove(git_dir / mainline_note, ignored);
    std::filesystem::remove(git_dir / (std::string(mainline_note) + ".staging"), ignored);
}

std::vector<std::string_view> lines_of(std::string_view text)
{
    return foundation::text_utils::split_lines(text);
}

std::optional<std::string> read_file(std::filesystem::path const& path)
{
    auto content = foundation::file_io::read_whole_file(path);
    if (!content)
        return std::nullopt;
    return std::move(*content);
}

}
