#include "git-backend/repo/libgit.h"

#include <mutex>

namespace git_backend::repo::libgit {

void ensure_initialised()
{
    static std::once_flag once;
    std::call_once(once, [] {
        git_libgit2_init();
        // Opening decides trust by the git directory's owner itself: a
        // repository of another user opens with reduced trust instead of
        // being refused (libgit2 runs no configured programs on reads, and
        // every git command keeps git's own safe.directory check).
        git_libgit2_opts(GIT_OPT_SET_OWNER_VALIDATION, 0);
    });
}

std::string last_message()
{
    git_error const* last = git_error_last();
    if (!last || !last->message)
        return {};
    return last->message;
}

foundation::Error error(std::string_view words)
{
    std::string text(prefix);
    text += words;
    text += last_message();
    return foundation::Error::backend(std::move(text));
}

std::string oid_hex(git_oid const& id)
{
    char text[GIT_OID_HEXSZ + 1];
    git_oid_tostr(text, sizeof text, &id);
    return std::string(text, GIT_OID_HEXSZ);
}

std::optional<git_oid> oid_from_hex(std::string_view text)
{
    if (text.size() != GIT_OID_HEXSZ)
        return std::nullopt;
    for (char c : text) {
        bool digit = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
        if (!digit)
            return std::nullopt;
    }
    git_oid id;
    if (git_oid_fromstrn(&id, text.data(), text.size()) != 0)
        return std::nullopt;
    return id;
}

git_oid const& empty_tree_id()
{
    static git_oid const id = [] {
        git_oid value;
        git_oid_fromstr(&value, "4b825dc642cb6eb9a060e54bf8d69288fbee4904");
        return value;
    }();
    return id;
}

}
