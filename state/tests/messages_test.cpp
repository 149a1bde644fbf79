#include "state/model/app.h"
#include "state/model/nav.h"
#include "state/msg/message.h"
#include "state/store/reducer/apply.h"

#include <gtest/gtest.h>

using namespace state;

TEST(Messages, EnumerationsHaveTheirSizesAndEnds)
{
    EXPECT_EQ(msg_kind_count, 211u);
    EXPECT_EQ(internal_msg_kind_count, 65u);
    EXPECT_EQ(effect_kind_count, 150u);
    EXPECT_EQ(repo_command_kind_count, 57u);
    EXPECT_EQ(repo_action_kind_count, 24u);
    EXPECT_EQ(msg_kind_name(MsgKind::OpenRepo), "OpenRepo");
    EXPECT_EQ(msg_kind_name(MsgKind::Internal), "Internal");
    EXPECT_EQ(static_cast<size_t>(MsgKind::Internal), 210u);
    EXPECT_EQ(internal_msg_kind_name(InternalMsgKind::GitOperationStarted), "GitOperationStarted");
    EXPECT_EQ(static_cast<size_t>(InternalMsgKind::ChangeRequestCreated), 64u);
    EXPECT_EQ(effect_kind_name(EffectKind::PersistSession), "PersistSession");
    EXPECT_EQ(static_cast<size_t>(EffectKind::ApplyPatch), 149u);
}

TEST(Messages, TextForms)
{
    EXPECT_EQ(Msg(message::DismissBannerError {}).debug_text(), "DismissBannerError");
    EXPECT_EQ(Msg(message::OpenRepo { "/tmp/r" }).debug_text(), "OpenRepo(\"/tmp/r\")");
    std::string auth = Msg(message::SubmitAuthPrompt { std::string("me"), "hunter2" }).debug_text();
    EXPECT_EQ(auth.find("hunter2"), std::string::npos);
    EXPECT_NE(auth.find("<redacted>"), std::string::npos);
    EXPECT_EQ(Msg(message::SubmitAuthPrompt { std::string("me"), "" }).debug_text(), auth);

    InternalMsg finished(internal::GitOperationFinished { RepoId { 1 }, GitOperationId { 2 }, GitOperationOuterOutcome::Succeeded,
        std::chrono::nanoseconds(5), Box<InternalMsg>(InternalMsg(internal::RepoCommandFinished { RepoId { 1 }, RepoCommandKind(repo_command::FetchAll {}),
            foundation::Result<CommandOutput>(CommandOutput {}) })) });
    std::string text = finished.debug_text();
    EXPECT_TRUE(text.starts_with("GitOperationFinished {"));
    EXPECT_NE(text.find("message: RepoCommandFinished {"), std::string::npos);

    InternalMsg chunk(internal::LogChunkLoaded { RepoId { 1 }, 3, {}, 10 });
    EXPECT_NE(chunk.debug_text().find("commits_len: 0"), std::string::npos);

    ChangeRequestSession session { ForgeProvider::GitLab, std::nullopt, "me", std::string("org"), "tok-123" };
    EXPECT_EQ(session.debug_text().find("tok-123"), std::string::npos);
    EXPECT_EQ(Effect(effect::CreateChangeRequest { RepoId { 1 }, std::nullopt, session, NewChangeRequest {}, std::nullopt }).debug_text().find("tok-123"),
        std::string::npos);
}

