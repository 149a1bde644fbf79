// Credentials reach git only through the askpass script and the child's
// environment: a local HTTP server that always asks for credentials records
// what git sends after asking the script.

#include "git-backend/util/run.h"
#include "git-backend/util/run_wrappers.h"

#include "foundation/auth/staging.h"
#include "test-support/test_repo.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fstream>
#include <sys/stat.h>
#include <atomic>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

using namespace git_backend::util;
namespace staging = foundation::auth::staging;
using foundation::auth::GitAuthKind;
using foundation::auth::StagedGitAuth;

namespace {

std::string base64_decode(std::string_view text)
{
    static constexpr std::string_view alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    uint32_t buffer = 0;
    int bits = 0;
    for (char c : text) {
        auto index = alphabet.find(c);
        if (index == std::string_view::npos)
            break;
        buffer = (buffer << 6) | static_cast<uint32_t>(index);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out += static_cast<char>((buffer >> bits) & 0xFF);
        }
    }
    return out;
}

// Answers every request with 401 and a Basic challenge, keeping the decoded
// credentials of each request that carried some. Loopback only.
class ChallengingServer {
public:
    ChallengingServer()
    {
        m_socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(m_socket, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(m_socket, 8);
        socklen_t length = sizeof address;
        ::getsockname(m_socket, reinterpret_cast<sockaddr*>(&address), &length);
        m_port = ntohs(address.sin_port);
        m_thread = std::thread([this] { serve(); });
    }
    ~ChallengingServer()
    {
        m_stop = true;
        m_thread.join();
        ::close(m_socket);
    }
    uint16_t port() const { return m_port; }
    std::vector<std::string> credentials()
    {
        std::lock_guard guard(m_lock);
        return m_credentials;
    }

private:
    void serve()
    {
        while (!m_stop) {
            pollfd poll_fd { m_socket, POLLIN, 0 };
            if (::poll(&poll_fd, 1, 50) <= 0)
                continue;
            int client = ::accept4(m_socket, nullptr, nullptr, SOCK_CLOEXEC);
            if (client < 0)
                continue;
            std::string request;
            char buffer[4096];
            while (request.find("\r\n\r\n") == std::string::npos) {
                ssize_t n = ::read(client, buffer, sizeof buffer);
                if (n <= 0)
                    break;
                request.append(buffer, static_cast<size_t>(n));
            }
            auto header = request.find("Authorization: Basic ");
            if (header != std::string::npos) {
                auto start = header + 21;
                auto end = request.find("\r\n", start);
                std::lock_guard guard(m_lock);
                m_credentials.push_back(base64_decode(request.substr(start, end - start)));
            }
            std::string reply = "HTTP/1.1 401 Unauthorized\r\nWWW-Authenticate: Basic realm=\"test\"\r\n"
                                "Content-Length: 0\r\nConnection: close\r\n\r\n";
            [[maybe_unused]] auto written = ::write(client, reply.data(), reply.size());
            ::close(client);
        }
    }

    int m_socket = -1;
    uint16_t m_port = 0;
    std::atomic<bool> m_stop { false };
    std::thread m_thread;
    std::mutex m_lock;
    std::vector<std::string> m_credentials;
};

}

TEST(RunnerCredentials, StagedCredentialAnswersGitsPromptsAndStaysSecret)
{
    auto repo = test_support::TestRepo::init();
    ChallengingServer server;
    std::string const secret = "s3cr3t-$(touch pwned)-'\"`id`";
    auto scope = staging::ScopedStagedGitAuth::stage(
        StagedGitAuth { GitAuthKind::UsernamePassword, "alice", secret, "127.0.0.1" });
    auto url = "http://127.0.0.1:" + std::to_string(server.port()) + "/repo.git";
    auto command = git_workdir_cmd_for(repo.path());
    command.arg_list({ "ls-remote", url });
    auto result = run_git_simple(std::move(command), "git ls-remote");

    ASSERT_FALSE(result);
    auto credentials = server.credentials();
    ASSERT_FALSE(credentials.empty());
    EXPECT_EQ(credentials.front(), "alice:" + secret);
    // The secret is in no text that could reach a log or the user.
    EXPECT_EQ(result.error().display_text().find(secret), std::string::npos);
    EXPECT_EQ(result.error().debug_text().find(secret), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(repo.path() / "pwned"));
    // The staged credential served this command only.
    std::lock_guard guard(staging::staged().lock);
    EXPECT_FALSE(staging::staged().pending.has_value());
}

