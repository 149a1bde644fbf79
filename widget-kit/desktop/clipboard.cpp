#include "widget-kit/desktop/clipboard.h"

#include "widget-kit/desktop/linux_gui_env.h"
#include "widget-kit/desktop/x11_clipboard_bridge.h"

#include "foundation/util/text_utils.h"
#include "foundation/util/write_all.h"
#include "toolkit/app/app.h"
#include "toolkit/window/platform.h"

#include <fmt/format.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <unistd.h>

namespace widget_kit {

std::string_view copy_source_label(CopySource source)
{
    switch (source) {
#define QUILLMERE_COPY_SOURCE_LABEL(name, label) \
    case CopySource::name: return label;
        QUILLMERE_COPY_SOURCES(QUILLMERE_COPY_SOURCE_LABEL)
#undef QUILLMERE_COPY_SOURCE_LABEL
    }
    return "unknown";
}

namespace clipboard {

namespace {

std::expected<void, std::string> write_diagnostic_file(std::string const& content)
{
    std::filesystem::path state;
    char const* xdg = std::getenv("XDG_STATE_HOME");
    char const* home = std::getenv("HOME");
    if (xdg && *xdg)
        state = xdg;
    else if (home)
        state = std::filesystem::path(home) / ".local/state";
    else
        return std::unexpected(std::string("XDG_STATE_HOME and HOME are unset"));
    auto directory = state / "quillmere" / "crashes";
    std::error_code ec;
    std::filesystem::create_directories(directory, ec);
    if (ec)
        return std::unexpected(ec.message());
    auto path = directory / fmt::format("last-operation-{}.log", getpid());
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0)
        return std::unexpected(std::string(std::strerror(errno)));
    int error = foundation::write_all(fd, content);
    // Data-only sync: the record must be on disk before the copy is tried.
    if (error == 0 && ::fdatasync(fd) != 0)
        error = errno;
    ::close(fd);
    if (error != 0)
        return std::unexpected(std::string(std::strerror(error)));
    return {};
}

}

std::string env_value(char const* name)
{
    char const* value = std::getenv(name);
    if (!value)
        return "<unset>";
    std::string_view text = value;
    bool blank = text.find_first_not_of(" \t\n\r\f\v") == std::string_view::npos;
    if (blank || !foundation::text_utils::is_utf8(text))
        return "<unset>";
    return std::string(text);
}

void write_copy_diagnostic(CopySource source, size_t text_bytes, bool uses_x11_bridge)
{
    auto content = fmt::format("copy_source={}\ncopy_text_bytes={}\ndisplay={}\nwayland_display={}\nclipboard_backend={}\n",
        copy_source_label(source), text_bytes, env_value("DISPLAY"), env_value("WAYLAND_DISPLAY"),
        uses_x11_bridge ? std::string_view("x11") : framework_backend_label);
    if (auto written = write_diagnostic_file(content); !written)
        std::fprintf(stderr, "Failed to write Quillmere copy crash diagnostics: %s\n", written.error().c_str());
}

void write_text_to_x11(std::string text)
{
    // One bridge per thread, opened on the first copy and kept while it works.
    thread_local std::unique_ptr<X11ClipboardBridge> slot;
    std::string failure;
    if (!slot) {
        auto opened = X11ClipboardBridge::open();
        if (opened)
            slot = std::move(*opened);
        else
            failure = opened.error();
    }
    if (slot) {
        if (auto stored = slot->store(std::move(text)); !stored) {
            failure = stored.error();
            slot.reset();
        }
    }
    if (!failure.empty())
        std::fprintf(stderr, "Failed to copy text through the X11 clipboard bridge: %s\n", failure.c_str());
}

void write_text(toolkit::App& app, std::string text, CopySource source)
{
    // Under WSLg the framework's clipboard does not reach Windows
    // applications; our own X11 selection owner does.
    auto environment = LinuxGuiEnvironment::detect();
    bool bridge = environment.is_wsl && environment.has_display && environment.has_wayland_display;
    write_copy_diagnostic(source, text.size(), bridge);
    if (bridge)
        write_text_to_x11(std::move(text));
    else
        app.platform().write_clipboard_text(text);
}

std::optional<std::string> read_text(toolkit::App& app) { return app.platform().read_clipboard_text(); }

}

}
