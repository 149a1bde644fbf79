// The conflict resolver's file loads as the store delivers them: requests
// and reloads of the target, results taken in with their sessions, stale
// results dropped, and the user's decisions carried across a reload.

#include "state/reducer/conflict_carry.h"
#include "state/reducer/conflict_reload.h"
#include "state/tests/reducer_harness.h"

#include <gtest/gtest.h>

using namespace state;
namespace cs = foundation::conflict_session;
using foundation::FileConflictKind;
using foundation::merge::MergeSource;
using foundation::merge::OrderedSelection;

namespace {

using Harness = reducer_testing::ReducerHarness;
using reducer_testing::repo_a;

std::string const base_text = "a\nb\nc\nd\ne\n";
std::string const ours_text = "a\nB1\nc\nd\nE1\n";
std::string const theirs_text = "a\nB2\nc\nd\nE2\n";

ConflictFile text_file(std::filesystem::path path, std::optional<std::string> current = std::nullopt)
{
    ConflictFile file;
    file.path = RepoPath(std::move(path));
    file.base = foundation::SharedString(base_text);
    file.ours = foundation::SharedString(ours_text);
    file.theirs = foundation::SharedString(theirs_text);
    if (current)
        file.current = foundation::SharedString(*current);
    return file;
}

void list_as_conflicted(RepoState& repo, std::filesystem::path const& path, FileConflictKind kind = FileConflictKind::BothModified)
{
    repo.set_worktree_status(Loadable<std::vector<FileStatus>>::ready({ FileStatus { path, foundation::FileStatusKind::Conflicted, kind, false } }));
}

InternalMsg loaded(std::filesystem::path path, foundation::Result<std::optional<ConflictFile>> result,
    std::optional<ConflictSession> session = std::nullopt)
{
    using R = foundation::Result<std::optional<ConflictFile>>;
    return InternalMsg(internal::ConflictFileLoaded { repo_a, std::move(path), Box<R>(std::move(result)), std::move(session) });
}

ConflictRegionResolution sources(std::initializer_list<MergeSource> list)
{
    return cs::resolution::Sources { OrderedSelection::from_sources(list) };
}

}

TEST(ConflictLoad, RequestsKeepTheSessionForTheSameFileAndDropItForAnother)
{
    Harness h;
    EffectList effects = h.reduce(Msg(message::LoadConflictFile { repo_a, "dir/f.txt", ConflictFileLoadMode::Full }));
    ASSERT_EQ(effects.size(), 1u);
    auto const* load = effects[0].get_if<effect::LoadConflictFile>();
    ASSERT_TRUE(load);
    EXPECT_EQ(load->path, std::filesystem::path("dir/f.txt"));
    EXPECT_EQ(load->mode, ConflictFileLoadMode::Full);
    EXPECT_TRUE(h.repo().conflict.file.is_loading());
    EXPECT_EQ(h.repo().conflict.load_mode, ConflictFileLoadMode::Full);
    // The target, the new mode and the loading file: three changes.
    EXPECT_EQ(h.repo().conflict_rev, 3u);

    h.repo().conflict.session = ConflictSession::with_payloads("dir/f.txt", FileConflictKind::BothModified, cs::AbsentPayload {},
        cs::AbsentPayload {}, cs::AbsentPayload {}, std::nullopt);
    h.repo().conflict_hide_resolved = true;
    h.reduce(Msg(message::LoadConflictFile { repo_a, "dir//f.txt", ConflictFileLoadMode::Full }));
    EXPECT_FALSE(h.repo().conflict.session);
    EXPECT_TRUE(h.repo().conflict.carried_session);
    EXPECT_FALSE(h.repo().conflict_hide_resolved);

    uint64_t rev = h.repo().conflict_rev;
    h.reduce(Msg(message::LoadConflictFile { repo_a, "g.txt", ConflictFileLoadMode::Full }));
    EXPECT_FALSE(h.repo().conflict.session);
    EXPECT_FALSE(h.repo().conflict.carried_session);
    EXPECT_EQ(h.repo().conflict.target, std::filesystem::path("g.txt"));
    EXPECT_EQ(h.repo().conflict_rev, rev + 2);

    EXPECT_TRUE(h.reduce(Msg(message::LoadConflictFile { reducer_testing::not_open, "dir/f.txt", ConflictFileLoadMode::Full })).empty());
}

