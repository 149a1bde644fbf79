// The effect scheduler with real pools, the real git backend and real
// repositories: routing, load tokens, answers while git is unavailable,
// opening a repository, loads and local actions.

#include "state/store/effects/clone.h"
#include "state/store/effects/failure_answers.h"
#include "state/store/effects/load_context.h"
#include "state/store/effects/repo_task.h"
#include "state/store/effects/routing.h"
#include "state/store/effects/scheduler.h"
#include "state/store/effects/selected_diff.h"
#include "state/store/effects/worktree_dirty.h"
#include "state/tests/scheduler_harness.h"

#include "git-backend/backend_git.h"
#include "test-support/process.h"
#include "test-support/temp_dir.h"
#include "test-support/test_repo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <latch>
#include <map>
#include <set>
#include <shared_mutex>

using namespace state;
using namespace state::store;
using namespace state::store::effects;
using state::store::test_harness::Scheduler;
namespace git_availability = foundation::process::git_executable_availability;

namespace {

GitRuntimeState available_git()
{
    return GitRuntimeState { {}, git_availability::Available { "git version 2" } };
}

GitRuntimeState unavailable_git(std::string detail)
{
    return GitRuntimeState { {}, git_availability::Unavailable { std::move(detail) } };
}


template<typename Record>
Effect default_effect()
{
    return Effect(Record {});
}

// The retried command has no default.
template<>
Effect default_effect<effect::RebuildCommitGraph>()
{
    return Effect(effect::RebuildCommitGraph { RepoId {}, Box<RepoCommandKind>(RepoCommandKind(repo_command::FetchAll {})) });
}

std::vector<Effect> one_effect_of_each_kind()
{
    std::vector<Effect> effects;
#define QUILLMERE_DEFAULT_EFFECT(name, ...) effects.push_back(default_effect<effect::name>());
    QUILLMERE_EACH_RECORD(QUILLMERE_EFFECT_RECORDS, QUILLMERE_DEFAULT_EFFECT)
#undef QUILLMERE_DEFAULT_EFFECT
    return effects;
}

std::string backend_text(foundation::Error const& error)
{
    auto const* backend = std::get_if<foundation::error_kind::Backend>(&error.kind);
    return backend ? backend->text : "<not a backend error: " + error.debug_text() + ">";
}

}

TEST(EffectRouting, EveryKindRunsOnThePoolOfTheTable)
{
    // Written from the routing table: every kind not listed here runs on the primary pool.
    std::map<std::string_view, EffectPool> const listed = {
        { "PersistSession", EffectPool::SessionPersist },
        { "PersistRecentRepo", EffectPool::SessionPersist },
        { "PersistRepoHistoryMode", EffectPool::SessionPersist },
        { "PersistRepoHistoryModesBatch", EffectPool::SessionPersist },
        { "PersistRepoHistoryAuthorFilter", EffectPool::SessionPersist },
        { "PersistRepoHistorySolo", EffectPool::SessionPersist },
        { "CancelRepoLoads", EffectPool::None },
        { "CancelGitOperation", EffectPool::None },
        { "AbortCloneRepo", EffectPool::None },
        { "OpenRepo", EffectPool::RepoLoad },
        { "LoadBranches", EffectPool::RepoLoad },
        { "LoadRemotes", EffectPool::RepoLoad },
        { "LoadRemoteBranches", EffectPool::RepoLoad },
        { "LoadHeadBranch", EffectPool::RepoLoad },
        { "LoadUpstreamDivergence", EffectPool::RepoLoad },
        { "LoadWorktrees", EffectPool::RepoLoad },
        { "LoadWorktreeDirty", EffectPool::RepoLoad },
        { "LoadStashes", EffectPool::RepoLoad },
        { "LoadWorktreeStatus", EffectPool::RepoLoad },
        { "LoadStagedStatus", EffectPool::RepoLoad },
        { "LoadStatus", EffectPool::RepoLoad },
        { "LoadFileBrowser", EffectPool::RepoLoad },
        { "LoadLog", EffectPool::RepoLoad },
        { "LoadRebaseAndMergeState", EffectPool::RepoLoad },
        { "LoadRebaseState", EffectPool::RepoLoad },
        { "LoadMergeCommitMessage", EffectPool::RepoLoad },
        { "LoadTags", EffectPool::Metadata },
        { "LoadRemoteTags", EffectPool::Metadata },
        { "LoadRefMetadata", EffectPool::Metadata },
        { "LoadSubmodules", EffectPool::Metadata },
    };
    std::map<EffectPool, size_t> counts;
    std::set<std::string_view> seen;
    for (size_t index = 0; index < effect_kind_count; ++index) {
        auto kind = static_cast<EffectKind>(index);
        std::string_view name = effect_kind_name(kind);
        SCOPED_TRACE(name);
        auto row = listed.find(name);
        EffectPool expected = row == listed.end() ? EffectPool::Primary : row->second;
        EXPECT_EQ(debug_name(effect_pool(kind)), debug_name(expected));
        ++counts[effect_pool(kind)];
        seen.insert(name);
    }
    for (auto const& [name, pool] : listed)
        EXPECT_TRUE(seen.contains(name)) << name;
    EXPECT_EQ(effect_kind_count, 150u);
    EXPECT_EQ(counts[EffectPool::None], 3u);
    EXPECT_EQ(counts[EffectPool::SessionPersist], 6u);
    EXPECT_EQ(counts[EffectPool::RepoLoad], 17u);
    EXPECT_EQ(counts[EffectPool::Metadata], 4u);
    EXPECT_EQ(counts[EffectPool::Primary], 120u);
}

