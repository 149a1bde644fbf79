// Taking in a loaded conflicted file: its session (sent by the load, or
// built here from the file and the status), the decisions carried over from
// the session it replaces, and the safe automatic pass on a first open.

#include "state/reducer/conflict_carry.h"
#include "state/reducer/conflict_telemetry.h"
#include "state/reducer/handlers.h"
#include "state/reducer/steps.h"

namespace state::reducer::conflict {

namespace {

namespace cs = foundation::conflict_session;
using foundation::FileConflictKind;
using foundation::FileStatusKind;

cs::ConflictPayload stage_payload(std::optional<foundation::SharedString> const& text, std::optional<foundation::SharedBytes> const& bytes)
{
    if (text)
        return cs::TextPayload { *text };
    if (bytes)
        return cs::BinaryPayload { *bytes };
    return cs::AbsentPayload {};
}

// The conflict kind the status reports for a path; none when it is not listed as conflicted.
std::optional<FileConflictKind> status_conflict_kind(RepoState const& repo, std::filesystem::path const& path)
{
    std::vector<FileStatus> const* entries = nullptr;
    if (auto const* lane = repo.worktree_status.value())
        entries = lane->get();
    else if (auto const* status = repo.status.value())
        entries = &(*status)->unstaged;
    if (!entries)
        return std::nullopt;
    for (FileStatus const& entry : *entries) {
        if (entry.kind == FileStatusKind::Conflicted && same_path(entry.path, path))
            return entry.conflict;
    }
    return std::nullopt;
}

bool is_one_sided(FileConflictKind kind)
{
    switch (kind) {
    case FileConflictKind::BothDeleted:
    case FileConflictKind::AddedByUs:
    case FileConflictKind::DeletedByThem:
    case FileConflictKind::AddedByThem:
    case FileConflictKind::DeletedByUs:
        return true;
    case FileConflictKind::BothAdded:
    case FileConflictKind::BothModified:
        return false;
    }
    return false;
}

std::optional<ConflictSession> session_from_file(ConflictFile const& file, FileConflictKind kind)
{
    std::filesystem::path path = file.path.path();
    cs::ConflictPayload base = stage_payload(file.base, file.base_bytes);
    cs::ConflictPayload ours = stage_payload(file.ours, file.ours_bytes);
    cs::ConflictPayload theirs = stage_payload(file.theirs, file.theirs_bytes);
    bool any_binary = cs::is_binary(base) || cs::is_binary(ours) || cs::is_binary(theirs);
    if (any_binary || is_one_sided(kind)) {
        if (file.current)
            return ConflictSession::from_merged_shared_text(std::move(path), kind, std::move(base), std::move(ours), std::move(theirs), *file.current);
        std::optional<cs::ConflictPayload> current;
        if (file.current_bytes)
            current = cs::BinaryPayload { *file.current_bytes };
        return ConflictSession::with_payloads(std::move(path), kind, std::move(base), std::move(ours), std::move(theirs), std::move(current));
    }
    if (cs::is_absent(base) && cs::is_absent(ours) && cs::is_absent(theirs)) {
        if (!file.current)
            return std::nullopt;
        return ConflictSession::from_merged_shared_text(std::move(path), kind, std::move(base), std::move(ours), std::move(theirs), *file.current);
    }
    std::optional<cs::ConflictPayload> current;
    if (file.current)
        current = cs::TextPayload { *file.current };
    else if (file.current_bytes)
        current = cs::BinaryPayload { *file.current_bytes };
    return ConflictSession::from_stage_inputs_with_current(std::move(path), kind, std::move(base), std::move(ours), std::move(theirs),
        std::move(current));
}

// The safe passes on a file opened for the first time, reported in the command log when they resolved anything.
void autosolve_on_first_open(RepoState& repo, ConflictSession& session, std::filesystem::path const& path)
{
    if (session.strategy != cs::ConflictResolverStrategy::FullTextResolver || is_marker_only(session))
        return;
    uint64_t unresolved_before = session.unsolved_count();
    if (unresolved_before == 0)
        return;
    uint64_t total_before = session.regions.size();
    ConflictAutosolveStats stats;
    stats.pass1 = session.auto_resolve_safe_with_options(false);
    stats.pass2_split = session.auto_resolve_pass2();
    stats.pass1_after_split = stats.pass2_split > 0 ? session.auto_resolve_safe_with_options(false) : 0;
    if (stats.pass1 + stats.pass2_split + stats.pass1_after_split == 0)
        return;
    session.sync_merge_plan_from_regions();
    std::string summary = command_log::conflict_autosolve_telemetry_summary(ConflictAutosolveMode::Safe, path, total_before,
        session.regions.size(), unresolved_before, session.unsolved_count(), stats);
    command_log::push_action_log(repo, true, "telemetry.conflict_autosolve.on_open " + path.string(), std::move(summary), std::nullopt);
}

}

void conflict_file_loaded(EffectList&, OpenRepos& repos, RepoId repo_id, Path path, foundation::Result<std::optional<ConflictFile>> result,
    std::optional<ConflictSession> conflict_session)
{
    RepoState* repo = find_repo(repos, repo_id);
    // A late answer for a file the resolver no longer targets must not touch the new target's state.
    if (!repo || !repo->conflict.target || !same_path(*repo->conflict.target, path))
        return;
    ConflictState& state = repo->conflict;
    std::optional<ConflictSession> carried = std::move(state.carried_session);
    state.carried_session.reset();
    ConflictSession const* reference = state.session ? &*state.session : carried ? &*carried : nullptr;
    bool had_real_session = reference && !is_marker_only(*reference);

    std::optional<ConflictSession> session = std::move(conflict_session);
    if (!session && result && *result) {
        if (auto kind = status_conflict_kind(*repo, (*result)->path.path()))
            session = session_from_file(**result, *kind);
    }
    if (session && reference && same_path(reference->path, session->path))
        carry_decisions(*reference, *session);

    if (result) {
        std::optional<Shared<ConflictFile>> file;
        if (*result)
            file = make_shared_value(std::move(**result));
        state.file = Loadable<std::optional<Shared<ConflictFile>>>::ready(std::move(file));
    } else {
        std::string text = result.error().display_text();
        push_diagnostic(*repo, text);
        state.file = Loadable<std::optional<Shared<ConflictFile>>>::failed(std::move(text));
    }
    ++repo->conflict_rev;

    state.session = std::move(session);
    ++repo->conflict_rev;
    // A failed reload keeps the carried decisions for the next one.
    if (!state.session && carried)
        state.carried_session = std::move(carried);

    if (!had_real_session && state.session)
        autosolve_on_first_open(*repo, *state.session, path);
}

}
