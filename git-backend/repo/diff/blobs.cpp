#include "git-backend/repo/diff/blobs.h"

#include "foundation/process/output_text.h"

#include <fmt/format.h>

namespace git_backend::repo::diff::blobs {

foundation::Result<std::optional<git_oid>> revision_id(git_repository* repo, std::string_view revision)
{
    using Answer = std::optional<git_oid>;
    if (revision == "HEAD") {
        git_object* head = nullptr;
        if (git_revparse_single(&head, repo, "HEAD") != 0) {
            git_error_clear();
            return Answer {};
        }
        libgit::Object owned(head);
        git_object* peeled = nullptr;
        if (git_object_peel(&peeled, head, GIT_OBJECT_COMMIT) != 0) {
            git_error_clear();
            return Answer(*git_object_id(head));
        }
        libgit::Object commit(peeled);
        return Answer(*git_object_id(peeled));
    }
    if (auto id = libgit::oid_from_hex(revision))
        return Answer(*id);
    std::string name(revision);
    git_reference* raw = nullptr;
    int rc = git_reference_dwim(&raw, repo, name.c_str());
    if (rc == GIT_ENOTFOUND || rc == GIT_EINVALIDSPEC || rc == GIT_EAMBIGUOUS) {
        git_error_clear();
        return Answer {};
    }
    if (rc != 0)
        return std::unexpected(libgit::error("find reference " + name + ": "));
    libgit::Reference ref(raw);
    git_object* peeled = nullptr;
    if (git_reference_peel(&peeled, ref.get(), GIT_OBJECT_ANY) != 0) {
        git_error_clear();
        return Answer {};
    }
    libgit::Object object(peeled);
    return Answer(*git_object_id(peeled));
}

foundation::Result<std::optional<std::string>> first_parent(git_repository* repo, std::string_view revision)
{
    using Answer = std::optional<std::string>;
    auto id = TRY(revision_id(repo, revision));
    if (!id)
        return Answer {};
    git_commit* raw = nullptr;
    if (git_commit_lookup(&raw, repo, &*id) != 0) {
        git_error_clear();
        return Answer {};
    }
    libgit::Commit commit(raw);
    if (git_commit_parentcount(commit.get()) == 0)
        return Answer {};
    return Answer(libgit::oid_hex(*git_commit_parent_id(commit.get(), 0)));
}

foundation::Result<std::optional<TreeEntry>> tree_entry(git_repository* repo, std::string_view revision, std::string_view path)
{
    using Answer = std::optional<TreeEntry>;
    auto id = TRY(revision_id(repo, revision));
    if (!id)
        return Answer {};
    git_object* raw = nullptr;
    if (git_object_lookup(&raw, repo, &*id, GIT_OBJECT_ANY) != 0) {
        git_error_clear();
        return Answer {};
    }
    libgit::Object object(raw);
    git_object* tree_raw = nullptr;
    if (git_object_peel(&tree_raw, raw, GIT_OBJECT_TREE) != 0) {
        git_error_clear();
        return Answer {};
    }
    libgit::Object tree(tree_raw);
    git_tree_entry* entry = nullptr;
    std::string wanted(path);
    int rc = git_tree_entry_bypath(&entry, reinterpret_cast<git_tree*>(tree_raw), wanted.c_str());
    if (rc == GIT_ENOTFOUND) {
        git_error_clear();
        return Answer {};
    }
    if (rc != 0)
        return std::unexpected(libgit::error("find path " + wanted + " in " + std::string(revision) + ": "));
    TreeEntry result { git_tree_entry_name(entry), static_cast<uint16_t>(git_tree_entry_filemode_raw(entry)), *git_tree_entry_id(entry) };
    git_tree_entry_free(entry);
    return Answer(std::move(result));
}

foundation::Result<std::optional<std::string>> blob_bytes(git_repository* repo, git_oid const& id)
{
    using Answer = std::optional<std::string>;
    git_odb* odb_raw = nullptr;
    if (git_repository_odb(&odb_raw, repo) != 0)
        return std::unexpected(libgit::error("find object " + libgit::oid_hex(id) + ": "));
    libgit::Odb odb(odb_raw);
    git_odb_object* object = nullptr;
    int rc = git_odb_read(&object, odb.get(), &id);
    if (rc == GIT_ENOTFOUND) {
        git_error_clear();
        return Answer {};
    }
    if (rc != 0)
        return std::unexpected(libgit::error("find object " + libgit::oid_hex(id) + ": "));
    libgit::OdbObject owned(object);
    if (git_odb_object_type(object) != GIT_OBJECT_BLOB)
        return Answer {};
    return Answer(std::string(static_cast<char const*>(git_odb_object_data(object)), git_odb_object_size(object)));
}

std::string abbreviated(git_repository* repo, git_oid const& id)
{
    git_object* object = nullptr;
    if (git_object_lookup(&object, repo, &id, GIT_OBJECT_ANY) == 0) {
        libgit::Object owned(object);
        libgit::Buf shortened;
        if (git_object_short_id(&shortened.buf, object) == 0)
            return std::string(shortened.view());
    }
    git_error_clear();
    return libgit::oid_hex(id);
}

foundation::Result<std::optional<TreeBlob>> revision_path_blob(git_repository* repo, std::string_view revision, std::string_view path)
{
    using Answer = std::optional<TreeBlob>;
    auto entry = TRY(tree_entry(repo, revision, path));
    if (!entry)
        return Answer {};
    auto bytes = TRY(blob_bytes(repo, entry->id));
    if (!bytes)
        return Answer {};
    return Answer(TreeBlob { std::move(*bytes), abbreviated(repo, entry->id), entry->mode });
}

}