TEST(EffectScheduler, WithoutGitEveryEffectIsAnsweredAtOnceWithTheProbesDetail)
{
    Scheduler scheduler(unavailable_git("git: not found on PATH"));
    // Kinds with no answer: carried out as usual, opening a file at a commit, and the loads of a selection that is gone.
    std::set<std::string_view> const silent = { "PersistSession", "PersistRecentRepo", "PersistRepoHistoryMode", "PersistRepoHistoryModesBatch",
        "PersistRepoHistoryAuthorFilter", "PersistRepoHistorySolo", "CancelRepoLoads", "CancelGitOperation", "AbortCloneRepo", "OpenFileAtCommit",
        "OpenFileAtCommitParent", "LoadSelectedDiff", "LoadInlineSubmoduleSelectedDiff", "LoadInlineSubmoduleSelectedDiffFile",
        "LoadInlineSubmoduleSelectedDiffFileImage", "LoadSelectedConflictFile" };
    for (Effect& effect : one_effect_of_each_kind()) {
        std::string_view name = effect_kind_name(effect.kind());
        SCOPED_TRACE(name);
        scheduler.schedule(std::move(effect));
        std::vector<Msg> answers = scheduler.sent_at_once();
        size_t expected = silent.contains(name) ? 0 : name == "LoadRebaseAndMergeState" ? 2 : 1;
        ASSERT_EQ(answers.size(), expected);
        for (Msg const& answer : answers)
            EXPECT_NE(answer.internal(), nullptr);
    }
    EXPECT_TRUE(scheduler.tokens.empty());

    scheduler.schedule(Effect(effect::LoadStatus { RepoId { 2 } }));
    std::vector<Msg> answers = scheduler.sent_at_once();
    ASSERT_EQ(answers.size(), 1u);
    auto const* status = answers[0].internal()->get_if<internal::StatusLoaded>();
    ASSERT_NE(status, nullptr);
    ASSERT_FALSE(status->result.has_value());
    EXPECT_EQ(backend_text(status->result.error()), "git: not found on PATH");
}

TEST(EffectScheduler, UnavailableAnswersCarryTheRequestAndTheRightKind)
{
    Scheduler scheduler(unavailable_git(""));
    scheduler.schedule(Effect(effect::OpenRepo { RepoId { 4 }, "/some/where" }));
    scheduler.schedule(Effect(effect::LoadRebaseAndMergeState { RepoId { 4 } }));
    scheduler.schedule(Effect(effect::CherryPickCommit { RepoId { 4 }, CommitId("abc"), true, std::nullopt, "pick" }));
    std::vector<Msg> answers = scheduler.sent_at_once();
    ASSERT_EQ(answers.size(), 4u);

    auto const* opened = answers[0].internal()->get_if<internal::RepoOpenedErr>();
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(opened->spec.workdir, std::filesystem::path("/some/where"));
    EXPECT_EQ(backend_text(opened->error), ""); // an empty detail stays empty
    EXPECT_NE(answers[1].internal()->get_if<internal::RebaseStateLoaded>(), nullptr);
    EXPECT_NE(answers[2].internal()->get_if<internal::MergeCommitMessageLoaded>(), nullptr);
    auto const* command = answers[3].internal()->get_if<internal::RepoCommandFinished>();
    ASSERT_NE(command, nullptr);
    auto const* pick = command->command.get_if<repo_command::CherryPick>();
    ASSERT_NE(pick, nullptr);
    EXPECT_EQ(pick->summary, "pick");
    EXPECT_TRUE(pick->commit);

    // Only a runtime that says Available gives the fixed text.
    EXPECT_EQ(backend_text(git_unavailable_error(available_git())), "Git executable is unavailable.");
}

