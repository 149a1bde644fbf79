#pragma once

// A small HTTP server on 127.0.0.1 for tests: it asks for Basic credentials
// and hands authorised requests to `git http-backend` as CGI, so git talks
// its smart HTTP protocol to a real bare repository.

#include <atomic>
#include <filesystem>
#include <string>
#include <thread>

namespace test_support {

class HttpGitServer {
public:
    /// Serves the bare repositories under `root` to the one user with this password.
    HttpGitServer(std::filesystem::path root, std::string user, std::string password);
    ~HttpGitServer();
    HttpGitServer(HttpGitServer const&) = delete;
    HttpGitServer& operator=(HttpGitServer const&) = delete;

    /// The URL of a repository below the root, such as "http://127.0.0.1:port/name.git".
    std::string url(std::string const& name) const;
    /// How many requests were refused for missing or wrong credentials.
    int refused() const { return m_refused.load(); }

private:
    void serve();
    void answer(int connection);

    std::filesystem::path m_root;
    std::string m_expected_authorization;
    int m_socket = -1;
    int m_port = 0;
    std::atomic<bool> m_stopping { false };
    std::atomic<int> m_refused { 0 };
    std::thread m_thread;
};

}