TEST(ConflictLoad, ReloadsAskForTheSelectedFileAndKeepACarriedSession)
{
    Harness h;
    RepoState& repo = h.repo();
    Effect first = reducer::util::start_conflict_target_reload_with_mode(repo, "f.txt", ConflictFileLoadMode::CurrentOnly);
    auto const* selected = first.get_if<effect::LoadSelectedConflictFile>();
    ASSERT_TRUE(selected);
    EXPECT_EQ(selected->mode, ConflictFileLoadMode::CurrentOnly);
    EXPECT_EQ(repo.conflict.target, std::filesystem::path("f.txt"));

    repo.conflict.carried_session = ConflictSession {};
    uint64_t rev = repo.conflict_rev;
    Effect again = reducer::util::start_current_conflict_target_reload(repo);
    EXPECT_EQ(again.get_if<effect::LoadSelectedConflictFile>()->mode, ConflictFileLoadMode::CurrentOnly);
    EXPECT_TRUE(repo.conflict.carried_session) << "a reload without a session keeps the carried one";
    EXPECT_EQ(repo.conflict_rev, rev + 1);

    reducer::util::start_conflict_target_reload_with_mode(repo, "f.txt", ConflictFileLoadMode::Full);
    EXPECT_EQ(repo.conflict.load_mode, ConflictFileLoadMode::Full);
    EXPECT_EQ(repo.conflict_rev, rev + 3) << "the mode and the loading file";
}

TEST(ConflictLoad, AResolutionSurvivesAReloadOfTheConflictedFile)
{
    Harness h;
    list_as_conflicted(h.repo(), "f.txt");
    h.reduce(Msg(message::LoadConflictFile { repo_a, "f.txt", ConflictFileLoadMode::Full }));
    h.reduce(loaded("f.txt", text_file("f.txt")));
    ASSERT_TRUE(h.repo().conflict.session);
    ASSERT_EQ(h.repo().conflict.session->regions.size(), 2u);
    ASSERT_TRUE(h.repo().conflict.file.value() && *h.repo().conflict.file.value());

    h.reduce(Msg(message::ConflictSetRegionChoice { repo_a, RepoPath("f.txt"), 1, ConflictRegionChoice::Theirs }));
    ASSERT_EQ(h.repo().conflict.session->regions[1].resolution, ConflictRegionResolution(cs::resolution::PickTheirs {}));

    // The file changed outside: it is loaded again, a load of the previous target
    // answers late, and a first reload fails before a second one succeeds.
    h.reduce(Msg(message::LoadConflictFile { repo_a, "f.txt", ConflictFileLoadMode::Full }));
    uint64_t rev = h.repo().conflict_rev;
    h.reduce(loaded("other.txt", text_file("other.txt")));
    EXPECT_EQ(h.repo().conflict_rev, rev);
    EXPECT_TRUE(h.repo().conflict.file.is_loading());

    h.reduce(loaded("f.txt", std::unexpected(foundation::Error::backend("index locked"))));
    EXPECT_EQ(*h.repo().conflict.file.error(), "index locked");
    EXPECT_EQ(h.repo().diagnostics.back().message, "index locked");
    EXPECT_FALSE(h.repo().conflict.session);
    ASSERT_TRUE(h.repo().conflict.carried_session);

    h.reduce(Msg(message::LoadConflictFile { repo_a, "f.txt", ConflictFileLoadMode::Full }));
    h.reduce(loaded("f.txt", text_file("f.txt")));
    ASSERT_TRUE(h.repo().conflict.session);
    EXPECT_FALSE(h.repo().conflict.carried_session);
    auto const& regions = h.repo().conflict.session->regions;
    ASSERT_EQ(regions.size(), 2u);
    EXPECT_EQ(regions[0].resolution, ConflictRegionResolution(cs::resolution::Unresolved {}));
    EXPECT_EQ(regions[1].resolution, ConflictRegionResolution(cs::resolution::PickTheirs {}));
}

TEST(ConflictLoad, AFileTheStatusDoesNotListAsConflictedGetsNoSession)
{
    Harness h;
    h.reduce(Msg(message::LoadConflictFile { repo_a, "f.txt", ConflictFileLoadMode::Full }));
    h.reduce(loaded("f.txt", text_file("f.txt")));
    EXPECT_FALSE(h.repo().conflict.session);
    EXPECT_TRUE(h.repo().conflict.file.is_ready());
}