TEST(EffectScheduler, LoadsOfOneEpochShareATokenAndCancellingRemovesIt)
{
    Scheduler scheduler(available_git());
    scheduler.add_repo(RepoId { 1 }, "/nonexistent/quillmere-scheduler");
    RepoTaskToken first = ensure_repo_task_token(scheduler.state, scheduler.tokens, RepoId { 1 });
    RepoTaskToken again = ensure_repo_task_token(scheduler.state, scheduler.tokens, RepoId { 1 });
    EXPECT_EQ(first.cancelled, again.cancelled);

    // An older epoch leaves the current token alone; the current one removes and cancels it.
    scheduler.schedule(Effect(effect::CancelRepoLoads { RepoId { 1 }, 7 }));
    EXPECT_FALSE(first.is_cancelled());
    scheduler.schedule(Effect(effect::CancelRepoLoads { RepoId { 1 }, 0 }));
    EXPECT_TRUE(first.is_cancelled());
    EXPECT_TRUE(first.loads_cancellation.is_cancelled());
    EXPECT_TRUE(scheduler.tokens.empty());

    // A repository the model does not know gets epoch 0; a moved epoch replaces and cancels the old token.
    RepoTaskToken unknown = ensure_repo_task_token(scheduler.state, scheduler.tokens, RepoId { 9 });
    EXPECT_EQ(unknown.load_epoch, 0u);
    scheduler.add_repo(RepoId { 9 }, "/nonexistent/other", 3);
    RepoTaskToken renewed = ensure_repo_task_token(scheduler.state, scheduler.tokens, RepoId { 9 });
    EXPECT_EQ(renewed.load_epoch, 3u);
    EXPECT_TRUE(unknown.is_cancelled());
    EXPECT_FALSE(renewed.is_cancelled());
}

TEST(EffectScheduler, ASecondLogLoadStopsTheFirstWalkButKeepsItsSender)
{
    Scheduler scheduler(available_git());
    RepoLoadContext first = log_load_context(scheduler.tokens, scheduler.state, *scheduler.sender, RepoId { 2 });
    RepoLoadContext second = log_load_context(scheduler.tokens, scheduler.state, *scheduler.sender, RepoId { 2 });
    EXPECT_TRUE(first.cancel.is_cancelled());
    EXPECT_FALSE(second.cancel.is_cancelled());
    EXPECT_FALSE(first.sender.cancelled());
    scheduler.tokens.at(RepoId { 2 }).cancel();
    EXPECT_TRUE(second.cancel.is_cancelled());
    EXPECT_TRUE(first.sender.cancelled());
}

TEST(EffectScheduler, WithoutARepositoryHandleLoadsAnswerAndActionsStaySilent)
{
    Scheduler scheduler(available_git());
    scheduler.schedule(Effect(effect::LoadStatus { RepoId { 3 } }));
    scheduler.schedule(Effect(effect::StagePath { RepoId { 3 }, "a.txt" }));
    std::vector<Msg> answers = scheduler.sent_at_once();
    ASSERT_EQ(answers.size(), 1u);
    auto const* wrapper = answers[0].internal()->get_if<internal::RepoLoadFinished>();
    ASSERT_NE(wrapper, nullptr);
    auto const* status = wrapper->message->get_if<internal::StatusLoaded>();
    ASSERT_NE(status, nullptr);
    ASSERT_FALSE(status->result.has_value());
    EXPECT_EQ(backend_text(status->result.error()), "no repository handle for repo 3");

    // Once the repository's loads are cancelled, a load without a handle sends nothing.
    scheduler.schedule(Effect(effect::CancelRepoLoads { RepoId { 3 }, 0 }));
    RepoTaskToken cancelled = ensure_repo_task_token(scheduler.state, scheduler.tokens, RepoId { 3 });
    cancelled.cancel();
    scheduler.schedule(Effect(effect::LoadStatus { RepoId { 3 } }));
    EXPECT_EQ(scheduler.sent_at_once().size(), 1u); // a fresh token answers again
}

