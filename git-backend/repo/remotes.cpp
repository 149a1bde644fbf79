#include "git-backend/repo/remotes.h"

#include "foundation/process/output_text.h"

#include <algorithm>

namespace git_backend::repo::remotes {

std::string normalise_drive_url(std::string url)
{
    auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
    if (url.size() >= 10 && url.starts_with("file://") && letter(url[7]) && url[8] == ':' && (url[9] == '\\' || url[9] == '/')) {
        std::string rest = url.substr(7);
        std::replace(rest.begin(), rest.end(), '\\', '/');
        return "file:///" + rest;
    }
    return url;
}

foundation::Result<std::vector<foundation::Remote>> list_remotes_impl(git_repository* fresh)
{
    libgit::StrArray names;
    if (git_remote_list(&names.array, fresh) != 0)
        return std::unexpected(libgit::error("remotes: "));
    std::vector<std::string> sorted(names.array.strings, names.array.strings + names.array.count);
    std::sort(sorted.begin(), sorted.end());
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    std::vector<foundation::Remote> list;
    list.reserve(sorted.size());
    for (std::string const& name : sorted) {
        git_remote* raw = nullptr;
        if (git_remote_lookup(&raw, fresh, name.c_str()) != 0)
            return std::unexpected(libgit::error("find_remote " + name + ": "));
        libgit::Remote remote(raw);
        foundation::Remote entry { foundation::process::output_text::bytes_to_text_lossy(name), std::nullopt };
        // libgit2 applies the url.*.insteadOf rules when it loads the remote.
        if (char const* url = git_remote_url(remote.get())) {
            std::string text = normalise_drive_url(foundation::process::output_text::bytes_to_text_preserving_utf8(url));
            if (!text.empty())
                entry.url = std::move(text);
        }
        list.push_back(std::move(entry));
    }
    std::stable_sort(list.begin(), list.end(), [](auto const& a, auto const& b) { return a.name < b.name; });
    return list;
}

}
