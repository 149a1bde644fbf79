#pragma once

// Forward declarations of the domain and operation records, for headers that
// only name them (the repository interface above all).

#include <cstdint>

namespace foundation {

class CommitId;
class SharedString;
struct Commit;
struct LogCursor;
struct LogPage;
enum class HistoryMode : uint8_t;
struct RecentCommitMessage;
struct CommitFileChange;
struct CommitDetails;
struct ReflogEntry;
struct StashEntry;
struct RangeCommit;
struct ChangeRequestPreview;

struct Upstream;
struct UpstreamDivergence;
struct Branch;
struct RemoteBranch;
struct Tag;
struct RemoteTag;
struct Remote;
struct RefMetadata;
struct RepoSpec;

enum class FileStatusKind : uint8_t;
enum class FileConflictKind : uint8_t;
struct FileStatus;
struct RepoStatus;
struct FileEntry;
struct FileSource;
struct Worktree;
struct WorktreeDirtySummary;
struct SubmoduleStatus;
struct Submodule;
struct SubmoduleDiffSummary;

enum class DiffArea : uint8_t;
struct DiffTarget;
struct DiffLine;
struct Diff;
struct DiffNumstat;
struct FileDiffText;
struct FileDiffImage;
enum class DiffPreviewTextSide : uint8_t;
struct BlameSource;

struct BlameLine;
struct LogChunk;
enum class ResetMode : uint8_t;
struct SubmoduleTrustTarget;
struct SubmoduleTrustDecision;
enum class RemoteUrlKind : uint8_t;

struct ForcePushLease;
struct SafePushAfterCommitTarget;
struct SafePushAfterCommitContext;
struct SafePushAfterCommitDecision;
struct CommitOperationOutcome;
struct GitIdentityOverride;
enum class PullMode : uint8_t;

enum class InteractiveRebaseAction : uint8_t;
struct InteractiveRebaseEntry;
enum class SequencerState : uint8_t;

struct CommandOutput;
enum class ConflictSide : uint8_t;
struct ConflictFileStages;
struct MergetoolResult;

}
