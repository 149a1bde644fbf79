// Credentials git asked for: which texts raise which prompt, how an answer is
// checked and staged on the operation run again, and that the answer never
// shows in the model's messages or diagnostic forms.

#include "state/reducer/auth_prompts.h"
#include "state/tests/reducer_harness.h"

#include <gtest/gtest.h>

using namespace state;
using reducer_testing::repo_a;

namespace {

AuthPromptState pending_prompt(AuthPromptKind kind, AuthRetryOperation retry = { auth_retry::RepoCommand { repo_a, repo_command::Push {} } })
{
    return AuthPromptState { "git push failed", std::move(retry), kind };
}

std::optional<StagedGitAuth> auth_of_push(EffectList const& effects)
{
    if (effects.empty() || !effects[0].get_if<effect::Push>())
        return std::nullopt;
    return effects[0].get_if<effect::Push>()->auth;
}

}

TEST(ReducerAuthPrompt, GitsTextTellsWhichCredentialItWanted)
{
    struct Case {
        char const* text;
        std::optional<AuthPromptKind> kind;
    };
    using enum AuthPromptKind;
    Case cases[] = {
        { "Host key verification failed.", HostVerification },
        { "Are you sure you want to continue connecting (yes/no/[fingerprint])?", HostVerification },
        { "Are you sure you want to continue connecting?", std::nullopt },
        { "git@example.com: Permission denied (PUBLICKEY).", Passphrase },
        { "Enter passphrase for key '/home/u/.ssh/id_ed25519':", Passphrase },
        { "passphrase wanted but terminal prompts disabled", Passphrase },
        { "fatal: Could not read from remote repository. (publickey)", Passphrase },
        { "fatal: could not read Username for 'https://example.com': terminal prompts disabled", UsernamePassword },
        { "remote: HTTP Basic: Access denied", UsernamePassword },
        { "fatal: Authentication failed for 'https://example.com/r.git/'", UsernamePassword },
        { "fatal: terminal prompts disabled", std::nullopt },
        { "error: failed to push some refs", std::nullopt },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(reducer::detect_auth_prompt_kind_from_message(c.text), c.kind);
    }
}

TEST(ReducerAuthPrompt, AGitFailureIsReadFromItsStandardErrorAndNeedsAWayToRetry)
{
    foundation::GitFailure failure;
    failure.command = "git push";
    failure.stderr_bytes = "Enter passphrase for key '/k':\n";
    auto error = foundation::Error::git(failure);

    auto prompt = reducer::auth_prompt(error, { auth_retry::RepoCommand { repo_a, repo_command::Push {} } });
    ASSERT_TRUE(prompt.has_value());
    EXPECT_EQ(prompt->kind, AuthPromptKind::Passphrase);
    EXPECT_EQ(prompt->prompt, "git push failed");

    // A hunk's patch is not kept with the command, so it cannot be run again: no prompt.
    EXPECT_FALSE(reducer::auth_prompt(error, { auth_retry::RepoCommand { repo_a, repo_command::StageHunk {} } }).has_value());
    // Errors that carry no git text never ask.
    EXPECT_FALSE(reducer::auth_prompt(foundation::Error::cancelled(), { auth_retry::RepoCommand { repo_a, repo_command::Push {} } }).has_value());
}

TEST(ReducerAuthPrompt, ASignInRequestBecomesANotificationInsteadOfAPrompt)
{
    reducer_testing::ReducerHarness h;
    auto error = foundation::Error::backend("git fetch failed: fatal: could not read Username for 'https://example.com': terminal prompts disabled");
    reducer::raise_auth_prompt(h.state, reducer::auth_prompt(error, { auth_retry::RepoCommand { repo_a, repo_command::FetchAll {} } }));
    EXPECT_FALSE(h.state.auth_prompt.has_value());
    ASSERT_EQ(h.state.notifications.size(), 1u);
    EXPECT_EQ(h.state.notifications[0].kind, 3);
    EXPECT_EQ(h.state.notifications[0].message,
        "The remote asked for a sign-in. Connect the account under Settings > Integrations, then run the operation again.");
}

TEST(ReducerAuthPrompt, AnAnswerIsCheckedBeforeTheOperationRunsAgain)
{
    struct Case {
        char const* name;
        AuthPromptKind kind;
        std::optional<std::string> username;
        std::string secret;
        std::optional<std::string> refusal;
        std::string staged_secret;
        std::optional<std::string> staged_username;
    };
    using enum AuthPromptKind;
    Case cases[] = {
        { "host confirmed in capitals", HostVerification, std::nullopt, " YES ", std::nullopt, "yes", std::nullopt },
        { "host answer kept as trimmed", HostVerification, std::nullopt, "no", std::nullopt, "no", std::nullopt },
        { "passphrase kept exactly", Passphrase, std::nullopt, "  pass phrase ", std::nullopt, "  pass phrase ", std::nullopt },
        { "blank passphrase", Passphrase, std::nullopt, "   ", "credential/passphrase/confirmation cannot be empty", "", std::nullopt },
        { "password without a user name", UsernamePassword, std::string("  "), "pw", "username cannot be empty", "", std::nullopt },
        { "user name trimmed", UsernamePassword, std::string(" ann "), "pw", std::nullopt, "pw", std::string("ann") },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        reducer_testing::ReducerHarness h;
        h.state.auth_prompt = pending_prompt(c.kind);
        auto effects = h.reduce(Msg(message::SubmitAuthPrompt { c.username, c.secret }));
        if (c.refusal) {
            EXPECT_TRUE(effects.empty());
            EXPECT_TRUE(h.state.auth_prompt.has_value());
            ASSERT_EQ(h.repo().diagnostics.size(), 1u);
            EXPECT_EQ(h.repo().diagnostics[0].message, *c.refusal);
            continue;
        }
        EXPECT_FALSE(h.state.auth_prompt.has_value());
        auto auth = auth_of_push(effects);
        ASSERT_TRUE(auth.has_value());
        EXPECT_EQ(auth->secret, c.staged_secret);
        EXPECT_EQ(auth->username, c.staged_username);
        EXPECT_EQ(auth->host, std::nullopt);
    }
}

TEST(ReducerAuthPrompt, AnswerWithoutAPromptDoesNothing)
{
    reducer_testing::ReducerHarness h;
    EXPECT_TRUE(h.reduce(Msg(message::SubmitAuthPrompt { std::nullopt, "secret" })).empty());
    EXPECT_TRUE(h.repo().diagnostics.empty());
}

TEST(ReducerAuthPrompt, TheRetryClearsOnlyItsOwnRepositorysBanner)
{
    reducer_testing::ReducerHarness h;
    h.state.auth_prompt = pending_prompt(AuthPromptKind::Passphrase);
    h.state.banner_error = BannerError { repo_a, "Push failed" };
    h.reduce(Msg(message::SubmitAuthPrompt { std::nullopt, "pp" }));
    EXPECT_FALSE(h.state.banner_error.has_value());

    h.state.auth_prompt = pending_prompt(AuthPromptKind::Passphrase, { auth_retry::Clone { "ssh://h/r.git", "/tmp/quillmere-clone-dest" } });
    h.state.banner_error = BannerError { repo_a, "Push failed" };
    h.reduce(Msg(message::SubmitAuthPrompt { std::nullopt, "pp" }));
    EXPECT_TRUE(h.state.banner_error.has_value());
}
