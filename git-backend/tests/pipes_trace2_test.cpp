#include "git-backend/util/pipes.h"
#include "git-backend/util/trace2.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <mutex>

using namespace git_backend::util;
namespace git_operation = foundation::git_operation;
namespace event = git_operation::git_operation_event;
using git_operation::GitOutputStream;

namespace {

struct Events {
    std::mutex lock;
    std::vector<git_operation::GitOperationEvent> list;
    git_operation::GitOperationContext context()
    {
        return git_operation::GitOperationContext::create("test", [this](auto, auto const& e) {
            std::lock_guard guard(lock);
            list.push_back(e);
        });
    }
};

}

TEST(LiveDecode, CharacterSplitAcrossReadsShowsWhole)
{
    std::string pending;
    EXPECT_EQ(pipes::decode(pending, "caf\xC3", false), "caf");
    EXPECT_EQ(pending, "\xC3");
    EXPECT_EQ(pipes::decode(pending, "\xA9!", false), "\xC3\xA9!");
    EXPECT_TRUE(pending.empty());
}

TEST(LiveDecode, InvalidAndTruncatedBytesAreEscaped)
{
    struct Case {
        char const* name;
        std::string bytes;
        bool final;
        std::string text;
        std::string pending;
    };
    Case cases[] = {
        { "stray lead byte at the end of input", "\xC3", true, "\\xc3", "" },
        { "stray lead byte, more may come", "\xC3", false, "", "\xC3" },
        { "invalid byte in the middle", "a\xFF" "b", false, "a\\xffb", "" },
        { "broken sequence", "\xE2\x82" "A", false, "\\xe2\\x82A", "" },
        { "empty", "", true, "", "" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        std::string pending;
        EXPECT_EQ(pipes::decode(pending, c.bytes, c.final), c.text);
        EXPECT_EQ(pending, c.pending);
    }
}

TEST(Aggregator, LargeOutputIsDeliveredInBatches)
{
    Events events;
    auto aggregator = pipes::Aggregator::start(events.context());
    auto sender = aggregator.sender();
    ASSERT_TRUE(sender);
    for (int i = 0; i < 5; ++i)
        sender->send({ GitOutputStream::Stdout, std::string(i < 4 ? 8192 : 7232, 'x') });
    sender.reset();
    aggregator.finish();
    ASSERT_GE(events.list.size(), 3u);
    size_t total = 0;
    for (size_t i = 0; i < events.list.size(); ++i) {
        auto const& output = std::get<event::Output>(events.list[i]);
        size_t bytes = 0;
        for (auto const& chunk : output.chunks)
            bytes += chunk.text.size();
        if (i + 1 < events.list.size()) {
            EXPECT_GE(bytes, pipes::batch_bytes);
        }
        total += bytes;
    }
    EXPECT_EQ(total, 40000u);
}

TEST(Aggregator, StreamsKeepTheirOrderOfArrival)
{
    Events events;
    auto aggregator = pipes::Aggregator::start(events.context());
    auto sender = aggregator.sender();
    sender->send({ GitOutputStream::Stdout, "a" });
    sender->send({ GitOutputStream::Stdout, "b" });
    sender->send({ GitOutputStream::Stderr, "c" });
    sender->send({ GitOutputStream::Stdout, "d" });
    sender.reset();
    aggregator.finish();
    ASSERT_EQ(events.list.size(), 1u);
    auto const& output = std::get<event::Output>(events.list[0]);
    std::vector<git_operation::GitOutputChunk> expected {
        { GitOutputStream::Stdout, "ab" }, { GitOutputStream::Stderr, "c" }, { GitOutputStream::Stdout, "d" }
    };
    EXPECT_EQ(output.chunks, expected);
}

TEST(Aggregator, WithoutAContextNothingStarts)
{
    auto aggregator = pipes::Aggregator::start(std::nullopt);
    EXPECT_FALSE(aggregator.sender());
    aggregator.finish();
}

namespace {

std::vector<git_operation::GitOperationEvent> run_events(std::vector<std::string> const& reads, bool final = true)
{
    Events events;
    auto context = events.context();
    trace2::RunningTable running;
    std::string buffer;
    for (auto const& read : reads) {
        buffer += read;
        trace2::take_events(buffer, false, context, running);
    }
    if (final)
        trace2::take_events(buffer, true, context, running);
    return events.list;
}

}

TEST(Trace2, HookStartAndExitArePaired)
{
    auto list = run_events({
        R"({"event":"child_start","sid":"s1","child_id":3,"child_class":"hook","hook_name":"pre-commit"})" "\n",
        R"({"event":"child_exit","sid":"s1","child_id":3,"code":1,"t_rel":0.25})" "\n",
    });
    ASSERT_EQ(list.size(), 2u);
    auto const& started = std::get<event::HookStarted>(list[0]);
    auto const& finished = std::get<event::HookFinished>(list[1]);
    EXPECT_EQ(started.name, "pre-commit");
    EXPECT_EQ(started.id.sid.view(), "s1");
    EXPECT_EQ(finished.id, started.id);
    EXPECT_EQ(finished.exit_code, 1);
    EXPECT_EQ(finished.duration, std::chrono::milliseconds(250));
}

TEST(Trace2, OnlyHookChildrenCount)
{
    auto list = run_events({
        R"({"event":"child_start","sid":"s1","child_id":1,"child_class":"transport/ssh"})" "\n"
        R"({"event":"child_exit","sid":"s1","child_id":1,"code":0,"t_rel":0.1})" "\n"
        R"({"event":"child_exit","sid":"s1","child_id":9,"code":0})" "\n"
        "not json\n"
        R"({"event":"child_start","sid":"s1","child_id":2,"child_class":"hook","hook_name":""})" "\n",
    });
    EXPECT_TRUE(list.empty());
}

TEST(Trace2, ChildIdAsStringPairsWithNumber)
{
    auto list = run_events({
        R"({"event":"child_start","sid":"s","child_id":"7","child_class":"hook","hook_name":"post-commit"})" "\n"
        R"({"event":"child_exit","sid":"s","child_id":7,"code":4294967296})" "\n",
    });
    ASSERT_EQ(list.size(), 2u);
    auto const& finished = std::get<event::HookFinished>(list[1]);
    EXPECT_EQ(finished.exit_code, std::nullopt);
    EXPECT_GE(finished.duration.count(), 0);
}

TEST(Trace2, SplitLineIsReadOnceComplete)
{
    std::string line = R"({"event":"child_start","sid":"s","child_id":1,"child_class":"hook","hook_name":"pre-push"})";
    auto partial = run_events({ line.substr(0, 20) }, false);
    EXPECT_TRUE(partial.empty());
    auto whole = run_events({ line.substr(0, 20), line.substr(20) + "\n" }, false);
    EXPECT_EQ(whole.size(), 1u);
}

TEST(Trace2, SameChildIdInTwoSessionsIsTrackedApart)
{
    auto list = run_events({
        R"({"event":"child_start","sid":"a","child_id":1,"child_class":"hook","hook_name":"one"})" "\n"
        R"({"event":"child_start","sid":"b","child_id":1,"child_class":"hook","hook_name":"two"})" "\n"
        R"({"event":"child_exit","sid":"a","child_id":1,"code":0})" "\n"
        R"({"event":"child_exit","sid":"b","child_id":1,"code":2})" "\n",
    });
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(std::get<event::HookFinished>(list[2]).name, "one");
    EXPECT_EQ(std::get<event::HookFinished>(list[3]).name, "two");
    EXPECT_EQ(std::get<event::HookFinished>(list[3]).exit_code, 2);
}

TEST(Trace2, ChildIdNumbers)
{
    struct Case {
        char const* json;
        std::optional<uint64_t> expected;
    };
    Case cases[] = {
        { R"({"child_id":5})", 5 }, { R"({"child_id":"+12"})", 12 }, { R"({"child_id":-1})", std::nullopt },
        { R"({"child_id":1.5})", std::nullopt }, { R"({"child_id":"1a"})", std::nullopt },
        { R"({"child_id":"99999999999999999999"})", std::nullopt }, { R"({})", std::nullopt },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.json);
        EXPECT_EQ(trace2::number(nlohmann::json::parse(c.json)), c.expected);
    }
}

TEST(Trace2, NoCaptureWithoutAContext)
{
    foundation::process::ProcessCommand command("git");
    EXPECT_FALSE(trace2::Trace2::start(command, std::nullopt));
    EXPECT_FALSE(command.env_changes.contains("GIT_TRACE2_EVENT"));
}

TEST(Trace2, CaptureFileIsPrivateAndRemoved)
{
    Events events;
    foundation::process::ProcessCommand command("git");
    auto capture = trace2::Trace2::start(command, events.context());
    ASSERT_TRUE(capture);
    auto path = capture->path();
    EXPECT_EQ(command.env_changes.at("GIT_TRACE2_EVENT"), path.native());
    EXPECT_TRUE(path.filename().native().starts_with("quillmere-trace2-"));
    EXPECT_TRUE(path.filename().native().ends_with(".json"));
    EXPECT_EQ(std::filesystem::status(path).permissions() & std::filesystem::perms::all,
        std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    capture->finish();
    EXPECT_FALSE(std::filesystem::exists(path));
}
