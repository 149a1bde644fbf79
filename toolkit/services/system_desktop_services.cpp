#include "toolkit/services/system_desktop_services.h"

#include "foundation/process/child_process.h"
#include "toolkit/services/openable_url.h"

#include <cerrno>
#include <thread>

namespace toolkit {

namespace {

std::string open_title(PathPromptOptions const& options)
{
    if (options.prompt)
        return *options.prompt;
    return options.directories && !options.files ? "Open Folder" : "Open File";
}

// The paths of the chosen URIs; a URI that is not a local path fails the answer.
std::expected<std::vector<std::filesystem::path>, PromptError> uris_to_paths(std::vector<std::string> const& uris)
{
    std::vector<std::filesystem::path> paths;
    paths.reserve(uris.size());
    for (auto const& uri : uris) {
        auto path = file_uri_to_path(uri);
        if (!path)
            return std::unexpected(PromptError { PromptErrorKind::Failed, "The chosen location is not a local path: " + uri });
        paths.push_back(std::move(*path));
    }
    return paths;
}

// The portal's answer as a prompt answer; none when the portal is unreachable.
std::optional<PathPromptAnswer> portal_answer(portal::PortalResult<portal::FileChooserResponse> const& result)
{
    using Paths = std::vector<std::filesystem::path>;
    if (!result) {
        if (result.error().kind == portal::PortalFailureKind::Unreachable)
            return std::nullopt;
        return PathPromptAnswer(std::unexpect, PromptError { PromptErrorKind::Failed, result.error().message });
    }
    switch (result->code) {
    case 0: {
        auto paths = uris_to_paths(result->uris);
        if (!paths)
            return PathPromptAnswer(std::unexpect, paths.error());
        return PathPromptAnswer(std::in_place, std::move(*paths));
    }
    case 1:
        return PathPromptAnswer(std::in_place, std::optional<Paths> {});
    default:
        return PathPromptAnswer(std::unexpect, PromptError { PromptErrorKind::Failed, "The file chooser ended without a choice" });
    }
}

}

PathPromptAnswer choose_paths_blocking(SystemServicesSettings const& settings, PathPromptOptions const& options)
{
    portal::FileChooserRequest request;
    request.title = open_title(options);
    request.accept_label = options.prompt;
    request.directory = options.directories && !options.files;
    request.multiple = options.multiple;
    if (auto answer = portal_answer(portal::choose_files(settings.portal, request)))
        return *answer;
    return run_open_dialog(settings.dialog_programs, options);
}

NewPathAnswer choose_new_path_blocking(SystemServicesSettings const& settings, NewPathRequest const& request)
{
    portal::FileChooserRequest portal_request;
    portal_request.save = true;
    portal_request.title = "Save File";
    portal_request.current_name = request.suggested_name;
    portal_request.current_folder = request.directory;
    auto answer = portal_answer(portal::choose_files(settings.portal, portal_request));
    if (!answer)
        return run_save_dialog(settings.dialog_programs, request);
    if (!*answer)
        return std::unexpected(answer->error());
    if (!**answer || (**answer)->empty())
        return std::optional<std::filesystem::path> {};
    return std::optional(std::move((**answer)->front()));
}

UiResult<void> open_url_blocking(SystemServicesSettings const& settings, OpenableUrl const& url)
{
    auto opened = url.kind == UrlKind::LocalFolder ? portal::open_folder(settings.portal, url.folder) : portal::open_uri(settings.portal, url.text);
    if (opened)
        return {};
    if (opened.error().kind == portal::PortalFailureKind::Failed)
        return std::unexpected(UiError { opened.error().message });

    auto argument = url.kind == UrlKind::LocalFolder ? url.folder.native() : url.text;
    for (auto const& opener : settings.openers) {
        if (opener.empty())
            continue;
        foundation::process::ProcessCommand command(opener.front());
        for (size_t i = 1; i < opener.size(); ++i)
            command.arg(opener[i]);
        command.arg(argument);
        auto child = foundation::process::spawn_or_errno(command, { foundation::process::Stdio::Null, foundation::process::Stdio::Null, foundation::process::Stdio::Null });
        if (!child) {
            if (child.error() == ENOENT)
                continue;
            return std::unexpected(UiError { "Could not start " + opener.front() + ": " + foundation::process::os_error_text(child.error()) });
        }
        // The opener is not waited for; a thread reaps it when it ends.
        std::thread([child = std::move(*child)]() mutable { (void)child.wait(); }).detach();
        return {};
    }
    return std::unexpected(UiError { no_opener_text });
}

SystemDesktopServices::SystemDesktopServices() = default;

SystemDesktopServices::SystemDesktopServices(SystemServicesSettings settings)
    : m_settings(std::move(settings))
{
}

void SystemDesktopServices::prompt_for_paths(PathPromptOptions const& options, PromptReply<std::vector<std::filesystem::path>> reply)
{
    std::thread([settings = m_settings, options, reply = std::move(reply)]() mutable {
        reply.send(choose_paths_blocking(settings, options));
    }).detach();
}

void SystemDesktopServices::prompt_for_new_path(NewPathRequest const& request, PromptReply<std::filesystem::path> reply)
{
    std::thread([settings = m_settings, request, reply = std::move(reply)]() mutable {
        reply.send(choose_new_path_blocking(settings, request));
    }).detach();
}

}