TEST(ConflictLoad, AFirstOpenResolvesSafeRegionsAndLogsItOnce)
{
    // The working tree's markers show one conflict whose sides agree and one that needs the user.
    std::string merged = "<<<<<<< ours\nsame\n||||||| base\nold\n=======\nsame\n>>>>>>> theirs\nmid\n"
                         "<<<<<<< ours\nmine\n||||||| base\nold2\n=======\nyours\n>>>>>>> theirs\n";
    auto session_with_markers = [&] {
        return ConflictSession::from_merged_shared_text("f.txt", FileConflictKind::BothModified, cs::TextPayload { "old\nmid\nold2\n" },
            cs::TextPayload { "same\nmid\nmine\n" }, cs::TextPayload { "same\nmid\nyours\n" }, foundation::SharedString(merged));
    };
    Harness h;
    h.reduce(Msg(message::LoadConflictFile { repo_a, "f.txt", ConflictFileLoadMode::Full }));
    h.reduce(loaded("f.txt", std::optional<ConflictFile>(), session_with_markers()));
    auto const& session = *h.repo().conflict.session;
    EXPECT_TRUE(std::holds_alternative<cs::resolution::AutoResolved>(session.regions[0].resolution));
    EXPECT_EQ(session.unsolved_count(), 1u);
    ASSERT_EQ(h.repo().command_log.size(), 1u);
    EXPECT_EQ(h.repo().command_log[0].command, "telemetry.conflict_autosolve.on_open f.txt");
    EXPECT_EQ(h.repo().command_log[0].summary,
        "Conflict autosolve (safe): resolved 1; unresolved 2 -> 1; conflicts 2 -> 2 in f.txt (pass1=1)");

    // Reloading the same file is no first open: nothing more is logged.
    h.reduce(Msg(message::LoadConflictFile { repo_a, "f.txt", ConflictFileLoadMode::Full }));
    h.reduce(loaded("f.txt", std::optional<ConflictFile>(), session_with_markers()));
    EXPECT_EQ(h.repo().command_log.size(), 1u);
}

TEST(ConflictLoad, AMarkerOnlyChoiceIsRenumberedWhenTheStagesArrive)
{
    Harness h;
    list_as_conflicted(h.repo(), "f.txt");
    std::string current = "a\n<<<<<<< HEAD\nB1\n=======\nB2\n>>>>>>> side\nc\nd\n<<<<<<< HEAD\nE1\n=======\nE2\n>>>>>>> side\n";
    h.reduce(Msg(message::LoadConflictFile { repo_a, "f.txt", ConflictFileLoadMode::CurrentOnly }));
    ConflictFile only_current;
    only_current.path = RepoPath("f.txt");
    only_current.current = foundation::SharedString(current);
    h.reduce(loaded("f.txt", only_current));
    ASSERT_TRUE(h.repo().conflict.session);
    EXPECT_TRUE(reducer::conflict::is_marker_only(*h.repo().conflict.session));
    EXPECT_TRUE(h.repo().command_log.empty());

    h.reduce(Msg(message::ConflictReplaceRegionSelection { repo_a, RepoPath("f.txt"), 0, OrderedSelection::from_sources({ MergeSource::A }) }));
    h.reduce(Msg(message::ConflictReplaceRegionSelection {
        repo_a, RepoPath("f.txt"), 1, OrderedSelection::from_sources({ MergeSource::A, MergeSource::B }) }));

    h.reduce(Msg(message::LoadConflictFile { repo_a, "f.txt", ConflictFileLoadMode::Full }));
    h.reduce(loaded("f.txt", text_file("f.txt", current)));
    auto const& regions = h.repo().conflict.session->regions;
    ASSERT_EQ(regions.size(), 2u);
    EXPECT_EQ(regions[0].resolution, sources({ MergeSource::B }));
    EXPECT_EQ(regions[1].resolution, sources({ MergeSource::B, MergeSource::C }));
}