TEST(EffectScheduler, OpensARepositoryLoadsItsStateAndStagesAFile)
{
    test_support::TestRepo repo = test_support::TestRepo::init();
    std::string first_commit = repo.commit_file("tracked.txt", "one\n", "first");
    repo.write("new.txt", "new\n");

    Scheduler scheduler(available_git());
    RepoId id { 1 };
    scheduler.add_repo(id, repo.path());
    scheduler.schedule(Effect(effect::OpenRepo { id, repo.path() }));
    InternalMsg opened = scheduler.next_load_result();
    auto* ok = opened.get_if<internal::RepoOpenedOk>();
    ASSERT_NE(ok, nullptr) << opened.debug_text();
    EXPECT_EQ(ok->spec.workdir, repo.path());
    scheduler.handles.emplace(id, ok->repo);

    scheduler.schedule(Effect(effect::LoadStatus { id }));
    InternalMsg status = scheduler.next_load_result();
    ASSERT_NE(status.get_if<internal::StatusLoaded>(), nullptr) << status.debug_text();
    ASSERT_TRUE(status.get_if<internal::StatusLoaded>()->result.has_value());
    EXPECT_NE(status.debug_text().find("new.txt"), std::string::npos) << status.debug_text();

    scheduler.schedule(Effect(effect::LoadBranches { id }));
    InternalMsg branches = scheduler.next_load_result();
    ASSERT_NE(branches.get_if<internal::BranchesLoaded>(), nullptr) << branches.debug_text();
    auto const& branch_list = branches.get_if<internal::BranchesLoaded>()->result;
    ASSERT_TRUE(branch_list.has_value());
    ASSERT_EQ(branch_list->size(), 1u);
    EXPECT_EQ(branch_list->front().name, "main");

    scheduler.schedule(Effect(effect::LoadHeadBranch { id }));
    InternalMsg head = scheduler.next_load_result();
    ASSERT_NE(head.get_if<internal::HeadBranchLoaded>(), nullptr) << head.debug_text();
    EXPECT_EQ(head.get_if<internal::HeadBranchLoaded>()->result, foundation::Result<std::string>("main"));

    scheduler.schedule(Effect(effect::LoadLog { id, 5, HistoryMode::FullReachable, std::nullopt, {}, 100, std::nullopt }));
    for (;;) {
        InternalMsg log = scheduler.next_load_result();
        if (log.get_if<internal::LogChunkLoaded>())
            continue;
        auto const* page = log.get_if<internal::LogLoaded>();
        ASSERT_NE(page, nullptr) << log.debug_text();
        EXPECT_EQ(page->seq, 5u);
        ASSERT_TRUE(page->result.has_value());
        ASSERT_EQ(page->result->commits.size(), 1u);
        EXPECT_EQ(page->result->commits.front().id.as_str(), first_commit);
        break;
    }

    // A local action is a tracked operation: started, then finished with its own result.
    scheduler.schedule(Effect(effect::StagePath { id, "new.txt" }));
    Msg started = scheduler.next();
    ASSERT_NE(started.internal(), nullptr);
    auto const* start = started.internal()->get_if<internal::GitOperationStarted>();
    ASSERT_NE(start, nullptr) << started.debug_text();
    EXPECT_EQ(start->label, "Stage");
    EXPECT_EQ(start->context, std::optional<std::string>("new.txt"));
    for (;;) {
        Msg message = scheduler.next();
        ASSERT_NE(message.internal(), nullptr);
        if (message.internal()->get_if<internal::GitOperationEvent>())
            continue;
        auto const* finished = message.internal()->get_if<internal::GitOperationFinished>();
        ASSERT_NE(finished, nullptr) << message.debug_text();
        EXPECT_EQ(finished->operation_id, start->operation_id);
        EXPECT_EQ(finished->outer_outcome, GitOperationOuterOutcome::Succeeded);
        auto const* action = finished->message->get_if<internal::RepoActionFinished>();
        ASSERT_NE(action, nullptr);
        EXPECT_EQ(action->action, RepoActionKind::StagePath);
        EXPECT_TRUE(action->result.has_value());
        break;
    }
    EXPECT_EQ(repo.git({ "diff", "--cached", "--name-only" }), "new.txt\n");
}

TEST(EffectScheduler, CancelledLoadsSendNothing)
{
    test_support::TestRepo repo = test_support::TestRepo::init();
    repo.commit_file("a.txt", "a\n", "first");
    Scheduler scheduler(available_git());
    RepoId id { 1 };
    scheduler.add_open_repo(id, repo.path());

    RepoTaskToken token = ensure_repo_task_token(scheduler.state, scheduler.tokens, id);
    token.cancel();
    // The cancelled token is replaced at the next load; a load already bound to it is dropped.
    RepoLoadContext stale { scheduler.sender->for_load(id, 0, token.cancelled), token.loads_cancellation };
    effects::repo_load_context(scheduler.tokens, scheduler.state, *scheduler.sender, id);
    util::spawn_load(scheduler.pools.repo_load, scheduler.handles, stale.sender, "load-status", id,
        [](GitRepository& git) { return git.status(); }, [id](auto result) { return InternalMsg(internal::StatusLoaded { id, std::move(result) }); });
    scheduler.schedule(Effect(effect::LoadHeadBranch { id }));
    InternalMsg head = scheduler.next_load_result();
    EXPECT_NE(head.get_if<internal::HeadBranchLoaded>(), nullptr) << head.debug_text();
    EXPECT_TRUE(scheduler.sent_at_once().empty());
}

TEST(RepoTaskText, SubjectsContextsAndShortIds)
{
    EXPECT_EQ(util::message_subject("\n  \r\nFix the\tparser\r\nbody"), std::optional<std::string>("Fix the parser"));
    EXPECT_EQ(util::message_subject(" \n\t\n"), std::nullopt);
    EXPECT_EQ(util::single_line_context("two\n\n\nwords"), std::optional<std::string>("two words"));
    EXPECT_EQ(util::single_line_context("word \tnext"), std::optional<std::string>("word next"));
    EXPECT_EQ(util::single_line_context("\n\t\r"), std::nullopt);
    EXPECT_EQ(util::short_commit_id("0123456789abcdef0123456789abcdef01234567"), "01234567");
    EXPECT_EQ(util::short_commit_id("abc"), "abc");
}

namespace {

// Holds the primary pool's one thread until released.
struct HeldPool {
    explicit HeldPool(TaskExecutor const& pool)
    {
        pool.spawn([gate = gate] { gate->wait(); });
    }
    void release() { gate->count_down(); }
    std::shared_ptr<std::latch> gate = std::make_shared<std::latch>(1);
};

// Waits until every job queued on the pool before this call has run.
void drain(TaskExecutor const& pool)
{
    auto done = std::make_shared<std::latch>(1);
    pool.spawn([done] { done->count_down(); });
    done->wait();
}

test_support::TestRepo bare_source()
{
    test_support::TestRepo work = test_support::TestRepo::init();
    work.commit_file("a.txt", "a\n", "first");
    work.commit_file("b.txt", "b\n", "second");
    return test_support::TestRepo::clone(work.path().string(), { "--bare" });
}

}

