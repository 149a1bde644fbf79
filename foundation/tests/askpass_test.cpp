#include "foundation/auth/askpass.h"
#include "foundation/auth/askpass_script.h"
#include "foundation/auth/staging.h"
#include "foundation/process/child_process.h"

#include "test-support/temp_dir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sys/stat.h>
#include <thread>

using namespace foundation::auth;
using namespace foundation::auth::askpass;
using foundation::process::ProcessCommand;

namespace {

// Runs the generated script the way git does: the prompt as its only argument,
// the configured variables in its environment; returns what it printed.
std::string ask(AskPassScript const& script, std::optional<PromptAuth> const& auth, std::string const& prompt,
    std::filesystem::path const& cwd = {})
{
    ProcessCommand configured("unused");
    configure_git_auth_prompt(configured, auth, script);
    ProcessCommand command(script.script_path().native());
    command.env_changes = configured.env_changes;
    command.arg(prompt);
    if (!cwd.empty())
        command.set_env("PWD", cwd.native());
    auto result = foundation::process::run_to_completion(command);
    EXPECT_TRUE(result.has_value());
    return result ? result->stdout_bytes : std::string("<failed>");
}

std::string read_file(std::filesystem::path const& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

struct CleanStores {
    CleanStores() { reset(); }
    ~CleanStores() { reset(); }
    static void reset()
    {
        staging::clear_staged_git_auth();
        std::lock_guard guard(staging::session_passphrases().lock);
        staging::session_passphrases().by_prompt.clear();
    }
};

}

TEST(AskPass, ScriptIsPrivateAndHoldsNoSecret)
{
    auto script = create_askpass_script();
    ASSERT_TRUE(script);
    auto dir = script->dir();
    struct stat info {};
    ASSERT_EQ(::stat(dir.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    ASSERT_EQ(::stat(script->script_path().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    EXPECT_EQ(script->script_path().filename(), "quillmere-askpass.sh");
    EXPECT_EQ(read_file(script->script_path()), script::text());
    EXPECT_TRUE(read_file(script->host_prompt_log()).empty());
    EXPECT_TRUE(read_file(script->passphrase_prompt_log()).empty());

    std::string const secret = "hunter2-secret";
    PromptAuth auth = prompt_auth::Staged { { GitAuthKind::UsernamePassword, "bob", secret, std::nullopt } };
    EXPECT_EQ(ask(*script, auth, "Password for 'https://bob@example.com': "), secret + "\n");
    // After answering, no file in the folder holds the secret.
    for (auto const& entry : std::filesystem::directory_iterator(dir))
        EXPECT_EQ(read_file(entry.path()).find(secret), std::string::npos) << entry.path();

    { auto released = std::move(*script); }
    EXPECT_FALSE(std::filesystem::exists(dir));
}

TEST(AskPass, ScriptAnswers)
{
    auto script = create_askpass_script();
    ASSERT_TRUE(script);
    PromptAuth staged_for_host = prompt_auth::Staged { { GitAuthKind::UsernamePassword, "alice", "pw", "example.com" } };
    PromptAuth passphrase = prompt_auth::Staged { { GitAuthKind::Passphrase, std::nullopt, "phrase", std::nullopt } };
    PromptAuth host_answer = prompt_auth::Staged { { GitAuthKind::HostVerification, std::nullopt, "yes", std::nullopt } };
    PromptAuth cached = prompt_auth::CachedPassphrases { { { "Enter passphrase for key '/k': ", "remembered" } }, {} };
    PromptAuth cached_and_linked = prompt_auth::CachedPassphrases {
        { { "Enter passphrase for key '/k': ", "remembered" } }, { { "example.com", "user", "token" } }
    };
    PromptAuth linked = prompt_auth::LinkedAccounts { {
        { "git.example.com", "long-user", "long-token" },
        { "example.com", "short-user", "short-token" },
    } };
    struct Case {
        char const* name;
        std::optional<PromptAuth> auth;
        std::string prompt;
        std::string answer;
    };
    Case cases[] = {
        { "user name for the staged host", staged_for_host, "Username for 'https://example.com': ", "alice\n" },
        { "password for the staged host", staged_for_host, "Password for 'https://alice@EXAMPLE.com': ", "pw\n" },
        { "another host is declined", staged_for_host, "Password for 'https://other.org': ", "\n" },
        { "passphrase", passphrase, "Enter passphrase for key '/k': ", "phrase\n" },
        { "host question", host_answer, "Are you sure you want to continue connecting (yes/no/[fingerprint])? ", "yes\n" },
        { "host answer offered to a password prompt", host_answer, "Password: ", "\n" },
        { "cached passphrase, exact prompt", cached, "Enter passphrase for key '/k': ", "remembered\n" },
        { "cached passphrase, other letter case", cached, "Enter Passphrase for key '/k': ", "\n" },
        { "remembered passphrase beside linked accounts", cached_and_linked, "Enter passphrase for key '/k': ", "remembered\n" },
        { "linked account after a remembered passphrase", cached_and_linked, "Password for 'https://example.com': ", "token\n" },
        { "longest linked host first", linked, "Password for 'https://git.example.com': ", "long-token\n" },
        { "shorter linked host", linked, "Username for 'https://example.com': ", "short-user\n" },
        { "no linked host matches", linked, "Password for 'https://else.org': ", "\n" },
        { "nothing to answer with", std::nullopt, "Password: ", "\n" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ask(*script, c.auth, c.prompt), c.answer);
    }
}

TEST(AskPass, PromptAndSecretsAreNeverRunAsCode)
{
    test_support::TempDir dir;
    auto script = create_askpass_script();
    ASSERT_TRUE(script);
    auto marker = dir / "pwned";
    std::string injected = "$(touch " + marker.string() + ")`touch " + marker.string() + "`'; touch " + marker.string() + "; '\"";
    PromptAuth linked = prompt_auth::LinkedAccounts { { { "example.com", injected, injected } } };
    PromptAuth staged = prompt_auth::Staged { { GitAuthKind::UsernamePassword, injected, injected, "example.com" } };
    PromptAuth cached = prompt_auth::CachedPassphrases { { { injected, injected } }, {} };
    EXPECT_EQ(ask(*script, linked, "Password for example.com " + injected), injected + "\n");
    EXPECT_EQ(ask(*script, staged, "Username for example.com " + injected), injected + "\n");
    EXPECT_EQ(ask(*script, cached, injected), injected + "\n");
    EXPECT_EQ(ask(*script, std::nullopt, "yes/no passphrase " + injected), "\n");
    EXPECT_FALSE(std::filesystem::exists(marker));
    EXPECT_EQ(read_file(script->host_prompt_log()), "yes/no passphrase " + injected + "\n");
}

TEST(AskPass, EnvironmentForEachCredential)
{
    auto script = create_askpass_script();
    ASSERT_TRUE(script);
    ProcessCommand none("git");
    configure_git_auth_prompt(none, std::nullopt, *script);
    EXPECT_EQ(none.env_changes.at("GIT_ASKPASS"), script->script_path().native());
    EXPECT_EQ(none.env_changes.at("SSH_ASKPASS"), script->script_path().native());
    EXPECT_EQ(none.env_changes.at("SSH_ASKPASS_REQUIRE"), "force");
    EXPECT_EQ(none.env_changes.at("GCM_INTERACTIVE"), "never");
    EXPECT_EQ(none.env_changes.at("GIT_CONFIG_COUNT"), std::nullopt);
    EXPECT_EQ(none.env_changes.at("QUILLMERE_AUTH_SECRET"), std::nullopt);
    EXPECT_EQ(none.env_changes.at("QUILLMERE_AUTH_KIND"), std::nullopt);

    ProcessCommand linked("git");
    configure_git_auth_prompt(linked,
        PromptAuth(prompt_auth::LinkedAccounts { { { "example.com", "u", "t" }, { "b.org", "", "t2" } } }), *script);
    EXPECT_EQ(linked.env_changes.at("GIT_CONFIG_COUNT"), "4");
    EXPECT_EQ(linked.env_changes.at("GIT_CONFIG_KEY_0"), "credential.https://example.com.helper");
    EXPECT_EQ(linked.env_changes.at("GIT_CONFIG_KEY_1"), "credential.http://example.com.helper");
    EXPECT_EQ(linked.env_changes.at("GIT_CONFIG_KEY_3"), "credential.http://b.org.helper");
    EXPECT_EQ(linked.env_changes.at("GIT_CONFIG_VALUE_3"), "");
    EXPECT_EQ(linked.env_changes.at("QUILLMERE_AUTH_KIND"), "linked_accounts");
    EXPECT_EQ(linked.env_changes.at("QUILLMERE_AUTH_ACCOUNT_COUNT"), "2");
    EXPECT_EQ(linked.env_changes.at("QUILLMERE_AUTH_ACCOUNT_SECRET_1"), "t2");
    // Secrets are in the environment only, never in the arguments.
    EXPECT_TRUE(linked.args.empty());
}

TEST(AskPass, HostQuestionIsAppendedToStandardErrorOnce)
{
    auto script = create_askpass_script();
    ASSERT_TRUE(script);
    std::string question = "The authenticity of host 'h (1.2.3.4)' can't be established.\nAre you sure you want to continue connecting (yes/no/[fingerprint])? ";
    EXPECT_EQ(ask(*script, std::nullopt, question), "\n");
    std::string err = "fatal: Could not read from remote repository.";
    append_host_prompt_to_stderr(err, script->host_prompt_log());
    std::string expected = "fatal: Could not read from remote repository.\nSSH host verification prompt:\n"
        "The authenticity of host 'h (1.2.3.4)' can't be established.\nAre you sure you want to continue connecting (yes/no/[fingerprint])?\n";
    EXPECT_EQ(err, expected);
    append_host_prompt_to_stderr(err, script->host_prompt_log());
    EXPECT_EQ(err, expected);
}

TEST(AskPass, StagedPassphraseIsRememberedAgainstItsLastPrompt)
{
    CleanStores clean;
    auto script = create_askpass_script();
    ASSERT_TRUE(script);
    std::ofstream(script->passphrase_prompt_log()) << "Enter passphrase for key '/a': \r\nEnter passphrase for key '/b': \n\n";
    PromptAuth used = prompt_auth::Staged { { GitAuthKind::Passphrase, std::nullopt, "phrase", std::nullopt } };
    remember_successful_prompt_auth(used, script->passphrase_prompt_log());
    auto taken = take_pending_git_auth();
    ASSERT_TRUE(taken);
    EXPECT_EQ(*taken, PromptAuth(prompt_auth::CachedPassphrases { { { "Enter passphrase for key '/b': ", "phrase" } }, {} }));

    // Linked accounts published on this thread are still offered beside it.
    {
        auto published = staging::ScopedGitIntegrationCredential::publish({ { "Example.com", "u", "t" } });
        auto both = take_pending_git_auth();
        ASSERT_TRUE(both);
        auto const& cached = std::get<prompt_auth::CachedPassphrases>(*both);
        ASSERT_EQ(cached.accounts.size(), 1u);
        EXPECT_EQ(cached.accounts[0].host, "example.com");
        auto helper = create_askpass_script();
        ASSERT_TRUE(helper);
        ProcessCommand command("git");
        configure_git_auth_prompt(command, both, *helper);
        EXPECT_EQ(command.env_changes.at("QUILLMERE_AUTH_KIND"), "passphrase_cached");
        EXPECT_EQ(command.env_changes.at("GIT_CONFIG_KEY_0"), "credential.https://example.com.helper");
        EXPECT_EQ(command.env_changes.at("QUILLMERE_AUTH_ACCOUNT_SECRET_0"), "t");
    }

    // A password is never remembered.
    CleanStores::reset();
    PromptAuth password = prompt_auth::Staged { { GitAuthKind::UsernamePassword, "u", "pw", std::nullopt } };
    remember_successful_prompt_auth(password, script->passphrase_prompt_log());
    EXPECT_FALSE(take_pending_git_auth());
}

TEST(AskPass, ChoosingTheCredential)
{
    CleanStores clean;
    // Nothing anywhere.
    EXPECT_FALSE(take_pending_git_auth());

    // A credential staged on another thread stays where it is.
    {
        std::optional<staging::ScopedStagedGitAuth> theirs;
        std::thread([&] { theirs.emplace(staging::ScopedStagedGitAuth::stage({ GitAuthKind::Passphrase, std::nullopt, "theirs", std::nullopt })); }).join();
        EXPECT_FALSE(take_pending_git_auth());
        std::lock_guard guard(staging::staged().lock);
        EXPECT_TRUE(staging::staged().pending.has_value());
    }
    staging::clear_staged_git_auth();

    // Staged here: taken once.
    {
        auto scope = staging::ScopedStagedGitAuth::stage({ GitAuthKind::UsernamePassword, "u", "first", std::nullopt });
        auto second = staging::ScopedStagedGitAuth::stage({ GitAuthKind::UsernamePassword, "u", "second", std::nullopt });
        auto taken = take_pending_git_auth();
        ASSERT_TRUE(taken);
        EXPECT_EQ(std::get<prompt_auth::Staged>(*taken).auth.secret, "second");
        EXPECT_FALSE(take_pending_git_auth());
    }

    // An empty secret is dropped and linked accounts answer instead, longest host first.
    auto published = staging::ScopedGitIntegrationCredential::publish({
        { "Example.COM", "a", "ta" }, { "", "x", "tx" }, { "git.example.com", "b", "tb" }, { "c.io", "c", "" },
        { "d.example.com", "d", "td" },
    });
    auto scope = staging::ScopedStagedGitAuth::stage({ GitAuthKind::Passphrase, std::nullopt, "", std::nullopt });
    auto taken = take_pending_git_auth();
    ASSERT_TRUE(taken);
    auto const& accounts = std::get<prompt_auth::LinkedAccounts>(*taken).accounts;
    std::vector<std::string> hosts;
    for (auto const& account : accounts)
        hosts.push_back(account.host);
    EXPECT_EQ(hosts, (std::vector<std::string> { "git.example.com", "d.example.com", "example.com" }));
}

TEST(AskPass, TimeOutSetting)
{
    struct Case {
        std::optional<std::string> value;
        uint64_t seconds;
    };
    Case cases[] = {
        { std::nullopt, 300 }, { " 45 ", 45 }, { "0", 300 }, { "-5", 300 }, { "1e3", 300 }, { "", 300 },
        { "+10", 10 }, { "+", 300 }, { "99999999999999999999", 300 }, { "18446744073709551615", UINT64_MAX },
        { std::string("4\xff"), 300 },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.value.value_or("<unset>"));
        EXPECT_EQ(parse_git_command_timeout(c.value), c.seconds);
    }
}

TEST(AskPass, DiagnosticFormsHideSecrets)
{
    StagedGitAuth staged { GitAuthKind::UsernamePassword, "alice", "pw-123", "example.com" };
    EXPECT_EQ(staged.debug_text(),
        "StagedGitAuth { kind: UsernamePassword, username: Some(\"<redacted>\"), secret: \"<redacted>\", host: Some(\"example.com\") }");
    PromptAuth linked = prompt_auth::LinkedAccounts { { { "example.com", "alice", "tok-9" } } };
    PromptAuth cached = prompt_auth::CachedPassphrases { { { "Enter passphrase: ", "phrase-7" } }, { { "example.com", "alice", "tok-9" } } };
    for (auto const& text : { debug_text(PromptAuth(prompt_auth::Staged { staged })), debug_text(linked), debug_text(cached) }) {
        for (auto secret : { "pw-123", "alice", "tok-9", "phrase-7" })
            EXPECT_EQ(text.find(secret), std::string::npos) << text;
    }
}

TEST(Staging, PublishingDoesNotNest)
{
    EXPECT_TRUE(staging::git_integration_credentials().empty());
    auto first = staging::ScopedGitIntegrationCredential::publish({ { "a.com", "u", "t" } });
    {
        auto second = staging::ScopedGitIntegrationCredential::publish({ { "b.com", "u", "t" } });
        EXPECT_EQ(staging::git_integration_credentials().front().host, "b.com");
    }
    EXPECT_TRUE(staging::git_integration_credentials().empty());
}

TEST(Staging, ScopeEndEmptiesTheSlot)
{
    CleanStores clean;
    {
        auto scope = staging::ScopedStagedGitAuth::stage({ GitAuthKind::Passphrase, std::nullopt, "p", std::nullopt });
    }
    std::lock_guard guard(staging::staged().lock);
    EXPECT_FALSE(staging::staged().pending.has_value());
}
