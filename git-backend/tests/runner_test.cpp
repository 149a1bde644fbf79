#include "git-backend/util/run.h"
#include "git-backend/util/run_wrappers.h"

#include "foundation/git_operation/git_operation.h"
#include "foundation/process/git_runtime.h"
#include "test-support/test_repo.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <csignal>
#include <fstream>
#include <future>
#include <mutex>
#include <sys/stat.h>
#include <thread>

using namespace git_backend::util;
using foundation::Error;
using foundation::GitFailureId;
using test_support::TestRepo;
using namespace std::chrono_literals;
namespace git_operation = foundation::git_operation;

namespace {

void write_hook(TestRepo& repo, std::string const& name, std::string const& body)
{
    auto path = repo.path() / ".git" / "hooks" / name;
    std::ofstream(path) << "#!/bin/sh\n" << body;
    ::chmod(path.c_str(), 0755);
}

RunOptions options_with_timeout(std::chrono::nanoseconds timeout)
{
    auto options = default_run_options();
    options.timeout = timeout;
    return options;
}

// Waits (bounded) until the file exists; hooks write their pid there when they start.
bool wait_for_file(std::filesystem::path const& path)
{
    for (int i = 0; i < 1000; ++i) {
        if (std::filesystem::exists(path) && std::filesystem::file_size(path) > 0)
            return true;
        std::this_thread::sleep_for(10ms);
    }
    return false;
}

pid_t read_pid(std::filesystem::path const& path)
{
    std::ifstream in(path);
    pid_t pid = 0;
    in >> pid;
    return pid;
}

// Gone means not even a zombie remains; the orphan is reaped by init shortly after the kill.
bool process_gone(pid_t pid)
{
    for (int i = 0; i < 500; ++i) {
        if (::kill(pid, 0) != 0 && errno == ESRCH)
            return true;
        std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
        std::string text((std::istreambuf_iterator<char>(stat)), {});
        auto close = text.rfind(')');
        if (close != std::string::npos && close + 2 < text.size() && text[close + 2] == 'Z')
            return true;
        std::this_thread::sleep_for(10ms);
    }
    return false;
}

struct ScopedEnv {
    std::string name;
    std::optional<std::string> old;
    ScopedEnv(std::string name_, char const* value)
        : name(std::move(name_))
    {
        if (char const* previous = ::getenv(name.c_str()))
            old = previous;
        ::setenv(name.c_str(), value, 1);
    }
    ~ScopedEnv()
    {
        if (old)
            ::setenv(name.c_str(), old->c_str(), 1);
        else
            ::unsetenv(name.c_str());
    }
};

// Collects a tracked operation's events.
struct Recorder {
    std::mutex lock;
    std::condition_variable changed;
    std::vector<git_operation::GitOperationEvent> events;

    git_operation::GitOperationListener listener()
    {
        return [this](git_operation::GitOperationId, git_operation::GitOperationEvent const& event) {
            std::lock_guard guard(lock);
            events.push_back(event);
            changed.notify_all();
        };
    }
    std::string live_text(git_operation::GitOutputStream stream)
    {
        std::lock_guard guard(lock);
        std::string text;
        for (auto const& event : events)
            if (auto const* output = std::get_if<git_operation::git_operation_event::Output>(&event))
                for (auto const& chunk : output->chunks)
                    if (chunk.stream == stream)
                        text += chunk.text;
        return text;
    }
};

}

TEST(Runner, SuccessfulCommandReturnsItsOutput)
{
    auto repo = TestRepo::init();
    auto head = repo.commit_file("a.txt", "a\n", "first");
    auto command = git_workdir_cmd_for(repo.path());
    command.arg_list({ "rev-parse", "HEAD" });
    auto out = run_git_capture(std::move(command), "git rev-parse HEAD");
    ASSERT_TRUE(out) << out.error().display_text();
    EXPECT_EQ(*out, head + "\n");
}

