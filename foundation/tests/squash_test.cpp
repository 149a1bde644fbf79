#include "foundation/squash/squash.h"
#include "foundation/squash/todo.h"

#include <gtest/gtest.h>

using namespace foundation;
using namespace foundation::squash;

namespace {

Commit commit(std::string id, std::vector<std::string> parents)
{
    Commit c;
    c.id = CommitId(id);
    for (auto& parent : parents)
        c.parent_ids.push_back(CommitId(parent));
    return c;
}

// h -> g -> m (merge of f and s) -> f -> e -> root
std::vector<Commit> history()
{
    return {
        commit("h", { "g" }), commit("g", { "m" }), commit("m", { "f", "s" }), commit("s", { "e" }),
        commit("f", { "e" }), commit("e", { "r" }), commit("r", {}),
    };
}

std::vector<CommitId> ids(std::initializer_list<char const*> names)
{
    std::vector<CommitId> out;
    for (auto name : names)
        out.emplace_back(name);
    return out;
}

}

TEST(SquashCheck, RefusalsAndPlans)
{
    struct Case {
        char const* name;
        std::vector<CommitId> selected;
        bool linear_only;
        std::optional<LinearRunRefusal> refusal;
    };
    Case cases[] = {
        { "head and parent", ids({ "h", "g" }), false, std::nullopt },
        { "duplicate", ids({ "h", "h" }), false, LinearRunRefusal::DuplicateSelection },
        { "not loaded", ids({ "h", "zz" }), false, LinearRunRefusal::NotLoaded },
        { "gap", ids({ "h", "m" }), false, LinearRunRefusal::GapInRun },
        { "merge in the way", ids({ "f", "e" }), false, LinearRunRefusal::MergeInWay },
        { "merge needs head", ids({ "g", "m" }), false, LinearRunRefusal::MergeNeedsHead },
        { "merge with head", ids({ "h", "g", "m" }), false, std::nullopt },
        { "merge linear only", ids({ "h", "g", "m" }), true, LinearRunRefusal::MergeInWay },
        { "side branch", ids({ "s" }), false, LinearRunRefusal::MergeInWay },
        { "root", ids({ "h", "g", "m", "f", "e", "r" }), false, LinearRunRefusal::NoBaseCommit },
        { "empty", ids({}), false, LinearRunRefusal::MergeInWay },
    };
    auto loaded = history();
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        auto result = run_check(loaded, c.selected, CommitId("h"), c.linear_only);
        if (c.refusal) {
            ASSERT_TRUE(std::holds_alternative<LinearRunRefusal>(result));
            EXPECT_EQ(std::get<LinearRunRefusal>(result), *c.refusal);
        } else {
            ASSERT_TRUE(std::holds_alternative<SquashPlan>(result));
        }
    }
    auto plan = std::get<SquashPlan>(run_check(loaded, ids({ "m", "g", "h" }), CommitId("h"), false));
    EXPECT_EQ(plan.newest, CommitId("h"));
    EXPECT_EQ(plan.oldest, CommitId("m"));
    EXPECT_EQ(plan.base, CommitId("f"));
    EXPECT_EQ(plan.merges, ids({ "m" }));
    EXPECT_EQ(plan.count, 3u);
    EXPECT_EQ(std::get<LinearRunRefusal>(run_check({}, {}, CommitId("h"), false)), LinearRunRefusal::OffHeadLine);
    EXPECT_EQ(refusal_text(LinearRunRefusal::GapInRun), "An unselected commit sits between the selected ones");
}

TEST(SquashMessages, SplitBuildAndDistance)
{
    using Pair = std::pair<std::string, std::string>;
    EXPECT_EQ(split_subject_body("first\n\n\nsecond"), Pair("first", "\nsecond"));
    EXPECT_EQ(split_subject_body("only"), Pair("only", ""));
    EXPECT_EQ(split_subject_body("\nbody"), Pair("", "body"));
    std::vector<std::string> messages = { "  one \n", "", "\u00a0two\u3000" };
    EXPECT_EQ(build_squash_message(messages), "one\n\ntwo");
    auto loaded = history();
    EXPECT_EQ(linear_first_parent_distance(loaded, CommitId("x"), CommitId("x")), 0u);
    EXPECT_EQ(linear_first_parent_distance(loaded, CommitId("h"), CommitId("m")), 2u);
    EXPECT_EQ(linear_first_parent_distance(loaded, CommitId("h"), CommitId("f")), std::nullopt);
}

TEST(SquashTodo, LineRolesAndCommitWords)
{
    using todo::TodoLineRole;
    struct Case {
        char const* line;
        TodoLineRole role;
        std::optional<std::string_view> word;
    };
    Case cases[] = {
        { "pick abc subject", TodoLineRole::Other, "abc" },
        { "r abc", TodoLineRole::Reword, "abc" },
        { "merge -C abc topic", TodoLineRole::Reword, "abc" },
        { "squash abc", TodoLineRole::Squash, "abc" },
        { "fixup -c abc", TodoLineRole::Squash, "abc" },
        { "fixup abc", TodoLineRole::Fixup, "abc" },
        { "drop abc", TodoLineRole::Skip, "abc" },
        { "   # comment", TodoLineRole::Skip, "comment" },
        { "", TodoLineRole::Skip, std::nullopt },
        { "PICK abc", TodoLineRole::Other, "abc" },
        { "break", TodoLineRole::Other, std::nullopt },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(todo::todo_line_role(c.line), c.role);
        EXPECT_EQ(todo::todo_line_commit_word(c.line), c.word);
    }
}
