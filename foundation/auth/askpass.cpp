#include "foundation/auth/askpass.h"

#include "foundation/auth/askpass_script.h"
#include "foundation/auth/staging.h"
#include "foundation/process/output_text.h"
#include "foundation/util/decimal.h"
#include "foundation/util/file_io.h"
#include "foundation/util/text_utils.h"
#include "foundation/util/write_all.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <fmt/format.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace foundation::auth::askpass {

namespace {

constexpr std::string_view host_prompt_log_name = "quillmere-askpass-host-prompt.log";
constexpr std::string_view passphrase_prompt_log_name = "quillmere-askpass-passphrase-prompt.log";

std::optional<std::string> read_file(std::filesystem::path const& path)
{
    auto text = file_io::read_whole_file(path);
    if (!text)
        return std::nullopt;
    return std::move(*text);
}

std::optional<std::string> read_text_file(std::filesystem::path const& path)
{
    auto bytes = read_file(path);
    if (!bytes || !text_utils::is_utf8(*bytes))
        return std::nullopt;
    return bytes;
}

// Writes a new file that must not exist yet (no following of a planted link).
std::optional<int> write_new_file(std::filesystem::path const& path, std::string_view content, mode_t mode)
{
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode);
    if (fd < 0)
        return errno;
    if (int code = write_all(fd, content)) {
        ::close(fd);
        return code;
    }
    if (::close(fd) != 0)
        return errno;
    return std::nullopt;
}

}

std::string debug_text(PromptAuth const& auth)
{
    struct Visitor {
        std::string operator()(prompt_auth::Staged const& staged) const
        {
            return fmt::format("Staged({})", staged.auth.debug_text());
        }
        std::string operator()(prompt_auth::CachedPassphrases const& cached) const
        {
            std::string accounts;
            for (auto const& account : cached.accounts)
                accounts += (accounts.empty() ? "" : ", ") + account.debug_text();
            return fmt::format("CachedPassphrases({} <redacted>, [{}])", cached.pairs.size(), accounts);
        }
        std::string operator()(prompt_auth::LinkedAccounts const& linked) const
        {
            std::string accounts;
            for (auto const& account : linked.accounts)
                accounts += (accounts.empty() ? "" : ", ") + account.debug_text();
            return fmt::format("LinkedAccounts([{}])", accounts);
        }
    };
    return std::visit(Visitor {}, auth);
}

AskPassScript::AskPassScript(std::filesystem::path dir)
    : m_dir(std::move(dir))
    , m_script_path(m_dir / script::file_name)
    , m_host_prompt_log(m_dir / host_prompt_log_name)
    , m_passphrase_prompt_log(m_dir / passphrase_prompt_log_name)
{
}

AskPassScript::~AskPassScript() { remove(); }

AskPassScript::AskPassScript(AskPassScript&& other) noexcept
    : m_dir(std::exchange(other.m_dir, {}))
    , m_script_path(std::exchange(other.m_script_path, {}))
    , m_host_prompt_log(std::exchange(other.m_host_prompt_log, {}))
    , m_passphrase_prompt_log(std::exchange(other.m_passphrase_prompt_log, {}))
{
}

AskPassScript& AskPassScript::operator=(AskPassScript&& other) noexcept
{
    if (this != &other) {
        remove();
        m_dir = std::exchange(other.m_dir, {});
        m_script_path = std::exchange(other.m_script_path, {});
        m_host_prompt_log = std::exchange(other.m_host_prompt_log, {});
        m_passphrase_prompt_log = std::exchange(other.m_passphrase_prompt_log, {});
    }
    return *this;
}

void AskPassScript::remove()
{
    if (m_dir.empty())
        return;
    std::error_code ignored;
    std::filesystem::remove_all(m_dir, ignored);
    m_dir.clear();
}

Result<AskPassScript> create_askpass_script()
{
    std::error_code ec;
    auto base = std::filesystem::temp_directory_path(ec);
    if (ec)
        base = "/tmp";
    auto pattern = (base / ".tmpXXXXXX").string();
    // mkdtemp makes the folder 0700, so nothing else can plant files in it.
    if (!::mkdtemp(pattern.data()))
        return std::unexpected(Error::io_from_errno(errno));
    AskPassScript script { std::filesystem::path(pattern) };
    auto fail = [&](int code) -> Result<AskPassScript> { return std::unexpected(Error::io_from_errno(code)); };
    if (auto code = write_new_file(script.script_path(), script::text(), 0600))
        return fail(*code);
    if (auto code = write_new_file(script.host_prompt_log(), {}, 0600))
        return fail(*code);
    if (auto code = write_new_file(script.passphrase_prompt_log(), {}, 0600))
        return fail(*code);
    if (::chmod(script.script_path().c_str(), 0700) != 0)
        return fail(errno);
    return script;
}