TEST(Runner, FailingCommandCarriesGitsOwnText)
{
    auto repo = TestRepo::init();
    auto command = git_workdir_cmd_for(repo.path());
    command.arg_list({ "rev-parse", "--verify", "no-such-ref" });
    auto result = run_git_simple(std::move(command), "git rev-parse --verify");
    ASSERT_FALSE(result);
    auto const* failure = result.error().git_failure();
    ASSERT_NE(failure, nullptr);
    EXPECT_EQ(failure->id, GitFailureId::CommandFailed);
    EXPECT_EQ(failure->exit_code, 128);
    EXPECT_EQ(failure->detail, "fatal: Needed a single revision");
    EXPECT_EQ(result.error().display_text(), "git rev-parse --verify failed: fatal: Needed a single revision");
}

TEST(Runner, WithOutputKeepsTextAndExitCode)
{
    auto repo = TestRepo::init();
    repo.commit_file("caf\xE9.txt", "x\n", "latin-1 name");
    auto command = git_workdir_cmd_for(repo.path());
    command.arg_list({ "-c", "core.quotePath=false", "ls-files" });
    auto output = run_git_with_output(std::move(command), "git ls-files");
    ASSERT_TRUE(output) << output.error().display_text();
    EXPECT_EQ(output->command, "git ls-files");
    EXPECT_EQ(output->stdout_text, "caf\\xe9.txt\n");
    EXPECT_EQ(output->exit_code, 0);
}

TEST(Runner, CommandKilledBySignalIsAFailure)
{
    foundation::process::ProcessCommand command("sh");
    command.arg_list({ "-c", "kill -9 $$" });
    auto output = run_git_with_output(std::move(command), "sh kill");
    ASSERT_FALSE(output);
    auto const* failure = output.error().git_failure();
    ASSERT_NE(failure, nullptr);
    EXPECT_EQ(failure->exit_code, std::nullopt);
    EXPECT_EQ(output.error().display_text(), "sh kill failed");
}

TEST(Runner, InputReachesGit)
{
    auto repo = TestRepo::init();
    std::string input(1 << 20, 'q'); // larger than a pipe's buffer
    auto expected = repo.git({ "hash-object", "--stdin" }, input);
    auto command = git_workdir_cmd_for(repo.path());
    command.arg_list({ "hash-object", "--stdin" });
    auto options = default_run_options();
    options.stdin_bytes = input;
    auto output = run(std::move(command), "git hash-object", options, collect());
    ASSERT_TRUE(output) << output.error().display_text();
    EXPECT_EQ(output->status, 0);
    EXPECT_EQ(output->stdout_bytes, expected);
}

TEST(Runner, ParsedConsumerReturnsTheParsersValue)
{
    auto repo = TestRepo::init();
    repo.commit_file("a.txt", "a\n", "one");
    repo.commit_file("b.txt", "b\n", "two");
    auto command = git_workdir_cmd_for(repo.path());
    command.arg_list({ "rev-list", "HEAD" });
    auto count_lines = [](pipes::PipeReader& pipe) -> foundation::Result<size_t> {
        auto text = pipe.read_to_end();
        return static_cast<size_t>(std::count(text.begin(), text.end(), '\n'));
    };
    auto output = run<size_t>(std::move(command), "git rev-list", default_run_options(), parsed<size_t>(count_lines));
    ASSERT_TRUE(output) << output.error().display_text();
    ASSERT_TRUE(output->value);
    EXPECT_EQ(*output->value, 2u);
    EXPECT_TRUE(output->stdout_bytes.empty());
}

TEST(Runner, HungHookIsEndedWithItsGroupAtTheTimeOut)
{
    auto repo = TestRepo::init();
    repo.commit_file("a.txt", "a\n", "first");
    auto pid_file = repo.path() / "hook.pid";
    // The hook ignores SIGTERM, so only the SIGKILL that follows can end it.
    write_hook(repo, "pre-commit", "trap '' TERM\necho $$ > " + pid_file.string() + "\nwhile :; do sleep 1; done\n");
    ScopedEnv timeout("QUILLMERE_GIT_COMMAND_TIMEOUT_SECS", " 1 ");
    auto command = git_workdir_cmd_for(repo.path());
    command.arg_list({ "commit", "--allow-empty", "-m", "never" });
    auto result = run_git_simple(std::move(command), "git commit");
    ASSERT_FALSE(result);
    auto const* failure = result.error().git_failure();
    ASSERT_NE(failure, nullptr) << result.error().debug_text();
    EXPECT_EQ(failure->id, GitFailureId::Timeout);
    EXPECT_EQ(result.error().display_text(),
        "git commit timed out after 1 seconds (set QUILLMERE_GIT_COMMAND_TIMEOUT_SECS to override)");
    ASSERT_TRUE(wait_for_file(pid_file));
    EXPECT_TRUE(process_gone(read_pid(pid_file)));
}