namespace git_backend::repo::diff::synthetic {

std::string range(size_t lines)
{
    if (lines == 0)
        return "1,0";
    if (lines == 1)
        return "1";
    return "1," + std::to_string(lines);
}

std::string unified_text(std::string_view path_bytes, std::string_view text, bool deleted, uint32_t mode, std::string_view id)
{
    std::string path = foundation::process::output_text::bytes_to_text_lossy(path_bytes);
    size_t lines = 0;
    for (size_t pos = 0; pos < text.size();) {
        size_t end = text.find('\n', pos);
        ++lines;
        pos = end == std::string_view::npos ? text.size() : end + 1;
    }
    // git ends the ---/+++ names with a tab when they hold a blank; so do we,
    // so that a file's diff reads the same from either source.
    std::string tab = path.find(' ') != std::string::npos ? "\t" : "";
    std::string mode_text = mode == 0 ? "0" : (mode == 040000 ? "40000" : fmt::format("{:06o}", mode));
    std::string out;
    out.reserve(text.size() + text.size() / 32 + 4 * path.size() + 128);
    out += "diff --git a/" + path + " b/" + path + "\n";
    if (deleted) {
        out += "deleted file mode " + mode_text + "\n";
        out += "index " + std::string(id) + "..0000000\n";
        out += "--- a/" + path + tab + "\n+++ /dev/null\n";
        out += "@@ -" + range(lines) + " +0,0 @@\n";
    } else {
        out += "new file mode " + mode_text + "\n";
        out += "index 0000000.." + std::string(id) + "\n";
        out += "--- /dev/null\n+++ b/" + path + tab + "\n";
        out += "@@ -0,0 +" + range(lines) + " @@\n";
    }
    char marker = deleted ? '-' : '+';
    for (size_t pos = 0; pos < text.size();) {
        size_t end = text.find('\n', pos);
        size_t next = end == std::string_view::npos ? text.size() : end + 1;
        out += marker;
        out.append(text.substr(pos, next - pos));
        pos = next;
    }
    if (!text.empty() && text.back() != '\n')
        out += "\n\\ No newline at end of file\n";
    return out;
}

}