TEST(ConflictCarry, ProvisionalCarryNeedsTheCoveringRegionsToAgree)
{
    std::string marked = "<<<<<<< a\no1\n=======\nt1\n>>>>>>> b\nx\n<<<<<<< a\no2\n=======\nt2\n>>>>>>> b\n";
    auto reference = ConflictSession::from_merged_shared_text("f", FileConflictKind::BothModified, cs::AbsentPayload {}, cs::AbsentPayload {},
        cs::AbsentPayload {}, foundation::SharedString(marked));
    ASSERT_EQ(reference.regions.size(), 2u);
    // One new region covering both old ones (lines 0 to 3 of each side).
    std::vector<cs::ConflictRegionSourceRanges> covering { { std::nullopt, { 0, 3 }, { 0, 3 } } };
    struct Case {
        char const* name;
        ConflictRegionResolution first, second;
        std::optional<ConflictRegionResolution> expected;
    };
    Case const cases[] = {
        { "both ours", cs::resolution::PickOurs {}, cs::resolution::PickOurs {}, cs::resolution::PickOurs {} },
        { "disagree", cs::resolution::PickOurs {}, cs::resolution::PickTheirs {}, std::nullopt },
        { "hand edit", cs::resolution::ManualEdit { "x\n" }, cs::resolution::PickOurs {}, std::nullopt },
        { "sources renumbered", sources({ MergeSource::B }), sources({ MergeSource::B }), sources({ MergeSource::C }) },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        reference.regions[0].resolution = c.first;
        reference.regions[1].resolution = c.second;
        auto carried = reducer::conflict::carry_provisional_by_source_overlap(reference, covering, true);
        ASSERT_EQ(carried.size(), 1u);
        EXPECT_EQ(carried[0], c.expected);
    }
    std::vector<cs::ConflictRegionSourceRanges> apart { { std::nullopt, { 9, 10 }, { 9, 10 } } };
    EXPECT_EQ(reducer::conflict::carry_provisional_by_source_overlap(reference, apart, true)[0], std::nullopt);
}

TEST(ConflictCarry, RegionsThatShiftKeepTheDecisionsOfTheirUniqueTexts)
{
    auto text = [](std::string_view value) { return cs::ConflictPayload(cs::TextPayload { foundation::SharedString(value) }); };
    auto reference = ConflictSession::from_stage_inputs_with_current("f.txt", FileConflictKind::BothModified, text(base_text), text(ours_text),
        text(theirs_text), std::nullopt);
    ASSERT_EQ(reference.regions.size(), 2u);
    reference.regions[0].resolution = cs::resolution::PickOurs {};
    reference.regions[1].resolution = cs::resolution::PickTheirs {};
    reference.sync_merge_plan_from_regions();

    // A new conflict above the two others.
    auto shifted = ConflictSession::from_stage_inputs_with_current("f.txt", FileConflictKind::BothModified, text("x\n" + base_text),
        text("X1\n" + ours_text), text("X2\n" + theirs_text), std::nullopt);
    ASSERT_EQ(shifted.regions.size(), 3u);
    reducer::conflict::carry_decisions(reference, shifted);
    EXPECT_EQ(shifted.regions[0].resolution, ConflictRegionResolution(cs::resolution::Unresolved {}));
    EXPECT_EQ(shifted.regions[1].resolution, ConflictRegionResolution(cs::resolution::PickOurs {}));
    EXPECT_EQ(shifted.regions[2].resolution, ConflictRegionResolution(cs::resolution::PickTheirs {}));
}

TEST(ConflictCarry, AnUnchangedFileKeepsItsRestructuredRegions)
{
    auto text = [](std::string_view value) { return cs::ConflictPayload(cs::TextPayload { foundation::SharedString(value) }); };
    auto fresh = [&] {
        return ConflictSession::from_stage_inputs_with_current("f.txt", FileConflictKind::BothModified, text("a\nb1\nb2\nc\n"),
            text("a\nO1\nO2\nc\n"), text("a\nT1\nT2\nc\n"), std::nullopt);
    };
    Harness h;
    h.repo().conflict.target = "f.txt";
    h.repo().conflict.session = fresh();
    ASSERT_EQ(h.repo().conflict.session->regions.size(), 1u);
    h.reduce(Msg(message::ConflictSetRegionChoice { repo_a, RepoPath("f.txt"), 0, ConflictRegionChoice::Both }));
    ConflictRegionSplitBoundaries middle { { 1, 1 }, { 1, 1 }, std::array<size_t, 2> { 1, 1 } };
    h.reduce(Msg(message::ConflictSplitRegion { repo_a, RepoPath("f.txt"), 0, middle, h.repo().conflict_rev }));
    ASSERT_EQ(h.repo().conflict.session->regions.size(), 2u);

    h.reduce(Msg(message::LoadConflictFile { repo_a, "f.txt", ConflictFileLoadMode::Full }));
    h.reduce(loaded("f.txt", std::optional<ConflictFile>(), fresh()));
    auto const& session = *h.repo().conflict.session;
    ASSERT_EQ(session.regions.size(), 2u);
    EXPECT_TRUE(session.has_pending_structural_edits);
    EXPECT_EQ(session.regions[1].resolution, ConflictRegionResolution(cs::resolution::PickBoth {}));
}