TEST(Runner, DescendantHoldingThePipesIsEndedAtTheTimeOut)
{
    auto repo = TestRepo::init();
    auto pid_file = repo.path() / "bg.pid";
    // git exits at once; the background sleep keeps standard output open.
    auto command = git_workdir_cmd_for(repo.path());
    command.arg_list({ "-c", "alias.bg=!sleep 60 & echo $! > " + pid_file.string() + "; echo started", "bg" });
    auto output = run(std::move(command), "git bg", options_with_timeout(1s), collect());
    ASSERT_FALSE(output);
    auto const* failure = output.error().git_failure();
    ASSERT_NE(failure, nullptr) << output.error().debug_text();
    EXPECT_EQ(failure->id, GitFailureId::Timeout);
    EXPECT_EQ(failure->exit_code, 0);
    EXPECT_EQ(failure->stdout_bytes, "started\n");
    ASSERT_TRUE(wait_for_file(pid_file));
    EXPECT_TRUE(process_gone(read_pid(pid_file)));
}

TEST(Runner, CancellingFromAnotherThreadEndsTheCommand)
{
    auto repo = TestRepo::init();
    auto pid_file = repo.path() / "hook.pid";
    write_hook(repo, "pre-commit", "echo $$ > " + pid_file.string() + "\nsleep 60\n");
    foundation::CancellationToken token;
    auto options = options_with_timeout(60s);
    options.cancellation = token;
    auto command = git_workdir_cmd_for(repo.path());
    command.arg_list({ "commit", "--allow-empty", "-m", "never" });
    auto running = std::async(std::launch::async, [&] { return run(std::move(command), "git commit", options, collect()); });
    ASSERT_TRUE(wait_for_file(pid_file));
    token.cancel();
    auto result = running.get();
    ASSERT_FALSE(result);
    EXPECT_TRUE(result.error().is_cancelled());
    EXPECT_TRUE(process_gone(read_pid(pid_file)));
}

TEST(Runner, CancellingTheOperationByIdEndsOnlyItsCommand)
{
    auto repo = TestRepo::init();
    auto pid_file = repo.path() / "hook.pid";
    write_hook(repo, "pre-commit", "echo $$ > " + pid_file.string() + "\nsleep 60\n");
    Recorder recorder;
    auto context = git_operation::GitOperationContext::create("commit", recorder.listener());
    auto id = context.id();
    auto running = std::async(std::launch::async, [&, context] {
        auto scope = git_operation::attach(context);
        auto command = git_workdir_cmd_for(repo.path());
        command.arg_list({ "commit", "--allow-empty", "-m", "never" });
        return run(std::move(command), "git commit", options_with_timeout(60s), collect());
    });
    ASSERT_TRUE(wait_for_file(pid_file));
    // Another operation's command is not affected.
    auto other = git_operation::GitOperationContext::create("other", {});
    git_operation::cancel(id);
    EXPECT_FALSE(other.cancellation().is_cancelled());
    auto result = running.get();
    ASSERT_FALSE(result);
    EXPECT_TRUE(result.error().is_cancelled());
}

TEST(Runner, AlreadyCancelledTokenStartsNothing)
{
    auto repo = TestRepo::init();
    auto marker = repo.path() / "ran";
    foundation::CancellationToken token;
    token.cancel();
    auto options = default_run_options();
    options.cancellation = token;
    auto command = git_workdir_cmd_for(repo.path());
    command.arg_list({ "-c", "alias.touch=!touch " + marker.string(), "touch" });
    auto result = run(std::move(command), "git touch", options, collect());
    ASSERT_FALSE(result);
    EXPECT_TRUE(result.error().is_cancelled());
    EXPECT_FALSE(std::filesystem::exists(marker));
}

