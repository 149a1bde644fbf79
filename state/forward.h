#pragma once

// Forward declarations of the state library's types, for headers that only
// name them: in declarations, behind references and pointers, in shared
// handles. A header that needs a type's size or members includes its own
// header instead.

#include <cstddef>
#include <cstdint>
#include <memory>

namespace state {

// The model.
struct RepoId;
template<typename T>
class Loadable;
struct RepoState;
struct AppState;
class PublishedState;
/// The published model as readers hold it.
using AppStateHandle = std::shared_ptr<AppState const>;

// Messages, results, effects and command kinds.
struct Msg;
enum class MsgKind : uint8_t;
struct InternalMsg;
enum class InternalMsgKind : uint8_t;
struct Effect;
enum class EffectKind : uint8_t;
struct RepoCommandKind;
enum class RepoCommandKindTag : uint8_t;
enum class RepoActionKind : uint8_t;
template<typename T, size_t InlineCapacity>
class SmallVector;
/// The effects of one reduction in scheduling order; the first 32 need no allocation.
using EffectList = SmallVector<Effect, 32>;
class RepoPath;
class RepoPathList;
struct RepoExternalChange;
struct StoreEvent;

namespace store {

struct StateCell;
using StateLock = std::shared_ptr<StateCell>;
struct Pools;
struct ScheduleContext;
struct StoreServices;
struct StoreInstanceId;
struct StoreWorkerCommand;
class StoreWorkerSender;
struct CredentialsCell;
using SharedCredentials = std::shared_ptr<CredentialsCell>;
class AppStore;

}

}
