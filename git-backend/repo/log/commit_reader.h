#pragma once

// Reading commit objects for history walks and their decoding. The reads go
// straight to the object database's backends: libgit2's object cache would
// otherwise keep every commit of a whole-history walk in memory.

#include "foundation/services/cancellation.h"
#include "git-backend/repo/libgit.h"

#include <expected>
#include <filesystem>
#include <optional>
#include <shared_mutex>
#include <string>

namespace git_backend::repo::log {

/// Why reading an object failed.
struct ReadFailure {
    enum class Cause : uint8_t {
        Cancelled, // the walk's cancellation slot holds a set token
        Missing, // the object is not in the repository
        Other,
    };
    Cause cause;
    std::string text;
};

/// The cancellation token of whichever page currently runs a saved walk,
/// shared by the walk's object reads and the page that installs it.
class WalkCancelSlot {
public:
    void install(foundation::CancellationToken const* token);
    bool is_cancelled() const;

private:
    mutable std::shared_mutex m_mutex;
    std::optional<foundation::CancellationToken> m_token;
};

/// An object-store handle of its own, movable between threads.
class CommitReader {
public:
    /// Opens the object store of a git directory; a failure carries libgit2's text.
    static std::expected<CommitReader, ReadFailure> open(std::filesystem::path const& git_dir);
    /// A handle on the object store of an open repository.
    static std::expected<CommitReader, ReadFailure> of(git_repository* repo);

    /// Reads the commit `id` into `raw`. A commit missing from the store
    /// fails with `Missing`; an object of another kind with `Other`.
    std::expected<void, ReadFailure> read(git_oid const& id, std::string& raw);

private:
    libgit::Odb m_odb;
};

}
