#pragma once

// FIXME: a stand-in holder so the repository interface can name the conflict
// session of a file; the merge engine replaces it with the real session.

namespace foundation::conflict_session {

/// The conflict session of one conflicted file.
class ConflictSession {
public:
    friend bool operator==(ConflictSession const&, ConflictSession const&) = default;
};

}