std::optional<PromptAuth> take_pending_git_auth()
{
    std::optional<StagedGitAuth> taken;
    {
        auto& slot = staging::staged();
        std::lock_guard guard(slot.lock);
        if (slot.pending && slot.pending->thread == std::this_thread::get_id()) {
            taken = std::move(slot.pending->auth);
            slot.pending.reset();
        }
    }
    if (taken && !taken->secret.empty())
        return prompt_auth::Staged { std::move(*taken) };

    std::vector<std::pair<std::string, std::string>> remembered;
    {
        auto& passphrases = staging::session_passphrases();
        std::lock_guard guard(passphrases.lock);
        remembered.assign(passphrases.by_prompt.begin(), passphrases.by_prompt.end());
    }

    std::vector<GitIntegrationCredential> accounts;
    for (auto& credential : staging::git_integration_credentials()) {
        if (credential.host.empty() || credential.secret.empty())
            continue;
        credential.host = text_utils::ascii_lowercase(credential.host);
        accounts.push_back(std::move(credential));
    }
    // Longest host first, so the script's first match is the closest one.
    std::stable_sort(accounts.begin(), accounts.end(),
        [](auto const& a, auto const& b) { return a.host.size() > b.host.size(); });
    if (!remembered.empty())
        return prompt_auth::CachedPassphrases { std::move(remembered), std::move(accounts) };
    if (accounts.empty())
        return std::nullopt;
    return prompt_auth::LinkedAccounts { std::move(accounts) };
}

void configure_git_auth_prompt(process::ProcessCommand& command, std::optional<PromptAuth> const& auth,
    AskPassScript const& script)
{
    command.set_env("GIT_ASKPASS", script.script_path().native());
    command.set_env("SSH_ASKPASS", script.script_path().native());
    command.set_env("SSH_ASKPASS_REQUIRE", "force");
    command.set_env("GCM_INTERACTIVE", "never");
    command.set_env("QUILLMERE_ASKPASS_PROMPT_LOG", script.host_prompt_log().native());
    command.set_env("QUILLMERE_ASKPASS_PASSPHRASE_PROMPT_LOG", script.passphrase_prompt_log().native());
    if (!::getenv("DISPLAY"))
        command.set_env("DISPLAY", "quillmere:0");
    command.set_env("QUILLMERE_AUTH_CACHE_SIZE", "0");
    command.set_env("QUILLMERE_AUTH_ACCOUNT_COUNT", "0");

    std::vector<GitIntegrationCredential> const* accounts = nullptr;
    if (auth) {
        if (auto const* linked = std::get_if<prompt_auth::LinkedAccounts>(&*auth))
            accounts = &linked->accounts;
        if (auto const* cached = std::get_if<prompt_auth::CachedPassphrases>(&*auth))
            accounts = &cached->accounts;
    }
    std::vector<std::string> override_hosts;
    if (auth) {
        if (accounts)
            for (auto const& account : *accounts)
                override_hosts.push_back(account.host);
        if (auto const* staged = std::get_if<prompt_auth::Staged>(&*auth); staged && staged->auth.host)
            override_hosts.push_back(*staged->auth.host);
    }
    if (!override_hosts.empty()) {
        // An empty helper value resets git's helper list for that URL, so the
        // prompt reaches the script for exactly these hosts.
        size_t index = 0;
        for (auto const& host : override_hosts) {
            for (std::string_view scheme : { "https", "http" }) {
                command.set_env(fmt::format("GIT_CONFIG_KEY_{}", index), fmt::format("credential.{}://{}.helper", scheme, host));
                command.set_env(fmt::format("GIT_CONFIG_VALUE_{}", index), "");
                ++index;
            }
        }
        command.set_env("GIT_CONFIG_COUNT", fmt::format("{}", index));
    } else {
        command.remove_env("GIT_CONFIG_COUNT");
        command.remove_env("GIT_CONFIG_KEY_0");
        command.remove_env("GIT_CONFIG_VALUE_0");
    }

    if (!auth) {
        for (auto name : { "QUILLMERE_AUTH_HOST", "QUILLMERE_AUTH_KIND", "QUILLMERE_AUTH_USERNAME", "QUILLMERE_AUTH_SECRET" })
            command.remove_env(name);
        return;
    }
    if (auto const* staged = std::get_if<prompt_auth::Staged>(&*auth)) {
        command.set_env("QUILLMERE_AUTH_KIND", git_auth_kind_code(staged->auth.kind));
        command.set_env("QUILLMERE_AUTH_SECRET", staged->auth.secret);
        if (staged->auth.host)
            command.set_env("QUILLMERE_AUTH_HOST", *staged->auth.host);
        else
            command.remove_env("QUILLMERE_AUTH_HOST");
        if (staged->auth.username)
            command.set_env("QUILLMERE_AUTH_USERNAME", *staged->auth.username);
        else
            command.remove_env("QUILLMERE_AUTH_USERNAME");
        return;
    }
    for (auto name : { "QUILLMERE_AUTH_HOST", "QUILLMERE_AUTH_USERNAME", "QUILLMERE_AUTH_SECRET" })
        command.remove_env(name);
    if (auto const* cached = std::get_if<prompt_auth::CachedPassphrases>(&*auth)) {
        command.set_env("QUILLMERE_AUTH_KIND", "passphrase_cached");
        command.set_env("QUILLMERE_AUTH_CACHE_SIZE", fmt::format("{}", cached->pairs.size()));
        for (size_t i = 0; i < cached->pairs.size(); ++i) {
            command.set_env(fmt::format("QUILLMERE_AUTH_CACHE_PROMPT_{}", i), cached->pairs[i].first);
            command.set_env(fmt::format("QUILLMERE_AUTH_CACHE_SECRET_{}", i), cached->pairs[i].second);
        }
    } else {
        command.set_env("QUILLMERE_AUTH_KIND", "linked_accounts");
    }
    command.set_env("QUILLMERE_AUTH_ACCOUNT_COUNT", fmt::format("{}", accounts->size()));
    for (size_t i = 0; i < accounts->size(); ++i) {
        command.set_env(fmt::format("QUILLMERE_AUTH_ACCOUNT_HOST_{}", i), (*accounts)[i].host);
        command.set_env(fmt::format("QUILLMERE_AUTH_ACCOUNT_USERNAME_{}", i), (*accounts)[i].username);
        command.set_env(fmt::format("QUILLMERE_AUTH_ACCOUNT_SECRET_{}", i), (*accounts)[i].secret);
    }
}

