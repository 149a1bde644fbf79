#include "git-backend/repo/status/conflicts.h"

#include "git-backend/repo/status/lanes.h"
#include "git-backend/repo/status/staged_lane.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <map>

namespace git_backend::repo::status::conflicts {

std::optional<Conflict> from_stages(unsigned mask)
{
    if (mask == 0 || mask > 7)
        return std::nullopt;
    return static_cast<Conflict>(mask - 1);
}

foundation::Result<std::vector<std::pair<std::string, Conflict>>> unmerged(git_repository* repo)
{
    libgit::Index index = TRY(read_index(repo));
    std::map<std::string, unsigned> masks;
    size_t count = git_index_entrycount(index.get());
    for (size_t i = 0; i < count; ++i) {
        git_index_entry const* entry = git_index_get_byindex(index.get(), i);
        int stage = git_index_entry_stage(entry);
        if (stage >= 1 && stage <= 3)
            masks[entry->path] |= 1u << (stage - 1);
    }
    std::vector<std::pair<std::string, Conflict>> result;
    result.reserve(masks.size());
    for (auto& [path, mask] : masks)
        result.emplace_back(path, *from_stages(mask));
    std::sort(result.begin(), result.end(),
        [](auto const& a, auto const& b) { return lanes::compare_paths(a.first, b.first) < 0; });
    return result;
}

bool resolved_in_worktree(std::filesystem::path const& workdir, std::string const& path, Conflict kind)
{
    if (kind != Conflict::BothAdded && kind != Conflict::BothModified)
        return false;
    constexpr uint64_t limit = 16u * 1024 * 1024;
    std::ifstream file(workdir / path, std::ios::binary);
    if (!file)
        return false;
    std::error_code ec;
    auto size = std::filesystem::file_size(workdir / path, ec);
    if (!ec && size > limit)
        return false;

    char head[8192];
    file.read(head, sizeof head);
    if (file.bad())
        return false;
    if (std::memchr(head, 0, static_cast<size_t>(file.gcount())))
        return false;
    file.clear();
    file.seekg(0);

    bool in_block = false;
    bool seen_separator = false;
    uint64_t consumed = 0;
    std::string line;
    while (consumed < limit && std::getline(file, line)) {
        consumed += line.size() + 1;
        if (line.size() + 1 < 7)
            continue;
        if (line.starts_with("<<<<<<<")) {
            in_block = true;
        } else if (in_block && !seen_separator && line.starts_with("=======")) {
            seen_separator = true;
        } else if (in_block && seen_separator && line.starts_with(">>>>>>>")) {
            return false;
        }
    }
    if (file.bad())
        return false;
    return !(in_block && consumed >= limit);
}

}
