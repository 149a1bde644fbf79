#include "foundation/services/repository.h"

#include "foundation/domain/commit.h"
#include "foundation/domain/diff.h"
#include "foundation/domain/refs.h"
#include "foundation/domain/status.h"
#include "foundation/services/command.h"
#include "foundation/services/rebase.h"
#include "foundation/services/repo_data.h"

namespace foundation {

namespace {

// Runs the plain operation unless the token is already set, and discards its
// value when the token was set meanwhile; its error passes through unchanged.
template<typename Plain>
auto run_cancellable(CancellationToken const& token, Plain&& plain) -> decltype(plain())
{
    if (token.is_cancelled())
        return std::unexpected(Error::cancelled());
    auto result = plain();
    if (!result)
        return result;
    if (token.is_cancelled())
        return std::unexpected(Error::cancelled());
    return result;
}

}

Result<LogPage> GitRepository::log_history_mode_page_filtered(HistoryMode mode, std::optional<std::string_view> author_filter, size_t page_size,
    std::optional<LogCursor> const& cursor)
{
    CancellationToken never_cancelled;
    LogChunkCallback ignore_chunks = [](LogChunk) {};
    return log_history_mode_page_streaming(mode, author_filter, page_size, cursor, never_cancelled, ignore_chunks);
}

Result<std::string> GitRepository::current_branch_cancellable(Token const& token)
{
    return run_cancellable(token, [&] { return current_branch(); });
}

Result<std::vector<std::pair<std::string, RefMetadata>>> GitRepository::list_ref_metadata_cancellable(Token const& token)
{
    return run_cancellable(token, [&] { return list_ref_metadata(); });
}

Result<std::optional<FileDiffText>> GitRepository::diff_file_text_cancellable(DiffTarget const& target, Token const& token)
{
    return run_cancellable(token, [&] { return diff_file_text(target); });
}

Result<std::optional<GitRepository::Path>> GitRepository::diff_preview_text_file_cancellable(DiffTarget const& target, DiffPreviewTextSide side,
    Token const& token)
{
    return run_cancellable(token, [&] { return diff_preview_text_file(target, side); });
}

Result<std::optional<FileDiffImage>> GitRepository::diff_file_image_cancellable(DiffTarget const& target, Token const& token)
{
    return run_cancellable(token, [&] { return diff_file_image(target); });
}

Result<std::vector<StashEntry>> GitRepository::stash_list_cancellable(Token const& token)
{
    return run_cancellable(token, [&] { return stash_list(); });
}

Result<CommandOutput> GitRepository::commit_amend_with_output(std::string_view message)
{
    TRY(commit_amend(message));
    return CommandOutput { "git commit --amend", "", "", 0 };
}

Result<bool> GitRepository::rebase_in_progress_cancellable(Token const& token)
{
    return run_cancellable(token, [&] { return rebase_in_progress(); });
}

Result<SequencerState> GitRepository::sequencer_state_cancellable(Token const& token)
{
    return run_cancellable(token, [&] { return sequencer_state(); });
}

Result<std::optional<std::string>> GitRepository::merge_commit_message_cancellable(Token const& token)
{
    return run_cancellable(token, [&] { return merge_commit_message(); });
}

Result<std::vector<Worktree>> GitRepository::list_worktrees_cancellable(Token const& token)
{
    return run_cancellable(token, [&] { return list_worktrees(); });
}

Result<SubmoduleDiffSummary> GitRepository::submodule_diff_summary_cancellable(DiffTarget const& target, Token const& token)
{
    return run_cancellable(token, [&] { return submodule_diff_summary(target); });
}

}