void append_host_prompt_to_stderr(std::string& stderr_bytes, std::filesystem::path const& host_prompt_log)
{
    auto logged = read_text_file(host_prompt_log);
    if (!logged)
        return;
    auto prompts = text_utils::trim_ascii_whitespace(*logged);
    if (prompts.empty())
        return;
    if (process::output_text::bytes_to_text_lossy(stderr_bytes).find(prompts) != std::string::npos)
        return;
    if (!stderr_bytes.empty() && stderr_bytes.back() != '\n')
        stderr_bytes += '\n';
    stderr_bytes += "SSH host verification prompt:\n";
    stderr_bytes += prompts;
    stderr_bytes += '\n';
}

void remember_successful_prompt_auth(std::optional<PromptAuth> const& auth,
    std::filesystem::path const& passphrase_prompt_log)
{
    if (!auth)
        return;
    auto const* staged = std::get_if<prompt_auth::Staged>(&*auth);
    if (!staged || staged->auth.kind != GitAuthKind::Passphrase || staged->auth.secret.empty())
        return;
    auto logged = read_text_file(passphrase_prompt_log);
    if (!logged)
        return;
    std::string last;
    std::string_view rest = *logged;
    while (!rest.empty()) {
        auto end = rest.find('\n');
        auto line = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view {} : rest.substr(end + 1);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (!line.empty())
            last = line;
    }
    if (last.empty())
        return;
    auto& passphrases = staging::session_passphrases();
    std::lock_guard guard(passphrases.lock);
    passphrases.by_prompt.insert_or_assign(std::move(last), staged->auth.secret);
}

uint64_t parse_git_command_timeout(std::optional<std::string_view> value)
{
    constexpr uint64_t fallback = 300;
    if (!value || !text_utils::is_utf8(*value))
        return fallback;
    auto seconds = parse_decimal<uint64_t>(text_utils::trim_ascii_whitespace(*value), PlusSign::Allowed);
    return !seconds || *seconds == 0 ? fallback : *seconds;
}

uint64_t git_command_timeout()
{
    char const* value = ::getenv(std::string(timeout_variable).c_str());
    return parse_git_command_timeout(value ? std::optional<std::string_view>(value) : std::nullopt);
}

}