TEST(RunnerCredentials, PromptForAnotherHostIsDeclined)
{
    auto repo = test_support::TestRepo::init();
    ChallengingServer server;
    auto scope = staging::ScopedStagedGitAuth::stage(
        StagedGitAuth { GitAuthKind::UsernamePassword, "alice", "secret", "example.com" });
    auto url = "http://127.0.0.1:" + std::to_string(server.port()) + "/repo.git";
    auto command = git_workdir_cmd_for(repo.path());
    command.arg_list({ "ls-remote", url });
    auto result = run_git_simple(std::move(command), "git ls-remote");
    ASSERT_FALSE(result);
    for (auto const& sent : server.credentials())
        EXPECT_EQ(sent.find("secret"), std::string::npos);
}

namespace {

struct CleanPassphrases {
    CleanPassphrases() { clear(); }
    ~CleanPassphrases() { clear(); }
    static void clear()
    {
        std::lock_guard guard(staging::session_passphrases().lock);
        staging::session_passphrases().by_prompt.clear();
    }
};

}

// A stand-in for ssh asks the askpass script a host question and a key
// passphrase, then fails; git reports the failure and the runner brings the
// question to standard error and remembers the passphrase for its prompt.
TEST(RunnerCredentials, SshPromptsThroughAskpass)
{
    CleanPassphrases clean;
    auto repo = test_support::TestRepo::init();
    auto fake_ssh = repo.path() / "fake-ssh";
    auto verdict = repo.path() / "verdict";
    {
        std::ofstream script(fake_ssh);
        script << "#!/bin/sh\n"
               << "\"$SSH_ASKPASS\" \"The authenticity of host 'h' can't be established. Continue connecting (yes/no)? \" >/dev/null\n"
               << "answer=$(\"$SSH_ASKPASS\" \"Enter passphrase for key '/k': \")\n"
               << "if [ \"$answer\" = \"$EXPECTED\" ]; then echo match > " << verdict.string() << "; else echo mismatch > "
               << verdict.string() << "; fi\n"
               << "echo 'Permission denied (publickey).' >&2\nexit 255\n";
    }
    ::chmod(fake_ssh.c_str(), 0755);
    auto scope = staging::ScopedStagedGitAuth::stage(StagedGitAuth { GitAuthKind::Passphrase, std::nullopt, "key phrase", std::nullopt });
    auto command = git_workdir_cmd_for(repo.path());
    command.set_env("GIT_SSH", fake_ssh.native());
    command.set_env("EXPECTED", "key phrase");
    command.arg_list({ "fetch", "ssh://h/repo.git" });
    auto result = run_git_simple(std::move(command), "git fetch");

    ASSERT_FALSE(result);
    std::ifstream in(verdict);
    std::string seen;
    in >> seen;
    EXPECT_EQ(seen, "match");
    auto const* failure = result.error().git_failure();
    ASSERT_NE(failure, nullptr);
    EXPECT_NE(failure->stderr_bytes.find("SSH host verification prompt:\nThe authenticity of host 'h' can't be established."),
        std::string::npos)
        << failure->stderr_bytes;
    EXPECT_EQ(failure->stderr_bytes.find("key phrase"), std::string::npos);
    // The failed command still taught the passphrase for its exact prompt.
    std::lock_guard guard(staging::session_passphrases().lock);
    auto const& remembered = staging::session_passphrases().by_prompt;
    ASSERT_EQ(remembered.size(), 1u);
    EXPECT_EQ(remembered.begin()->first, "Enter passphrase for key '/k': ");
}
