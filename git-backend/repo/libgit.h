#pragma once

// Thin ownership wrappers over libgit2 and the error texts of its failures.
// Only git-backend includes libgit2; nothing here leaves the folder.

#include "foundation/error/error.h"

#include <git2.h>

#include <memory>
#include <string>
#include <string_view>

namespace git_backend::repo::libgit {

/// The short name every libgit2 failure text starts with, followed by one blank.
inline constexpr std::string_view prefix = "libgit2 ";

/// Initialises libgit2 once per process; safe to call from any thread.
void ensure_initialised();

/// The message of the calling thread's last libgit2 failure (empty when none).
std::string last_message();

/// A `Backend` error: the library prefix, the fixed words, then libgit2's message.
foundation::Error error(std::string_view words);

template<typename T, void (*Free)(T*)>
struct Deleter {
    void operator()(T* value) const noexcept
    {
        if (value)
            Free(value);
    }
};

template<typename T, void (*Free)(T*)>
using Owned = std::unique_ptr<T, Deleter<T, Free>>;

using Repository = Owned<git_repository, git_repository_free>;
using Index = Owned<git_index, git_index_free>;
using Object = Owned<git_object, git_object_free>;
using Commit = Owned<git_commit, git_commit_free>;
using Tree = Owned<git_tree, git_tree_free>;
using Blob = Owned<git_blob, git_blob_free>;
using Diff = Owned<git_diff, git_diff_free>;
using Reference = Owned<git_reference, git_reference_free>;
using ReferenceIterator = Owned<git_reference_iterator, git_reference_iterator_free>;
using Odb = Owned<git_odb, git_odb_free>;
using OdbObject = Owned<git_odb_object, git_odb_object_free>;
using Config = Owned<git_config, git_config_free>;
using StatusList = Owned<git_status_list, git_status_list_free>;
using Reflog = Owned<git_reflog, git_reflog_free>;
using Blame = Owned<git_blame, git_blame_free>;
using Revwalk = Owned<git_revwalk, git_revwalk_free>;
using Remote = Owned<git_remote, git_remote_free>;

/// A buffer libgit2 fills; disposed on scope exit.
struct Buf {
    git_buf buf = GIT_BUF_INIT;
    Buf() = default;
    Buf(Buf const&) = delete;
    Buf& operator=(Buf const&) = delete;
    ~Buf() { git_buf_dispose(&buf); }
    std::string_view view() const { return buf.ptr ? std::string_view(buf.ptr, buf.size) : std::string_view(); }
};

/// A string array libgit2 fills; disposed on scope exit.
struct StrArray {
    git_strarray array {};
    StrArray() = default;
    StrArray(StrArray const&) = delete;
    StrArray& operator=(StrArray const&) = delete;
    ~StrArray() { git_strarray_dispose(&array); }
};

/// The 40-character lower-case hexadecimal form of an id.
std::string oid_hex(git_oid const& id);
/// The id of a 40-character hexadecimal text; absent for anything else.
std::optional<git_oid> oid_from_hex(std::string_view text);

/// The id of the empty tree, which every repository can read.
git_oid const& empty_tree_id();

}
