// Submodules from sources reached over git's file transport are added or
// updated only after the user's consent, which is kept in the global git
// configuration (a private file here).

#include "foundation/services/command.h"
#include "git-backend/backend_git.h"
#include "git-backend/repo/backend_repo.h"
#include "git-backend/tests/repo_fixture.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace git_backend;
using foundation::SubmoduleTrustDecision;
using test_support::TempDir;
using test_support::TestRepo;
using git_backend::test_util::PrivateGlobalConfig;

namespace {

std::shared_ptr<foundation::GitRepository> open_repo(std::filesystem::path const& path)
{
    return MUST(BackendGit().open(path));
}

}

TEST(SubmoduleTrust, ALocalSourceIsAddedOnlyWithConsent)
{
    PrivateGlobalConfig config;
    auto library = TestRepo::init();
    library.commit_file("lib.txt", "lib\n", "library");
    auto super = TestRepo::init();
    super.commit_file("top.txt", "top\n", "top");
    auto repo = open_repo(super.path());

    auto decision = MUST(repo->check_submodule_add_trust(library.path().string(), "lib"));
    auto* prompt = std::get_if<SubmoduleTrustDecision::Prompt>(&decision.value);
    ASSERT_TRUE(prompt);
    ASSERT_EQ(prompt->sources.size(), 1u);
    EXPECT_EQ(prompt->sources[0].display_source, library.path().string());
    EXPECT_EQ(prompt->sources[0].local_source_path, std::filesystem::canonical(library.path()));
    auto blanks = MUST(repo->check_submodule_add_trust(" ../x ", "x"));
    EXPECT_EQ(std::get<SubmoduleTrustDecision::Prompt>(blanks.value).sources[0].display_source, "../x");
    // The file URL of the same folder is the same source.
    auto by_url = MUST(repo->check_submodule_add_trust("file://localhost" + library.path().string(), "lib"));
    EXPECT_EQ(std::get<SubmoduleTrustDecision::Prompt>(by_url.value).sources[0].local_source_path, prompt->sources[0].local_source_path);

    auto refused = repo->add_submodule_with_output(library.path().string(), "lib", std::nullopt, std::nullopt, false, {});
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().display_text(), "Refusing to add local submodule 'lib' from '" + library.path().string()
            + "'. Explicit trust is required before enabling file transport.");
    EXPECT_FALSE(std::filesystem::exists(super.path() / ".gitmodules"));

    auto added = repo->add_submodule_with_output(library.path().string(), "lib", std::nullopt, std::nullopt, false, prompt->sources);
    ASSERT_TRUE(added) << added.error().display_text();
    EXPECT_EQ(added->command, "git submodule add " + library.path().string() + " lib");
    EXPECT_EQ(super.read("lib/lib.txt"), "lib\n");
    EXPECT_NE(TestRepo::init().try_git({ "config", "--global", "--get-regexp", "quillmere\\.submodule\\.allowfiletransport-[0-9a-f]{16}" }).out.find("true"),
        std::string::npos);
    EXPECT_TRUE(std::holds_alternative<SubmoduleTrustDecision::Proceed>(MUST(repo->check_submodule_add_trust(library.path().string(), "lib")).value));

    // Remote sources need no consent.
    for (auto source : { "https://example.com/lib.git", "git@example.com:lib.git", "ssh://example.com/lib" })
        EXPECT_TRUE(std::holds_alternative<SubmoduleTrustDecision::Proceed>(MUST(repo->check_submodule_add_trust(source, "x")).value)) << source;
}

TEST(SubmoduleTrust, AnUpdateOfAnotherCloneAsksAgainAndRunsOnlyWhenApproved)
{
    PrivateGlobalConfig config;
    auto library = TestRepo::init();
    library.commit_file("lib.txt", "lib\n", "library");
    auto super = TestRepo::init();
    super.commit_file("top.txt", "top\n", "top");
    super.git({ "-c", "protocol.file.allow=always", "submodule", "add", "-q", library.path().string(), "lib" });
    super.git({ "commit", "-q", "-m", "add lib" });
    auto clone = TestRepo::clone(super.path().string());
    auto repo = open_repo(clone.path());

    auto decision = MUST(repo->check_submodule_update_trust());
    auto* prompt = std::get_if<SubmoduleTrustDecision::Prompt>(&decision.value);
    ASSERT_TRUE(prompt);
    ASSERT_EQ(prompt->sources.size(), 1u);
    EXPECT_EQ(prompt->sources[0].submodule_path, "lib");

    auto refused = repo->update_submodules_with_output({});
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().display_text(), "Refusing to update local submodule 'lib' from '" + library.path().string()
            + "'. Explicit trust is required before enabling file transport.");
    EXPECT_FALSE(std::filesystem::exists(clone.path() / "lib" / "lib.txt"));

    auto updated = repo->update_submodules_with_output(prompt->sources);
    ASSERT_TRUE(updated) << updated.error().display_text();
    EXPECT_EQ(updated->command, "git submodule update --init --recursive");
    EXPECT_EQ(clone.read("lib/lib.txt"), "lib\n");

    auto missing = repo->check_submodule_load_trust("nowhere");
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().display_text(), "submodule 'nowhere' is not configured in this repository");
}
