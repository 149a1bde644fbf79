#include "app/credential/git_credential_mode.h"

#include "run_quillmere.h"
#include "test-support/test_repo.h"

#include "test-support/temp_dir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <fstream>
#include <unistd.h>

using namespace app::git_credential_mode;

namespace {

TokenLookup token_for_profile(uint64_t wanted, std::string token)
{
    return [wanted, token](uint64_t profile) -> std::optional<std::string> {
        if (profile == wanted)
            return token;
        return std::nullopt;
    };
}

}

TEST(GitCredential, AnswersHttpsGithubRequestsOnly)
{
    auto lookup = token_for_profile(3, "gho_secret");
    struct Case {
        std::string request;
        std::string answer;
    };
    Case const cases[] = {
        { "protocol=https\nhost=GitHub.COM\npath=a/b.git\n", "username=x-access-token\npassword=gho_secret\n" },
        { "protocol=https\r\nhost=github.com\r\nusername=octo\r\n", "username=octo\npassword=gho_secret\n" },
        { "protocol=https\nhost=github.com\nusername=\n", "username=x-access-token\npassword=gho_secret\n" },
        { "protocol=http\nhost=github.com\n", "" },
        { "protocol=https\nhost=github.com:443\n", "" },
        { "protocol=https\n", "" },
        { "protocol=https\nhost=example.com\n\nhost=github.com", "username=x-access-token\npassword=gho_secret\n" },
        { "protocol=https\nhost=github.com\n\xff\n", "" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.request);
        EXPECT_EQ(answer(3, "get", c.request, lookup), c.answer);
    }
    EXPECT_EQ(answer(4, "get", std::string("protocol=https\nhost=github.com\n"), lookup), "");
    EXPECT_EQ(answer(3, "get", std::string("protocol=https\nhost=github.com\n"), token_for_profile(3, "")), "");
    EXPECT_EQ(answer(3, "store", std::string("protocol=https\nhost=github.com\n"), lookup), "");
}

TEST(GitCredential, GitCredentialFillThroughTheHelperStaysSilentWithoutAToken)
{
    test_support::isolate_git_environment();
    auto repo = test_support::TestRepo::init();
    repo.git({ "config", "credential.helper", std::string("!") + QUILLMERE_EXE + " git-credential --profile 1" });
    auto fill = repo.try_git({ "-c", "credential.interactive=false", "credential", "fill" },
        std::string("protocol=https\nhost=github.com\n\n"));
    // Nothing answered, so git has no password and gives up without prompting.
    EXPECT_NE(fill.exit_code, 0);
    EXPECT_EQ(fill.out.find("password="), std::string::npos);
}

TEST(GitCredential, EndlessOrOversizedRequestsGetNoAnswer)
{
    // Before a request was read without limit: /dev/zero grew it until memory ran out.
    // The outer time-out only turns a hang into a failure.
    struct Case {
        char const* input;
    } const cases[] = {
        { "/dev/zero" },
        { "/dev/urandom" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.input);
        auto result = test_support::run_process({ "timeout", "60", "/bin/sh", "-c", "exec \"$0\" git-credential --profile 1 get < \"$1\"",
            QUILLMERE_EXE, c.input }, { {}, { { "SENTRY_DSN", "" }, { "DISPLAY", "" }, { "WAYLAND_DISPLAY", "" } }, {} });
        EXPECT_EQ(result.exit_code, 0);
        EXPECT_EQ(result.out, "");
    }

    test_support::TempDir dir;
    auto request_from = [&](std::string const& text) {
        auto path = dir / "request";
        std::ofstream(path, std::ios::binary) << text;
        int fd = ::open(path.c_str(), O_RDONLY);
        auto request = read_request(fd);
        ::close(fd);
        return request;
    };
    std::string const valid = "protocol=https\nhost=github.com\n";
    EXPECT_EQ(request_from(valid), valid);
    EXPECT_EQ(request_from(std::string(MAX_REQUEST_LINE_BYTES, 'x') + "\n" + valid).value_or("?").size(),
        MAX_REQUEST_LINE_BYTES + 1 + valid.size());
    EXPECT_FALSE(request_from(std::string(MAX_REQUEST_LINE_BYTES + 1, 'x') + "\n" + valid));
    std::string many_lines;
    while (many_lines.size() <= MAX_REQUEST_BYTES)
        many_lines += "path=" + std::string(1000, 'p') + "\n";
    EXPECT_FALSE(request_from(valid + many_lines));
}
