#include "git-backend/repo/worktrees.h"

#include "foundation/process/output_text.h"
#include "foundation/util/path_utils.h"

namespace git_backend::repo::worktrees {

std::vector<foundation::Worktree> parse_worktree_list(std::string_view output)
{
    using foundation::process::output_text::bytes_to_text_lossy;
    std::vector<foundation::Worktree> list;
    std::optional<foundation::Worktree> open;
    auto close = [&] {
        if (open && !open->path.empty()) {
            open->path = foundation::path_utils::canonicalize_or_original(open->path);
            list.push_back(std::move(*open));
        }
        open.reset();
    };
    size_t start = 0;
    while (start < output.size()) {
        size_t end = output.find('\0', start);
        if (end == std::string_view::npos)
            end = output.size();
        std::string_view field = output.substr(start, end - start);
        start = end + 1;
        if (field.starts_with("worktree ")) {
            close();
            open = foundation::Worktree {};
            open->path = std::filesystem::path(std::string(field.substr(9)));
        } else if (field.empty()) {
            close();
        } else if (open) {
            if (field.starts_with("HEAD ") && field.size() > 5) {
                open->head = foundation::CommitId(bytes_to_text_lossy(field.substr(5)));
            } else if (field.starts_with("branch ") && field.size() > 7) {
                std::string branch = bytes_to_text_lossy(field.substr(7));
                if (branch.starts_with("refs/heads/"))
                    branch.erase(0, 11);
                open->branch = std::move(branch);
            } else if (field == "detached") {
                open->detached = true;
                open->branch.reset();
            }
        }
    }
    close();
    return list;
}

}