TEST(CloneRepo, ClonesALocalBareRepositoryWithProgressThenOpensIt)
{
    test_support::TestRepo source = bare_source();
    test_support::TempDir target;
    std::filesystem::path dest = target / "copy";
    std::string url = "file://" + source.path().string();
    Scheduler scheduler(available_git());
    scheduler.schedule(Effect(effect::CloneRepo { url, dest, std::nullopt }));

    std::vector<std::string> progress;
    for (;;) {
        Msg message = scheduler.next();
        ASSERT_NE(message.internal(), nullptr) << message.debug_text();
        if (auto const* line = message.internal()->get_if<internal::CloneRepoProgress>()) {
            EXPECT_EQ(line->dest.path(), dest);
            progress.push_back(line->line);
            continue;
        }
        auto const* finished = message.internal()->get_if<internal::CloneRepoFinished>();
        ASSERT_NE(finished, nullptr) << message.debug_text();
        ASSERT_TRUE(finished->result.has_value()) << finished->result.error().display_text();
        EXPECT_EQ(finished->result->command, fmt::format("git clone --progress {} {}", url, dest.string()));
        EXPECT_EQ(finished->result->exit_code, std::optional<int32_t>(0));
        break;
    }
    ASSERT_FALSE(progress.empty());
    EXPECT_TRUE(progress.front().starts_with("Cloning into")) << progress.front();
    Msg open = scheduler.next();
    ASSERT_NE(open.get_if<message::OpenRepo>(), nullptr) << open.debug_text();
    EXPECT_EQ(open.get_if<message::OpenRepo>()->value, dest);
    EXPECT_TRUE(std::filesystem::exists(dest / "b.txt"));
}

TEST(CloneRepo, AnAbortedCloneLeavesNoHalfMadeFolder)
{
    test_support::TestRepo source = bare_source();
    test_support::TempDir target;
    std::filesystem::path dest = target / "copy";
    Scheduler scheduler(available_git());
    HeldPool held(scheduler.pools.primary);
    scheduler.schedule(Effect(effect::CloneRepo { source.path().string(), dest, std::nullopt }));
    // Written with a trailing separator, the abort still names the same clone.
    scheduler.schedule(Effect(effect::AbortCloneRepo { dest.string() + "/" }));
    held.release();
    drain(scheduler.pools.primary);

    std::vector<Msg> messages = scheduler.sent_at_once();
    ASSERT_FALSE(messages.empty());
    auto const* finished = messages.back().internal() ? messages.back().internal()->get_if<internal::CloneRepoFinished>() : nullptr;
    ASSERT_NE(finished, nullptr) << messages.back().debug_text();
    ASSERT_FALSE(finished->result.has_value());
    EXPECT_EQ(finished->result.error().display_text(), "clone aborted");
    EXPECT_FALSE(std::filesystem::exists(dest));
}

TEST(CloneRepo, AnAbortedCloneIntoAnExistingFolderLeavesTheFolder)
{
    test_support::TestRepo source = bare_source();
    test_support::TempDir target;
    std::filesystem::path dest = target / "existing";
    std::filesystem::create_directory(dest);
    Scheduler scheduler(available_git());
    HeldPool held(scheduler.pools.primary);
    scheduler.schedule(Effect(effect::CloneRepo { source.path().string(), dest, std::nullopt }));
    scheduler.schedule(Effect(effect::AbortCloneRepo { dest }));
    // An abort of a path nobody clones does nothing.
    scheduler.schedule(Effect(effect::AbortCloneRepo { target / "elsewhere" }));
    held.release();
    drain(scheduler.pools.primary);
    std::vector<Msg> messages = scheduler.sent_at_once();
    ASSERT_FALSE(messages.empty());
    EXPECT_NE(messages.back().debug_text().find("CloneRepoFinished"), std::string::npos);
    EXPECT_TRUE(std::filesystem::is_directory(dest));
}

TEST(CloneRepo, AnAbortedCloneThatNeverStartedGitRemovesNothing)
{
    test_support::TempDir target;
    std::filesystem::path dest = target / "made-meanwhile";
    Scheduler scheduler(available_git());
    HeldPool held(scheduler.pools.primary);
    scheduler.schedule(Effect(effect::CloneRepo { "http://example.invalid/x.git", dest, std::nullopt }));
    // Whatever appears at the destination before the job runs is not the clone's to remove.
    std::filesystem::create_directory(dest);
    scheduler.schedule(Effect(effect::AbortCloneRepo { dest }));
    held.release();
    drain(scheduler.pools.primary);
    std::vector<Msg> messages = scheduler.sent_at_once();
    ASSERT_EQ(messages.size(), 1u);
    auto const* finished = messages.back().internal()->get_if<internal::CloneRepoFinished>();
    ASSERT_NE(finished, nullptr) << messages.back().debug_text();
    EXPECT_EQ(finished->result.error().display_text(), "unsupported clone URL scheme `http` (allowed: https, ssh, git, file)");
    EXPECT_TRUE(std::filesystem::is_directory(dest));
}

