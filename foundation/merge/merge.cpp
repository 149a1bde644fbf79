#include "foundation/merge/merge.h"

#include "foundation/util/text_utils.h"

namespace foundation::merge {

bool is_mergeable_text(std::string_view bytes)
{
    if (bytes.find('\0') != std::string_view::npos)
        return false;
    return text_utils::is_utf8(bytes);
}

std::optional<MergePlan> build_merge_plan_bytes_with_optional_base(std::optional<std::string_view> base,
    std::string_view local, std::string_view remote, file_diff::DiffAlgorithm algorithm)
{
    if (base && !is_mergeable_text(*base))
        return std::nullopt;
    if (!is_mergeable_text(local) || !is_mergeable_text(remote))
        return std::nullopt;
    return build_merge_plan_with_alignments(base, local, remote, algorithm, true, {});
}

}
