#include "git-backend/repo/submodules/trust.h"

#include "foundation/process/child_process.h"
#include "foundation/process/output_text.h"
#include "foundation/util/fnv1a.h"
#include "foundation/util/path_utils.h"
#include "foundation/util/text_utils.h"
#include "git-backend/util/run_wrappers.h"

#include <fmt/format.h>

#include <chrono>
#include <thread>

namespace git_backend::repo::submodules::trust {

using foundation::Error;
using foundation::Result;
using foundation::SubmoduleTrustTarget;
namespace fs = std::filesystem;

namespace {

constexpr int attempts = 6;

bool is_contention(Error const& error)
{
    std::string text;
    if (auto failure = error.git_failure())
        text = failure->detail.value_or("") + foundation::process::output_text::bytes_to_text_lossy(failure->stdout_bytes) + foundation::process::output_text::bytes_to_text_lossy(failure->stderr_bytes);
    else
        text = error.display_text();
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text.find("could not lock config file") != std::string::npos
        || (text.find("unable to access") != std::string::npos && text.find("permission denied") != std::string::npos
            && text.find("reading the configuration files") != std::string::npos);
}

void pause()
{
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
}

std::string lower_ascii(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return out;
}

struct GitUrl {
    std::string scheme;
    std::string host;
    std::string path;
};

// Git's URL syntax: "scheme://", a transport's "name::address", the SSH
// short form (a colon before any slash), else a local path.
Result<GitUrl> parse_git_url(std::string_view source)
{
    if (source.empty())
        return std::unexpected(Error::backend("invalid submodule source \"\": empty URL"));
    if (auto at = source.find("://"); at != std::string_view::npos && at > 0 && source.substr(0, at).find('/') == std::string_view::npos) {
        GitUrl url { lower_ascii(source.substr(0, at)), {}, {} };
        std::string_view rest = source.substr(at + 3);
        size_t slash = rest.find('/');
        std::string_view authority = rest.substr(0, slash);
        if (auto user = authority.rfind('@'); user != std::string_view::npos)
            authority.remove_prefix(user + 1);
        if (auto port = authority.rfind(':'); port != std::string_view::npos && authority.find(']') == std::string_view::npos)
            authority = authority.substr(0, port);
        url.host = std::string(authority);
        url.path = slash == std::string_view::npos ? std::string() : std::string(rest.substr(slash));
        return url;
    }
    if (auto helper = source.find("::"); helper != std::string_view::npos && source.substr(0, helper).find('/') == std::string_view::npos)
        return GitUrl { std::string(source.substr(0, helper)), {}, std::string(source.substr(helper + 2)) };
    auto colon = source.find(':');
    auto slash = source.find('/');
    if (colon != std::string_view::npos && (slash == std::string_view::npos || colon < slash))
        return GitUrl { "ssh", std::string(source.substr(0, colon)), std::string(source.substr(colon + 1)) };
    return GitUrl { "file", {}, std::string(source) };
}

}

std::string consent_key(fs::path const& base, fs::path const& local_source)
{
    std::string bytes = foundation::path_utils::canonicalize_or_original(base).native();
    bytes.push_back('\0');
    bytes += foundation::path_utils::canonicalize_or_original(local_source).native();
    return fmt::format("quillmere.submodule.allowfiletransport-{:016x}", foundation::fnv1a(bytes));
}

Result<std::optional<bool>> read_consent(fs::path const& base, std::string const& key)
{
    std::string label = "git config --global --type=bool --get " + key;
    for (int attempt = 1;; ++attempt) {
        auto command = util::git_workdir_cmd_for(base);
        command.arg_list({ "config", "--global", "--type=bool", "--get" });
        command.arg(key);
        Result<std::optional<bool>> answer = std::unexpected(Error::backend(""));
        auto raw = util::run_git_raw_output(std::move(command), label);
        if (!raw) {
            answer = std::unexpected(raw.error());
        } else {
            auto code = foundation::process::exit_code_of(raw->status);
            std::string out = foundation::process::output_text::bytes_to_text_preserving_utf8(raw->stdout_bytes);
            std::string value(foundation::text_utils::trim_ascii_whitespace(out));
            if (code == 0 && value == "true")
                return std::optional<bool>(true);
            if (code == 0 && value == "false")
                return std::optional<bool>(false);
            if (code == 0)
                return std::unexpected(Error::backend(fmt::format("Invalid boolean value for git config {}: \"{}\". Expected true or false.", key, value)));
            if (code == 1)
                return std::optional<bool> {};
            std::string err = foundation::process::output_text::bytes_to_text_preserving_utf8(raw->stderr_bytes);
            answer = std::unexpected(Error::backend(label + " failed: " + std::string(foundation::text_utils::trim_ascii_whitespace(err))));
        }
        if (attempt == attempts || !is_contention(answer.error()))
            return answer;
        pause();
    }
}

Result<void> remember(fs::path const& base, std::span<SubmoduleTrustTarget const> targets)
{
    for (auto const& target : targets) {
        std::string key = consent_key(base, target.local_source_path);
        if (TRY(read_consent(base, key)) == std::optional<bool>(true))
            continue;
        std::string label = "git config --global " + key + " true";
        Result<void> written;
        for (int attempt = 1;; ++attempt) {
            auto command = util::git_workdir_cmd_for(base);
            command.arg_list({ "config", "--global" });
            command.arg(key);
            command.arg("true");
            written = util::run_git_simple(std::move(command), label);
            if (written || attempt == attempts || !is_contention(written.error()))
                break;
            pause();
        }
        if (!written) {
            // Another writer may have stored the same consent meanwhile.
            if (TRY(read_consent(base, key)) != std::optional<bool>(true))
                return written;
        }
    }
    return {};
}

Result<std::optional<SubmoduleTrustTarget>> target_of_source(fs::path const& base, fs::path const& submodule_path, std::string_view source,
    std::string_view display)
{
    auto parsed = parse_git_url(source);
    if (!parsed)
        return std::unexpected(parsed.error());
    if (parsed->scheme != "file")
        return std::optional<SubmoduleTrustTarget> {};
    fs::path path = parsed->path;
    if (!parsed->host.empty() && lower_ascii(parsed->host) != "localhost")
        path = fs::path("//" + parsed->host) / path;
    if (path.empty() || !path.native().starts_with('/'))
        path = base / path;
    return std::optional<SubmoduleTrustTarget>(SubmoduleTrustTarget {
        submodule_path, std::string(display), foundation::path_utils::canonicalize_or_original(path) });
}

Result<bool> consented(fs::path const& base, SubmoduleTrustTarget const& target)
{
    auto answer = TRY(read_consent(base, consent_key(base, target.local_source_path)));
    return answer == std::optional<bool>(true);
}

Error refusal(std::string_view operation, SubmoduleTrustTarget const& target)
{
    return Error::backend(fmt::format("Refusing to {} local submodule '{}' from '{}'. Explicit trust is required before enabling file transport.",
        operation, target.submodule_path.string(), target.display_source));
}

void allow_file_transport(foundation::process::ProcessCommand& command)
{
    command.arg_list({ "-c", "protocol.file.allow=always" });
}

foundation::SubmoduleTrustDecision decision(std::map<std::string, SubmoduleTrustTarget> const& untrusted)
{
    if (untrusted.empty())
        return foundation::SubmoduleTrustDecision { foundation::SubmoduleTrustDecision::Proceed {} };
    foundation::SubmoduleTrustDecision::Prompt prompt;
    for (auto const& [path, target] : untrusted)
        prompt.sources.push_back(target);
    return foundation::SubmoduleTrustDecision { std::move(prompt) };
}

}