TEST(CloneRepo, UrlsAreCheckedBeforeGitRuns)
{
    struct Case {
        std::string_view url;
        std::optional<std::string_view> error;
    };
    Case const cases[] = {
        { "  ", "clone URL cannot be empty" },
        { "http://example.com/r.git", "unsupported clone URL scheme `http` (allowed: https, ssh, git, file)" },
        { "HTTPS:example.com/r.git", "invalid clone URL format for `https`; expected `https://...`" },
        { "https://example.com/r.git", std::nullopt },
        { "git@example.com:team/r.git", std::nullopt },
        { "C:\\work\\repo", std::nullopt },
        { "/srv/git/r.git", std::nullopt },
        { "relative/path", std::nullopt },
    };
    for (Case const& row : cases) {
        SCOPED_TRACE(row.url);
        auto error = clone::check_clone_url(row.url);
        if (!row.error) {
            EXPECT_FALSE(error.has_value()) << error->display_text();
            continue;
        }
        ASSERT_TRUE(error.has_value());
        EXPECT_EQ(error->display_text(), *row.error);
    }
}

TEST(CloneRepo, ProgressLinesSplitAtCarriageReturnsAndLineFeeds)
{
    std::string pending = "Receiving objects:  50%\rReceiving objects: 100%\r\nResolving";
    EXPECT_EQ(clone::take_progress_lines(pending, false), (std::vector<std::string> { "Receiving objects:  50%", "Receiving objects: 100%" }));
    EXPECT_EQ(pending, "Resolving");
    EXPECT_EQ(clone::take_progress_lines(pending, true), (std::vector<std::string> { "Resolving" }));
    EXPECT_TRUE(pending.empty());
}

TEST(EffectScheduler, CommitAndSequencerLoadsAnswerWithTheirRequest)
{
    test_support::TestRepo repo = test_support::TestRepo::init();
    repo.commit_file("a.txt", "a\n", "first");
    CommitId second(repo.commit_file("a.txt", "a\nb\n", "Second commit\n\nWith a body"));
    Scheduler scheduler(available_git());
    RepoId id { 1 };
    scheduler.add_open_repo(id, repo.path());

    scheduler.schedule(Effect(effect::LoadCommitDetails { id, second }));
    InternalMsg details = scheduler.next_load_result();
    auto const* loaded = details.get_if<internal::CommitDetailsLoaded>();
    ASSERT_NE(loaded, nullptr) << details.debug_text();
    EXPECT_EQ(loaded->commit_id, second);
    ASSERT_TRUE(loaded->result.has_value());
    EXPECT_TRUE(loaded->result->message.starts_with("Second commit"));

    scheduler.schedule(Effect(effect::LoadHoverCommitMessage { id, second }));
    InternalMsg hover = scheduler.next_load_result();
    ASSERT_NE(hover.get_if<internal::HoverCommitMessageLoaded>(), nullptr) << hover.debug_text();
    EXPECT_EQ(hover.get_if<internal::HoverCommitMessageLoaded>()->result.value_or(""), "Second commit\n\nWith a body");

    scheduler.schedule(Effect(effect::LoadDiff { id, DiffTarget { DiffTarget::Commit { second, std::nullopt } } }));
    InternalMsg diff = scheduler.next_load_result();
    ASSERT_NE(diff.get_if<internal::DiffLoaded>(), nullptr) << diff.debug_text();
    EXPECT_TRUE(diff.get_if<internal::DiffLoaded>()->result.has_value());

    scheduler.schedule(Effect(effect::LoadRebaseAndMergeState { id }));
    EXPECT_NE(scheduler.next_load_result().get_if<internal::RebaseStateLoaded>(), nullptr);
    InternalMsg merge = scheduler.next_load_result();
    ASSERT_NE(merge.get_if<internal::MergeCommitMessageLoaded>(), nullptr) << merge.debug_text();
    EXPECT_EQ(merge.get_if<internal::MergeCommitMessageLoaded>()->result, foundation::Result<std::optional<std::string>>(std::nullopt));

    // Without a handle the commit details stay silent while the hover message answers.
    scheduler.schedule(Effect(effect::LoadCommitDetails { RepoId { 5 }, second }));
    scheduler.schedule(Effect(effect::LoadHoverCommitMessage { RepoId { 5 }, second }));
    std::vector<Msg> answers = scheduler.sent_at_once();
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_NE(answers[0].debug_text().find("HoverCommitMessageLoaded"), std::string::npos) << answers[0].debug_text();
}

