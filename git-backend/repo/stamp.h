#pragma once

// Cheap change tests of repository files: a cache keyed on a stamp reuses its
// answer while the stamp taken now equals the stored one.

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <utility>

namespace git_backend::repo::stamp {

/// What is known of one file at one moment.
struct RepoFileStamp {
    std::optional<__int128> changed; // status-change time in nanoseconds
    std::optional<uint64_t> inode;
    std::optional<uint64_t> uncacheable; // serial of a stamp that matches nothing
    std::optional<std::pair<int64_t, uint32_t>> modified;
    uint64_t len = 0;
    bool exists = false;
    std::optional<std::array<unsigned char, 20>> trailer;

    /// The stamp of a file that is not there.
    static RepoFileStamp missing() { return {}; }
    /// A stamp that equals no other stamp, itself taken again included.
    static RepoFileStamp make_uncacheable();

    bool operator==(RepoFileStamp const&) const = default;
};

/// The stamp of the index file, with its checksum trailer.
RepoFileStamp index_stamp(std::filesystem::path const& path);
/// The stamp of a file from its metadata alone; any failure gives the missing stamp.
RepoFileStamp metadata_stamp(std::filesystem::path const& path);

}