TEST(Runner, LiveOutputArrivesWhileTheCommandRuns)
{
    auto repo = TestRepo::init();
    auto release = repo.path() / "release";
    Recorder recorder;
    auto context = git_operation::GitOperationContext::create("talk", recorder.listener());
    auto running = std::async(std::launch::async, [&, context] {
        auto scope = git_operation::attach(context);
        auto command = git_workdir_cmd_for(repo.path());
        command.arg_list({ "-c",
            "alias.talk=!echo first >&2; echo out; while [ ! -e " + release.string() + " ]; do sleep 0.02; done; echo second >&2",
            "talk" });
        return run(std::move(command), "git talk", options_with_timeout(60s), collect());
    });
    {
        std::unique_lock guard(recorder.lock);
        bool arrived = recorder.changed.wait_for(guard, 30s, [&] {
            for (auto const& event : recorder.events)
                if (auto const* output = std::get_if<git_operation::git_operation_event::Output>(&event))
                    for (auto const& chunk : output->chunks)
                        if (chunk.text.find("first") != std::string::npos)
                            return true;
            return false;
        });
        ASSERT_TRUE(arrived) << "no live output before the command ended";
    }
    std::ofstream(release) << "go";
    auto result = running.get();
    ASSERT_TRUE(result) << result.error().display_text();
    EXPECT_EQ(result->stderr_bytes, "first\nsecond\n");
    EXPECT_EQ(recorder.live_text(git_operation::GitOutputStream::Stderr), "first\nsecond\n");
    EXPECT_EQ(recorder.live_text(git_operation::GitOutputStream::Stdout), "out\n");
}

TEST(Runner, WithoutAnOperationNothingIsStreamed)
{
    auto repo = TestRepo::init();
    auto command = git_workdir_cmd_for(repo.path());
    command.arg_list({ "-c", "alias.talk=!echo out; echo err >&2", "talk" });
    auto result = run(std::move(command), "git talk", default_run_options(), collect());
    ASSERT_TRUE(result);
    EXPECT_EQ(result->stdout_bytes, "out\n");
    EXPECT_EQ(result->stderr_bytes, "err\n");
}

TEST(Runner, HookRunIsReportedThroughTrace2)
{
    auto repo = TestRepo::init();
    write_hook(repo, "pre-commit", "echo checking >&2\nexit 1\n");
    Recorder recorder;
    auto context = git_operation::GitOperationContext::create("commit", recorder.listener());
    foundation::Result<void> result;
    {
        auto scope = git_operation::attach(context);
        auto command = git_workdir_cmd_for(repo.path());
        command.arg_list({ "commit", "--allow-empty", "-m", "blocked" });
        result = run_git_simple(std::move(command), "git commit");
    }
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().display_text(), "git commit failed: checking");
    std::vector<git_operation::git_operation_event::HookStarted> started;
    std::vector<git_operation::git_operation_event::HookFinished> finished;
    for (auto const& event : recorder.events) {
        if (auto const* s = std::get_if<git_operation::git_operation_event::HookStarted>(&event))
            started.push_back(*s);
        if (auto const* f = std::get_if<git_operation::git_operation_event::HookFinished>(&event))
            finished.push_back(*f);
    }
    ASSERT_EQ(started.size(), 1u);
    ASSERT_EQ(finished.size(), 1u);
    EXPECT_EQ(started[0].name, "pre-commit");
    EXPECT_EQ(finished[0].name, "pre-commit");
    EXPECT_EQ(finished[0].id, started[0].id);
    EXPECT_EQ(finished[0].exit_code, 1);
}

TEST(Runner, SpawnFailureIsAnIoError)
{
    struct Case {
        char const* name;
        foundation::process::ProcessCommand command;
        foundation::IoErrorKind kind;
    };
    foundation::process::ProcessCommand zero_byte("git");
    zero_byte.arg(std::string("rev-parse\0HEAD", 14));
    Case cases[] = {
        { "missing executable", foundation::process::ProcessCommand("/nonexistent/git"), foundation::IoErrorKind::NotFound },
        { "zero byte in an argument", zero_byte, foundation::IoErrorKind::InvalidInput },
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto result = run(c.command, "git", default_run_options(), collect());
        ASSERT_FALSE(result);
        EXPECT_EQ(result.error(), Error::io(c.kind));
    }
}
