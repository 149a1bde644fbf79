#pragma once

// The merge engine's entry for raw file contents.

#include "foundation/merge/plan/plan.h"

namespace foundation::merge {

/// Whether bytes can be merged as text: valid UTF-8 without a zero byte.
bool is_mergeable_text(std::string_view bytes);

/// The plan of raw contents; absent when any given input has a zero byte or is not valid UTF-8.
std::optional<MergePlan> build_merge_plan_bytes_with_optional_base(std::optional<std::string_view> base,
    std::string_view local, std::string_view remote, file_diff::DiffAlgorithm algorithm);

}
