#include "fake_repository.h"

#include <gtest/gtest.h>

using namespace foundation;
using foundation::testing::FakeRepository;

namespace {

// Calls one provided `_cancellable` operation; gives its error, or nothing on success.
using CancellableCall = std::function<std::optional<Error>(GitRepository&, CancellationToken const&)>;

template<typename T>
std::optional<Error> error_of(Result<T> const& result)
{
    if (result)
        return std::nullopt;
    return result.error();
}

struct Wrapper {
    char const* name;
    CancellableCall call;
};

DiffTarget const file_target { DiffTarget::WorkingTree { "a.txt", DiffArea::Unstaged } };

std::vector<Wrapper> provided_wrappers()
{
    return {
        { "current_branch_cancellable", [](auto& r, auto const& t) { return error_of(r.current_branch_cancellable(t)); } },
        { "list_ref_metadata_cancellable", [](auto& r, auto const& t) { return error_of(r.list_ref_metadata_cancellable(t)); } },
        { "diff_file_text_cancellable", [](auto& r, auto const& t) { return error_of(r.diff_file_text_cancellable(file_target, t)); } },
        { "diff_preview_text_file_cancellable",
            [](auto& r, auto const& t) { return error_of(r.diff_preview_text_file_cancellable(file_target, DiffPreviewTextSide::New, t)); } },
        { "diff_file_image_cancellable", [](auto& r, auto const& t) { return error_of(r.diff_file_image_cancellable(file_target, t)); } },
        { "stash_list_cancellable", [](auto& r, auto const& t) { return error_of(r.stash_list_cancellable(t)); } },
        { "rebase_in_progress_cancellable", [](auto& r, auto const& t) { return error_of(r.rebase_in_progress_cancellable(t)); } },
        { "sequencer_state_cancellable", [](auto& r, auto const& t) { return error_of(r.sequencer_state_cancellable(t)); } },
        { "merge_commit_message_cancellable", [](auto& r, auto const& t) { return error_of(r.merge_commit_message_cancellable(t)); } },
        { "list_worktrees_cancellable", [](auto& r, auto const& t) { return error_of(r.list_worktrees_cancellable(t)); } },
        { "submodule_diff_summary_cancellable",
            [](auto& r, auto const& t) { return error_of(r.submodule_diff_summary_cancellable(file_target, t)); } },
    };
}

}

TEST(RepositoryInterface, CancellableWrappersAnswerWhenNotCancelled)
{
    for (auto const& wrapper : provided_wrappers()) {
        SCOPED_TRACE(wrapper.name);
        FakeRepository repo;
        CancellationToken token;
        EXPECT_EQ(wrapper.call(repo, token), std::nullopt);
        EXPECT_EQ(repo.calls, 1);
    }
}

TEST(RepositoryInterface, CancellableWrappersStopBeforeCallingWhenAlreadyCancelled)
{
    for (auto const& wrapper : provided_wrappers()) {
        SCOPED_TRACE(wrapper.name);
        FakeRepository repo;
        CancellationToken token;
        token.cancel();
        auto error = wrapper.call(repo, token);
        ASSERT_TRUE(error);
        EXPECT_TRUE(error->is_cancelled());
        EXPECT_EQ(repo.calls, 0);
    }
}

TEST(RepositoryInterface, CancellableWrappersDiscardAValueComputedWhileCancelled)
{
    for (auto const& wrapper : provided_wrappers()) {
        SCOPED_TRACE(wrapper.name);
        FakeRepository repo;
        CancellationToken token;
        repo.during_call = [&] { token.cancel(); };
        auto error = wrapper.call(repo, token);
        ASSERT_TRUE(error);
        EXPECT_EQ(error->display_text(), "Cancelled");
        EXPECT_EQ(repo.calls, 1);
    }
}

TEST(RepositoryInterface, CancellableWrappersPassThePlainErrorThroughEvenWhenCancelled)
{
    for (auto const& wrapper : provided_wrappers()) {
        SCOPED_TRACE(wrapper.name);
        FakeRepository repo;
        CancellationToken token;
        repo.fail_with = Error::git(GitFailure { .command = "git status", .id = GitFailureId::CommandFailed, .exit_code = 128,
            .stdout_bytes = {}, .stderr_bytes = "fatal", .detail = std::nullopt });
        repo.during_call = [&] { token.cancel(); };
        auto error = wrapper.call(repo, token);
        ASSERT_TRUE(error);
        EXPECT_EQ(*error, *repo.fail_with);
    }
}

TEST(RepositoryInterface, CancellableWrapperKeepsTheValue)
{
    FakeRepository repo;
    CancellationToken token;
    auto branch = repo.current_branch_cancellable(token);
    ASSERT_TRUE(branch);
    EXPECT_EQ(*branch, "main");
    auto preview = repo.diff_preview_text_file_cancellable(file_target, DiffPreviewTextSide::Old, token);
    ASSERT_TRUE(preview);
    EXPECT_EQ(*preview, std::filesystem::path("old.txt"));
}

TEST(RepositoryInterface, CommitAmendWithOutputReportsTheAmendCommand)
{
    FakeRepository repo;
    auto output = repo.commit_amend_with_output("Reworded");
    ASSERT_TRUE(output);
    EXPECT_EQ(*output, (CommandOutput { "git commit --amend", "", "", 0 }));
    EXPECT_EQ(repo.amended_with, "Reworded");

    FakeRepository failing;
    failing.fail_with = Error::backend("hook refused");
    auto error = failing.commit_amend_with_output("x");
    ASSERT_FALSE(error);
    EXPECT_EQ(error.error().display_text(), "hook refused");
}

TEST(RepositoryInterface, FilteredPageIsTheStreamingWalkWithoutCancellation)
{
    FakeRepository repo;
    LogCursor cursor { CommitId("abc"), std::nullopt, SharedString("3") };
    auto page = repo.log_history_mode_page_filtered(HistoryMode::NoMerges, "Ada", 50, cursor);
    ASSERT_TRUE(page);
    ASSERT_TRUE(repo.streaming_args);
    EXPECT_EQ(repo.streaming_args->mode, HistoryMode::NoMerges);
    EXPECT_EQ(repo.streaming_args->author_filter, "Ada");
    EXPECT_EQ(repo.streaming_args->page_size, 50u);
    EXPECT_EQ(repo.streaming_args->cursor, cursor);
    EXPECT_FALSE(repo.streaming_args->token_was_cancelled);
}

TEST(RepositoryInterface, OperationsOfTheImplementationAreNotAnsweredByTheInterface)
{
    FakeRepository repo;
    auto status = repo.status();
    ASSERT_FALSE(status);
    EXPECT_EQ(status.error().display_text(), "status is not used by this test");
    EXPECT_EQ(repo.spec().workdir, std::filesystem::path("/fake"));
}