TEST(Messages, ResultTextsKeepPayloadsOut)
{
    struct Case {
        InternalMsg result;
        std::string_view expected;
    };
    std::shared_ptr<GitRepository> no_repo;
    Case const cases[] = {
        { internal::GitOperationStarted { RepoId { 1 }, GitOperationId { 2 }, "Fetch", std::nullopt, WallTime { 5, 6 } },
            "GitOperationStarted { repo_id: RepoId(1), operation_id: GitOperationId(2), label: \"Fetch\", context: None }" },
        { internal::RepoOpenedOk { RepoId { 3 }, RepoSpec { "/r" }, no_repo }, "RepoOpenedOk { repo_id: RepoId(3), spec: RepoSpec { workdir: \"/r\" }, .. }" },
        { internal::CloneRepoFinished { "u", "/d", std::unexpected(foundation::Error::not_a_repository()) },
            "CloneRepoFinished { url: \"u\", dest: \"/d\", result_ok: false }" },
        { internal::InteractiveCherryPickMessagesLoaded { RepoId { 1 }, { "a", "b" }, std::vector<std::pair<std::string, std::string>> {} },
            "InteractiveCherryPickMessagesLoaded { repo_id: RepoId(1), requested_ids_len: 2, result_ok: true }" },
        { internal::CommitMessagesLoaded { RepoId { 1 }, {}, std::vector<std::string> { "secret text" } },
            "CommitMessagesLoaded { repo_id: RepoId(1), ids: [], result: <opaque> }" },
        { internal::HeadBranchLoaded { RepoId { 1 }, std::string("main") }, "HeadBranchLoaded { repo_id: RepoId(1), result: Ok(\"main\") }" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(c.result.debug_text(), c.expected);
    }
}

TEST(Messages, TraceLinesNameTheRepositoryOfListedKindsOnly)
{
    EXPECT_EQ(trace_repo(Msg(message::CloseRepo { RepoId { 4 } })), RepoId { 4 });
    EXPECT_EQ(trace_repo(Msg(message::RepoActivated { RepoId { 5 } })), RepoId { 5 });
    EXPECT_EQ(trace_repo(Msg(message::LoadMoreHistory { RepoId { 6 } })), std::nullopt);
    EXPECT_EQ(trace_repo(Effect(effect::PersistSession { std::nullopt, "close" })), std::nullopt);
    EXPECT_EQ(trace_repo(Effect(effect::PersistSession { RepoId { 7 }, "close" })), RepoId { 7 });
    EXPECT_EQ(trace_repo(Effect(effect::LoadMergeCommitMessage { RepoId { 8 } })), RepoId { 8 });
    EXPECT_EQ(trace_repo(Effect(effect::LoadReflog { RepoId { 9 } })), std::nullopt);
}

TEST(Messages, CopiesOwnTheirPayloadAcrossKindsAndNesting)
{
    Msg original(message::RestoreSession { { "/tmp/a" }, std::filesystem::path("/tmp/a"), std::nullopt });
    Msg copy = original;
    copy.get_if<message::RestoreSession>()->open_repos.push_back("/tmp/b");
    EXPECT_EQ(original.get_if<message::RestoreSession>()->open_repos.size(), 1u);
    EXPECT_EQ(copy.get_if<message::RestoreSession>()->open_repos.size(), 2u);
    EXPECT_EQ(copy.get_if<message::CloseRepo>(), nullptr);

    // Assigning a value of another kind replaces kind and payload; the source keeps its own.
    Msg nested(message::Internal { InternalMsg(internal::RepoLoadFinished { RepoId { 2 }, 7,
        Box<InternalMsg>(InternalMsg(internal::HeadBranchLoaded { RepoId { 2 }, std::string("main") })) }) });
    copy = nested;
    EXPECT_EQ(copy.kind(), MsgKind::Internal);
    EXPECT_EQ(copy.debug_text(), nested.debug_text());
    auto const* wrapper = copy.internal()->get_if<internal::RepoLoadFinished>();
    ASSERT_NE(wrapper, nullptr);
    EXPECT_NE(wrapper, nested.internal()->get_if<internal::RepoLoadFinished>());
    EXPECT_EQ(*wrapper->message->get_if<internal::HeadBranchLoaded>()->result, "main");

    Msg moved = std::move(copy);
    copy = moved; // a moved-from value takes a new one
    EXPECT_EQ(copy.debug_text(), moved.debug_text());
    Msg& self = copy;
    copy = self;
    EXPECT_EQ(copy.debug_text(), moved.debug_text());
}

TEST(Messages, ActivityLabelsDependOnTheKindOnly)
{
    EXPECT_EQ(hook_activity_label(RepoCommandKind(repo_command::RebuildCommitGraph { Box<RepoCommandKind>(RepoCommandKind(repo_command::Push {})) })),
        "Rebuild commit-graph");
    EXPECT_EQ(hook_activity_label(RepoCommandKind(repo_command::RebaseContinue {})), "Rebase");
    EXPECT_EQ(hook_activity_label(RepoCommandKind(repo_command::RebaseAbort {})), "Rebase");
    EXPECT_EQ(hook_activity_label(RepoCommandKind(repo_command::CheckoutConflictBase { "a" })), "Resolve conflict");
    EXPECT_EQ(hook_activity_label(RepoCommandKind(repo_command::LaunchMergetool { "a" })), "Mergetool");
}

TEST(Messages, RepoPathSharesOneAllocation)
{
    RepoPath path(std::filesystem::path("a/b"));
    RepoPath copy = path;
    EXPECT_TRUE(copy.shares_with(path));
    EXPECT_EQ(RepoPath(std::filesystem::path()).debug_text(), "RepoPath(\"\")");
}

TEST(EffectList, KeepsThirtyThreeEffectsInOrder)
{
    EffectList effects;
    for (uint64_t i = 0; i < 33; ++i)
        effects.push_back(Effect(effect::LoadStashes { RepoId { i + 1 }, i }));
    EXPECT_TRUE(effects.spilled());
    ASSERT_EQ(effects.size(), 33u);
    for (uint64_t i = 0; i < 33; ++i)
        EXPECT_EQ(effects[i].get_if<effect::LoadStashes>()->limit, i);
}

TEST(NavStack, RecordAndReplaceFollowTheRules)
{
    NavStack<int> stack;
    for (int i = 1; i <= 65; ++i)
        stack.record(i);
    EXPECT_EQ(stack.entries.size(), 64u);
    EXPECT_EQ(stack.entries.front(), 2);
    EXPECT_EQ(stack.index, 63u);

    NavStack<int> back { { 1, 2, 3 }, 2 };
    back.step(-1);
    back.step(-1);
    back.record(9);
    EXPECT_EQ(back.entries, (std::vector<int> { 1, 9 }));
    back.record(9);
    EXPECT_EQ(back.index, 1u);

    NavStack<int> pair { { 1, 2 }, 1 };
    pair.replace_current(1);
    EXPECT_EQ(pair.entries, (std::vector<int> { 1 }));
    EXPECT_EQ(pair.index, 0u);
    NavStack<int> empty;
    empty.replace_current(4);
    EXPECT_EQ(empty.entries, (std::vector<int> { 4 }));
}

TEST(TabOrder, MovingATabRotatesTheRangeBetween)
{
    struct Case {
        size_t from;
        std::optional<size_t> before;
        std::vector<char> expected;
    };
    Case const cases[] = {
        { 0, 3, { 'B', 'C', 'A', 'D' } },
        { 3, 0, { 'D', 'A', 'B', 'C' } },
        { 1, std::nullopt, { 'A', 'C', 'D', 'B' } },
    };
    for (auto const& c : cases) {
        std::vector<char> tabs { 'A', 'B', 'C', 'D' };
        EXPECT_TRUE(move_before(tabs, c.from, c.before));
        EXPECT_EQ(tabs, c.expected);
    }
    std::vector<char> tabs { 'A', 'B' };
    EXPECT_FALSE(move_before(tabs, 0, size_t(1)));
}

TEST(RepoState, SettersRaiseRevisionsOnlyOnChange)
{
    RepoState repo = RepoState::new_opening(RepoId { 1 }, "/tmp/r");
    std::vector<Branch> branches { Branch { "main", CommitId("aaaa"), std::nullopt, std::nullopt } };
    repo.set_ref_metadata(Loadable<std::map<std::string, RefMetadata>>::ready({}));
    uint64_t metadata_rev = repo.ref_metadata_rev;
    repo.set_branches(Loadable<std::vector<Branch>>::ready(branches));
    EXPECT_EQ(repo.branches_rev, 1u);
    EXPECT_TRUE(repo.ref_metadata.is_not_loaded());
    EXPECT_EQ(repo.ref_metadata_rev, metadata_rev + 1);
    uint64_t sidebar = repo.sidebar_rev;
    repo.set_branches(Loadable<std::vector<Branch>>::ready(branches));
    EXPECT_EQ(repo.branches_rev, 1u);
    EXPECT_EQ(repo.sidebar_rev, sidebar);

    repo.set_selected_commit(CommitId("aaaa"));
    repo.set_selected_commit(CommitId("aaaa"));
    EXPECT_EQ(repo.history.selection_rev, 2u);
    EXPECT_EQ(repo.status_cache_rev(), 0u);
}

TEST(RepoLoads, PrimaryRefreshBatch)
{
    RepoLoadsInFlight loads;
    loads.in_flight = load_bits::tags;
    EXPECT_FALSE(loads.request_primary_refresh_batch({}));
    EXPECT_EQ(loads.log_request_seq, 0u);
    loads.in_flight = 0;
    EXPECT_TRUE(loads.request_primary_refresh_batch({}));
    EXPECT_EQ(loads.in_flight, 0x1CC3u);
    EXPECT_EQ(loads.log_request_seq, 1u);

    RepoLoadsInFlight twice;
    EXPECT_TRUE(twice.request(load_bits::branches));
    EXPECT_FALSE(twice.request(load_bits::branches));
    EXPECT_TRUE(twice.finish(load_bits::branches));
    EXPECT_FALSE(twice.request(load_bits::branches));
}

TEST(AppState, NotificationsKeepTheNewestTwoHundred)
{
    AppState state;
    for (int i = 0; i < 201; ++i)
        state.push_notification(0, std::to_string(i));
    ASSERT_EQ(state.notifications.size(), 200u);
    EXPECT_EQ(state.notifications.front().message, "1");
}

TEST(ApplyMessage, StagingShortPathRaisesCountersAndEmitsItsEffect)
{
    AppState initial;
    initial.repos.push_back(RepoState::new_opening(RepoId { 1 }, "/tmp/r"));
    initial.repos[0].actions_in_flight = std::numeric_limits<uint32_t>::max();
    store::StateCell cell(std::move(initial));
    AppStateHandle before = cell.snapshot();
    store::RepoHandles handles;
    uint64_t next_repo_id = 1;
    auto effects = store::reducer::apply_message(cell, handles, next_repo_id, {}, Msg(message::StagePath { RepoId { 1 }, "a.txt" }));
    ASSERT_EQ(effects.size(), 1u);
    EXPECT_NE(effects[0].get_if<effect::StagePath>(), nullptr);
    AppStateHandle after = cell.snapshot();
    EXPECT_EQ(after->repos[0].actions_in_flight, std::numeric_limits<uint32_t>::max());
    EXPECT_EQ(after->repos[0].action_rev, 1u);
    EXPECT_EQ(before->repos[0].action_rev, 0u); // the snapshot handed out never changes

    auto unknown = store::reducer::apply_message(cell, handles, next_repo_id, {}, Msg(message::StagePaths { RepoId { 9 }, RepoPathList({ "x" }) }));
    EXPECT_EQ(unknown.size(), 1u);
}