TEST(EffectScheduler, TheDirtyScanCountsTheChangesOfLinkedWorktreesOnly)
{
    test_support::TestRepo repo = test_support::TestRepo::init();
    repo.commit_file("a.txt", "a\n", "first");
    Scheduler scheduler(available_git());
    RepoId id { 41 };
    scheduler.add_open_repo(id, repo.path());

    // Only the main worktree: nothing to report and nothing cached.
    scheduler.schedule(Effect(effect::LoadWorktreeDirty { id, repo.path(), std::nullopt }));
    InternalMsg none = scheduler.next_load_result();
    ASSERT_NE(none.get_if<internal::WorktreeDirtyLoaded>(), nullptr) << none.debug_text();
    EXPECT_EQ(none.get_if<internal::WorktreeDirtyLoaded>()->result.value_or(std::vector<WorktreeDirtySummary> { {} }).size(), 0u);
    EXPECT_EQ(repo_load::worktrees::cached_count(id), 0u);

    test_support::TempDir linked_dir;
    std::filesystem::path linked = linked_dir / "linked";
    repo.git({ "worktree", "add", "-b", "side", linked.string() });
    std::ofstream(linked / "new.txt") << "new\n";
    std::ofstream(linked / "a.txt") << "staged\n";
    test_support::run_process({ "git", "add", "a.txt" }, { .cwd = linked, .env = {}, .input = {} });
    std::ofstream(linked / "a.txt") << "staged and changed again\n";

    scheduler.schedule(Effect(effect::LoadWorktreeDirty { id, repo.path(), std::nullopt }));
    InternalMsg dirty = scheduler.next_load_result();
    auto const& result = dirty.get_if<internal::WorktreeDirtyLoaded>()->result;
    ASSERT_TRUE(result.has_value()) << dirty.debug_text();
    ASSERT_EQ(result->size(), 1u);
    EXPECT_EQ(result->front().added, 1u);
    EXPECT_EQ(result->front().modified, 2u);
    EXPECT_TRUE(result->front().staged.empty()); // lists only for the worktree `files_for` names
    EXPECT_EQ(repo_load::worktrees::cached_count(id), 1u);
    repo_load::worktrees::forget_repo(id);
    EXPECT_EQ(repo_load::worktrees::cached_count(id), 0u);
}

TEST(EffectScheduler, FilesOpenUnderTheNameTheyHadAtTheCommit)
{
    test_support::TestRepo repo = test_support::TestRepo::init();
    CommitId first(repo.commit_file("old.txt", "content that stays the same\nacross the rename\n", "first"));
    repo.git({ "mv", "old.txt", "new.txt" });
    CommitId renamed(repo.commit("rename"));
    Scheduler scheduler(available_git());
    RepoId id { 1 };
    scheduler.add_open_repo(id, repo.path());

    scheduler.schedule(Effect(effect::OpenFileAtCommit { id, first, "new.txt" }));
    Msg opened = scheduler.next();
    auto const* content = opened.get_if<message::OpenFileContent>();
    ASSERT_NE(content, nullptr) << opened.debug_text();
    EXPECT_EQ(content->path, std::filesystem::path("old.txt"));
    EXPECT_EQ(content->source, FileSource { FileSource::Commit { first } });

    scheduler.schedule(Effect(effect::OpenFileAtCommitParent { id, renamed, "new.txt" }));
    Msg parent = scheduler.next();
    ASSERT_NE(parent.get_if<message::OpenFileContent>(), nullptr) << parent.debug_text();
    EXPECT_EQ(parent.get_if<message::OpenFileContent>()->source, FileSource { FileSource::Commit { first } });

    scheduler.schedule(Effect(effect::OpenFileAtCommitParent { id, CommitId("0123456789012345678901234567890123456789"), "new.txt" }));
    Msg banner = scheduler.next();
    ASSERT_NE(banner.get_if<message::ShowBannerError>(), nullptr) << banner.debug_text();
    EXPECT_TRUE(banner.get_if<message::ShowBannerError>()->message.starts_with("Could not open the file at the parent commit: "));
}

TEST(EffectScheduler, FileListingsAnswerWithTheirSource)
{
    test_support::TestRepo repo = test_support::TestRepo::init();
    repo.commit_file("a.txt", "a\n", "first");
    Scheduler scheduler(available_git());
    RepoId id { 1 };
    scheduler.add_open_repo(id, repo.path());

    scheduler.schedule(Effect(effect::LoadFileBrowser { id, FileSource { FileSource::Branch { "main" } } }));
    InternalMsg branch = scheduler.next_load_result();
    ASSERT_NE(branch.get_if<internal::FileBrowserLoaded>(), nullptr) << branch.debug_text();
    ASSERT_FALSE(branch.get_if<internal::FileBrowserLoaded>()->result.has_value());
    EXPECT_EQ(backend_text(branch.get_if<internal::FileBrowserLoaded>()->result.error()), "listing a branch's files is not implemented");

    scheduler.schedule(Effect(effect::LoadAllFiles { id, AllFilesSource { all_files_source::WorkingDirectory {} } }));
    InternalMsg all = scheduler.next_load_result();
    ASSERT_NE(all.get_if<internal::AllFilesLoaded>(), nullptr) << all.debug_text();
    EXPECT_NE(all.debug_text().find("a.txt"), std::string::npos) << all.debug_text();

    test_support::TempDir not_a_repo;
    scheduler.schedule(Effect(effect::LoadAllFiles { id, AllFilesSource { all_files_source::Worktree { not_a_repo.path() } } }));
    InternalMsg failed = scheduler.next_load_result();
    ASSERT_NE(failed.get_if<internal::AllFilesLoaded>(), nullptr);
    EXPECT_FALSE(failed.get_if<internal::AllFilesLoaded>()->result.has_value());

    // A repository the model no longer has gets no listing and no answer.
    scheduler.schedule(Effect(effect::LoadAllFiles { RepoId { 8 }, AllFilesSource { all_files_source::WorkingDirectory {} } }));
    drain(scheduler.pools.primary);
    EXPECT_TRUE(scheduler.sent_at_once().empty());
}

