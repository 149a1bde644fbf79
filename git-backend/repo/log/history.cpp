#include "git-backend/repo/log/history.h"

#include "foundation/util/file_io.h"
#include "git-backend/repo/head.h"
#include "git-backend/repo/log/reflog.h"

#include <algorithm>
#include <cerrno>
#include <set>

namespace git_backend::repo::log {

namespace {

constexpr size_t max_cached_pages = 32;

bool oid_less(git_oid const& a, git_oid const& b)
{
    return git_oid_cmp(&a, &b) < 0;
}

bool same_start(LogPageStart const& a, LogPageStart const& b)
{
    if (a.index() != b.index())
        return false;
    if (auto const* head = std::get_if<std::optional<git_oid>>(&a)) {
        auto const& other = std::get<std::optional<git_oid>>(b);
        if (head->has_value() != other.has_value())
            return false;
        return !head->has_value() || git_oid_equal(&**head, &*other);
    }
    return same_ids(std::get<TipList>(a), std::get<TipList>(b));
}

LogPageCacheKey make_key(HistoryMode mode, LogPageStart start, ShallowSet shallow, HistoryRequest const& request,
    std::optional<std::string> const& author)
{
    LogPageCacheKey key { mode, std::move(start), std::move(shallow), request.limit, {}, {}, author };
    if (request.cursor) {
        key.last_seen = request.cursor->last_seen;
        key.resume_from = request.cursor->resume_from;
    }
    return key;
}

bool is_cancelled(foundation::CancellationToken const* token)
{
    return token && token->is_cancelled();
}

}

bool LogPageCacheKey::operator==(LogPageCacheKey const& other) const
{
    return mode == other.mode && same_start(start, other.start) && same_ids(shallow, other.shallow) && limit == other.limit
        && last_seen == other.last_seen && resume_from == other.resume_from && author == other.author;
}

std::optional<std::string> normalise_author(std::optional<std::string> const& filter)
{
    if (!filter)
        return std::nullopt;
    std::string_view text = *filter;
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    if (text.empty())
        return std::nullopt;
    std::string folded(text);
    for (char& c : folded) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return folded;
}

foundation::Result<ShallowSet> shallow_snapshot(git_repository* repo)
{
    std::filesystem::path path = std::filesystem::path(git_repository_commondir(repo)) / "shallow";
    auto read = foundation::file_io::read_whole_file(path);
    if (!read) {
        if (read.error() == std::errc::no_such_file_or_directory || !std::filesystem::exists(path))
            return std::make_shared<std::vector<git_oid> const>();
        return std::unexpected(foundation::Error::backend("read shallow boundary " + path.string() + ": " + read.error().message()));
    }
    std::string content = std::move(*read);
    std::vector<git_oid> ids;
    size_t start = 0;
    while (start < content.size()) {
        size_t end = content.find('\n', start);
        if (end == std::string::npos)
            end = content.size();
        std::string_view line(content.data() + start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        auto id = libgit::oid_from_hex(line);
        if (!id)
            return std::unexpected(foundation::Error::backend("parse shallow boundary " + path.string()
                + ": invalid object id \"" + std::string(line) + "\""));
        ids.push_back(*id);
    }
    std::sort(ids.begin(), ids.end(), oid_less);
    ids.erase(std::unique(ids.begin(), ids.end(), [](auto const& a, auto const& b) { return git_oid_equal(&a, &b); }), ids.end());
    return std::make_shared<std::vector<git_oid> const>(std::move(ids));
}

std::optional<Page> cached_log_page(LogCaches& caches, LogPageCacheKey const& key)
{
    std::lock_guard lock(caches.pages_mutex);
    auto it = std::find_if(caches.pages.begin(), caches.pages.end(), [&](auto const& entry) { return entry.first == key; });
    if (it == caches.pages.end())
        return std::nullopt;
    caches.pages.splice(caches.pages.end(), caches.pages, it);
    Page copy = it->second;
    if (copy.next_cursor) {
        LogPageCacheKey next = key;
        next.last_seen = copy.next_cursor->last_seen;
        next.resume_from = copy.next_cursor->resume_from;
        auto following = std::find_if(caches.pages.begin(), caches.pages.end(), [&](auto const& entry) { return entry.first == next; });
        if (following != caches.pages.end())
            caches.pages.splice(caches.pages.end(), caches.pages, following);
    }
    return copy;
}

foundation::Result<Page> finish_log_page(LogCaches& caches, LogPageCacheKey key, Page page, foundation::CancellationToken const* cancel)
{
    {
        std::lock_guard lock(caches.pages_mutex);
        caches.pages.remove_if([&](auto const& entry) { return entry.first == key; });
        if (caches.pages.size() >= max_cached_pages)
            caches.pages.pop_front();
        caches.pages.emplace_back(std::move(key), page);
    }
    if (is_cancelled(cancel))
        return std::unexpected(foundation::Error::cancelled());
    return page;
}

foundation::Result<Page> history_page(SharedRepo const& shared, LogCaches& caches, HistoryRequest const& request)
{
    if (is_cancelled(request.cancel))
        return std::unexpected(foundation::Error::cancelled());
    if (request.limit == 0)
        return Page {};
    std::optional<std::string> author = normalise_author(request.author);
    if (request.mode == HistoryMode::AllBranches) {
        HistoryRequest normalised = request;
        normalised.author = author;
        return all_branches_page(shared, caches, normalised);
    }
    std::optional<git_oid> head;
    ShallowSet shallow;
    {
        RepoView view = TRY(shared.view());
        shallow = TRY(shallow_snapshot(view));
        head = TRY(history::head_id_or_none(view));
    }
    LogPageCacheKey key = make_key(request.mode, head, shallow, request, author);
    if (auto hit = cached_log_page(caches, key))
        return *hit;
    Page page;
    if (head) {
        auto tips = std::make_shared<std::vector<git_oid> const>(std::vector<git_oid> { *head });
        WalkPageRequest walk { request.mode, tips, shallow, request.limit,
            request.cursor ? &*request.cursor : nullptr, request.cancel, author, request.emitter };
        page = TRY(walk_page(shared.git_dir(), caches.walks, walk));
    }
    return finish_log_page(caches, std::move(key), std::move(page), request.cancel);
}

foundation::Result<Page> all_branches_page(SharedRepo const& shared, LogCaches& caches, HistoryRequest const& request)
{
    if (is_cancelled(request.cancel))
        return std::unexpected(foundation::Error::cancelled());
    if (request.limit == 0)
        return Page {};
    ShallowSet shallow;
    std::vector<git_oid> tips;
    TipList shared_tips;
    std::optional<RefsStamp> refs;
    {
        RepoView view = TRY(shared.view());
        shallow = TRY(shallow_snapshot(view));
        // Paging through the history asks again and again: unmoved references
        // give the tips gathered last time without reading every reference.
        refs = refs_stamp(view);
        if (refs) {
            std::lock_guard lock(caches.tips_mutex);
            if (caches.all_branches_refs == refs)
                shared_tips = caches.all_branches_tips;
        }
    }
    if (!shared_tips) {
        RepoView view = TRY(shared.view());
        std::set<std::string> seen;
        auto add = [&](git_oid const& id) {
            if (seen.insert(std::string(reinterpret_cast<char const*>(id.id), GIT_OID_RAWSZ)).second)
                tips.push_back(id);
        };
        if (auto head = TRY(history::head_id_or_none(view)))
            add(*head);
        git_reference_iterator* raw_iter = nullptr;
        if (git_reference_iterator_new(&raw_iter, view) != 0)
            return std::unexpected(libgit::error("references(all): "));
        libgit::ReferenceIterator iter(raw_iter);
        while (true) {
            if (is_cancelled(request.cancel))
                return std::unexpected(foundation::Error::cancelled());
            git_reference* raw_ref = nullptr;
            int rc = git_reference_next(&raw_ref, iter.get());
            if (rc == GIT_ITEROVER)
                break;
            if (rc != 0)
                return std::unexpected(libgit::error("ref iter: "));
            libgit::Reference ref(raw_ref);
            char const* name = git_reference_name(ref.get());
            git_object* peeled = nullptr;
            int peel = git_reference_peel(&peeled, ref.get(), GIT_OBJECT_COMMIT);
            if (peel == GIT_EPEEL || peel == GIT_EINVALIDSPEC || peel == GIT_ENOTFOUND)
                continue;
            if (peel != 0)
                return std::unexpected(libgit::error(std::string("peel commit ref ") + name + ": "));
            libgit::Object commit(peeled);
            add(*git_object_id(commit.get()));
        }
        // Stashes are tips too, so their commits show in the graph.
        if (auto stashes = reflog::stash_reflog_lines(view, true)) {
            for (auto const& line : *stashes) {
                if (!git_oid_is_zero(&line.new_id))
                    add(line.new_id);
            }
        }
        std::sort(tips.begin(), tips.end(), oid_less);
        std::lock_guard lock(caches.tips_mutex);
        auto fresh = std::make_shared<std::vector<git_oid> const>(std::move(tips));
        if (caches.all_branches_tips && same_ids(caches.all_branches_tips, fresh)) {
            shared_tips = caches.all_branches_tips;
        } else {
            caches.all_branches_tips = fresh;
            shared_tips = fresh;
        }
        caches.all_branches_refs = refs;
    }
    LogPageCacheKey key = make_key(HistoryMode::AllBranches, shared_tips, shallow, request, request.author);
    if (auto hit = cached_log_page(caches, key))
        return *hit;
    WalkPageRequest walk { HistoryMode::AllBranches, shared_tips, shallow, request.limit,
        request.cursor ? &*request.cursor : nullptr, request.cancel, request.author, request.emitter };
    Page page = TRY(walk_page(shared.git_dir(), caches.walks, walk));
    return finish_log_page(caches, std::move(key), std::move(page), request.cancel);
}

}