TEST(EffectScheduler, DeletingSeveralBranchesNamesTheOnesThatStayed)
{
    test_support::TestRepo repo = test_support::TestRepo::init();
    repo.commit_file("a.txt", "a\n", "first");
    repo.branch("merged-one");
    repo.branch("merged-two");
    repo.branch("unmerged");
    repo.checkout("unmerged");
    repo.commit_file("b.txt", "b\n", "only here");
    repo.checkout("main");
    Scheduler scheduler(available_git());
    RepoId id { 1 };
    scheduler.handles.emplace(id, MUST(scheduler.backend->open(repo.path())));

    scheduler.schedule(Effect(effect::DeleteBranches { id, { "merged-one", "unmerged", "merged-two" }, false }));
    Msg started = scheduler.next();
    auto const* start = started.internal()->get_if<internal::GitOperationStarted>();
    ASSERT_NE(start, nullptr) << started.debug_text();
    EXPECT_EQ(start->label, "Delete branch");
    EXPECT_EQ(start->context, std::optional<std::string>("3 branches: merged-one, unmerged, merged-two"));
    std::vector<Msg> rest;
    for (;;) {
        rest.push_back(scheduler.next());
        if (rest.back().internal() && rest.back().internal()->get_if<internal::GitOperationFinished>())
            break;
    }
    // The branch list is reloaded before the operation ends, whatever its result.
    ASSERT_GE(rest.size(), 2u);
    EXPECT_NE(rest[rest.size() - 2].get_if<message::RefreshBranches>(), nullptr) << rest[rest.size() - 2].debug_text();
    auto const* finished = rest.back().internal()->get_if<internal::GitOperationFinished>();
    EXPECT_EQ(finished->outer_outcome, GitOperationOuterOutcome::Failed);
    auto const* action = finished->message->get_if<internal::RepoActionFinished>();
    ASSERT_NE(action, nullptr);
    ASSERT_FALSE(action->result.has_value());
    std::string text = action->result.error().display_text();
    EXPECT_TRUE(text.starts_with("Deleted 2 of 3 branches. Failed: unmerged. ")) << text;
    EXPECT_TRUE(text.ends_with(". Branches that are not fully merged need Force delete.")) << text;
    EXPECT_EQ(repo.git({ "branch", "--format=%(refname:short)" }), "main\nunmerged\n");
}

TEST(EffectScheduler, TheSelectedDiffLoadsWhatIsSelectedAndNothingWhenTheSelectionIsGone)
{
    test_support::TestRepo repo = test_support::TestRepo::init();
    repo.commit_file("a.txt", "a\n", "first");
    repo.write("a.txt", "a\nchanged\n");
    Scheduler scheduler(available_git());
    RepoId id { 1 };
    scheduler.add_open_repo(id, repo.path());

    // Nothing selected: no token, no job, no answer.
    scheduler.schedule(Effect(effect::LoadSelectedDiff { id, true, true, std::nullopt, false, false }));
    EXPECT_TRUE(scheduler.tokens.empty());

    DiffTarget selected { DiffTarget::WorkingTree { "a.txt", foundation::DiffArea::Unstaged } };
    {
        std::unique_lock guard(scheduler.state->lock);
        scheduler.state->state.make_unique().repos.front().diff.target = selected;
    }
    scheduler.schedule(Effect(effect::LoadSelectedDiff { id, true, false, std::nullopt, false, false }));
    InternalMsg diff = scheduler.next_load_result();
    auto const* loaded = diff.get_if<internal::DiffLoaded>();
    ASSERT_NE(loaded, nullptr) << diff.debug_text();
    EXPECT_EQ(loaded->target, selected);
    EXPECT_TRUE(loaded->result.has_value());

    // A guard of an older selection is no longer current.
    repo_load::selected_diff::SelectionGuard old_guard(selected, scheduler.state, id, 0);
    EXPECT_TRUE(old_guard.is_current());
    {
        std::unique_lock guard(scheduler.state->lock);
        auto& diff_state = scheduler.state->state.make_unique().repos.front().diff;
        diff_state.target = DiffTarget { DiffTarget::WorkingTree { "b.txt", foundation::DiffArea::Unstaged } };
        ++diff_state.target_rev;
    }
    EXPECT_FALSE(old_guard.is_current());
}
