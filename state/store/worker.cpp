#include "state/store/app_store.h"

#include "foundation/util/text_utils.h"
#include "state/store/reducer/apply.h"
#include "state/store/repo_load_trace.h"
#include "state/store/repo_monitor/monitor.h"

#include <fmt/format.h>

#include <deque>
#include <thread>

namespace state::store {

namespace worker {

bool is_priority(MsgKind kind)
{
    switch (kind) {
    case MsgKind::OpenRepo:
    case MsgKind::OpenRepoFromExternalDrop:
    case MsgKind::CloseRepo:
    case MsgKind::CloseRepos:
    case MsgKind::CancelGitOperation:
    case MsgKind::SetActiveRepo:
    case MsgKind::ReorderRepoTabs:
        return true;
    default:
        return false;
    }
}

namespace {

bool overtakes_results(StoreWorkerCommand const& command)
{
    return command.is_stop() || is_priority(command.message->kind());
}

/// Everything the worker thread owns alone.
struct WorkerOwned {
    std::deque<StoreWorkerCommand> queue;
    RepoHandles repo_handles;
    LoadTokens load_tokens;
    repo_monitor::RepoMonitorManager monitors;
    repo_monitor::ActiveRepoCell active_repo_cell = std::make_shared<std::atomic<uint64_t>>(0);
    uint64_t next_repo_id = 1;

    void cancel_loads_for(std::optional<RepoId> repo_id)
    {
        if (repo_id) {
            auto it = load_tokens.find(*repo_id);
            if (it == load_tokens.end())
                return;
            effects::RepoTaskToken token = std::move(it->second);
            load_tokens.erase(it);
            repo_load_trace::record("cancelling_repo_load_token repo_id={} load_epoch={}", repo_id->debug_text(), token.load_epoch);
            token.cancel();
            return;
        }
        for (auto const& [id, token] : load_tokens)
            token.cancel();
        load_tokens.clear();
    }
};

// The file monitor's reports arrive as the store's own messages of the same names.
repo_monitor::MonitorReportSink monitor_reports_to(StoreWorkerSender sender)
{
    return [sender = std::move(sender)](repo_monitor::MonitorReport report, std::string_view label) {
        if (auto* changed = std::get_if<repo_monitor::RepoExternallyChanged>(&report)) {
            sender.send(Msg(message::RepoExternallyChanged { changed->repo_id, changed->change }), SendFailureKind::RepoMonitorMessage, label,
                DropWhenClosed::Yes);
            return;
        }
        auto& degraded = std::get<repo_monitor::RepoWatchDegraded>(report);
        sender.send(Msg(message::RepoWatchDegraded { degraded.repo_id, std::move(degraded.reason) }), SendFailureKind::RepoMonitorMessage,
            label, DropWhenClosed::Yes);
    };
}

class Worker {
public:
    Worker(std::shared_ptr<GitBackend> backend, StateLock state, StoreWorkerSender sender, StoreEventSender events,
        Receiver<StoreWorkerCommand> commands, SharedCredentials credentials, StoreServices services)
        : m_backend(std::move(backend))
        , m_state(std::move(state))
        , m_sender(std::move(sender))
        , m_events(std::move(events))
        , m_commands(std::move(commands))
        , m_services(std::move(services))
        , m_pools { TaskExecutor::for_pool(PoolKind::Primary, credentials), TaskExecutor::for_pool(PoolKind::RepoLoad, credentials),
            TaskExecutor::for_pool(PoolKind::Metadata, credentials), TaskExecutor::for_pool(PoolKind::SessionPersist, credentials) }
    {
    }

    void run()
    {
        for (;;) {
            std::optional<StoreWorkerCommand> command = take_command();
            if (!command || command->is_stop())
                break;
            handle_message(std::move(*command->message));
        }
        shutdown();
    }

private:
    // The next command to handle; none when the worker must shut down.
    std::optional<StoreWorkerCommand> take_command()
    {
        auto& queue = m_owned.queue;
        std::optional<StoreWorkerCommand> taken;
        if (!queue.empty()) {
            auto first_other = std::find_if(queue.begin(), queue.end(), [](auto const& c) { return !c.is_result(); });
            if (first_other != queue.end() && overtakes_results(*first_other)) {
                taken = std::move(*first_other);
                queue.erase(first_other);
            } else {
                taken = std::move(queue.front());
                queue.pop_front();
            }
        } else {
            taken = m_commands.recv();
            if (!taken)
                return std::nullopt; // every sender is gone: shut down as on a stop
        }
        if (!taken->is_result())
            return taken;

        // A result waits briefly so that a stop or a priority message that has just arrived overtakes it.
        auto first_other = std::find_if(queue.begin(), queue.end(), [](auto const& c) { return !c.is_result(); });
        if (first_other != queue.end() && !overtakes_results(*first_other))
            return taken;
        for (;;) {
            std::optional<StoreWorkerCommand> arrived;
            if (m_commands.try_recv(arrived) != RecvStatus::Received)
                return taken;
            if (arrived->is_stop()) {
                queue.push_front(std::move(*taken));
                return arrived;
            }
            if (arrived->is_result()) {
                queue.push_back(std::move(*arrived));
                continue;
            }
            if (overtakes_results(*arrived)) {
                queue.push_front(std::move(*taken));
                return arrived;
            }
            queue.push_back(std::move(*arrived));
            return taken;
        }
    }

    void handle_message(Msg message)
    {
        if (!m_sender.accepting())
            return; // the store is closing: nothing is applied, published or scheduled
        if (repo_load_trace::enabled())
            trace_received(message);
        cancel_before_applying(message);
        EffectList effects = reducer::apply_message(*m_state, m_owned.repo_handles, m_owned.next_repo_id, m_services, std::move(message));
        handle_effects(std::move(effects));
    }

    void trace_received(Msg const& message)
    {
        std::optional<RepoId> repo = trace_repo(message);
        std::string change = "-";
        if (auto const* changed = message.get_if<message::RepoExternallyChanged>())
            change = fmt::format("worktree={},index={},git_state={}", changed->change.worktree, changed->change.index, changed->change.git_state);
        std::optional<RepoId> active = m_state->snapshot()->active_repo;
        repo_load_trace::record("worker received msg={} repo_id={} change={} active_repo={} queued_tokens={}", msg_trace_name(message),
            to_debug_string(repo), change, to_debug_string(active), m_owned.load_tokens.size());
    }

    void cancel_before_applying(Msg const& message)
    {
        switch (message.kind()) {
        case MsgKind::RestoreSession:
            repo_load_trace::record("restore_session cancelling_all_repo_load_tokens count={}", m_owned.load_tokens.size());
            m_owned.monitors.stop_all();
            m_owned.cancel_loads_for(std::nullopt);
            break;
        case MsgKind::CloseRepo: {
            RepoId repo_id = message.get_if<message::CloseRepo>()->repo_id;
            m_owned.monitors.stop(repo_id);
            m_owned.cancel_loads_for(repo_id);
            break;
        }
        case MsgKind::CloseRepos:
            for (RepoId repo_id : message.get_if<message::CloseRepos>()->repo_ids) {
                m_owned.monitors.stop(repo_id);
                m_owned.cancel_loads_for(repo_id);
            }
            break;
        case MsgKind::RepoActivated: {
            RepoId repo_id = message.get_if<message::RepoActivated>()->repo_id;
            repo_load_trace::record("repo_activated_full_refresh repo_id={} monitor_running={}", repo_id.debug_text(),
                m_owned.monitors.is_running(repo_id));
            break;
        }
        case MsgKind::Internal: {
            auto const* wrapper = message.internal()->get_if<internal::RepoLoadFinished>();
            if (!wrapper || wrapper->message->kind() != InternalMsgKind::RepoOpenedErr)
                break;
            auto it = m_owned.load_tokens.find(wrapper->repo_id);
            if (it != m_owned.load_tokens.end() && it->second.load_epoch == wrapper->load_epoch) {
                repo_load_trace::record("repo_opened_err removing_repo_load_token repo_id={} load_epoch={}", wrapper->repo_id.debug_text(),
                    wrapper->load_epoch);
                m_owned.load_tokens.erase(it);
            }
            break;
        }
        default:
            break;
        }
    }

    void handle_effects(EffectList effects)
    {
        std::optional<RepoId> active;
        std::optional<std::filesystem::path> active_path;
        {
            AppStateHandle state = m_state->snapshot();
            active = state->active_repo;
            if (RepoState const* repo = state->active())
                active_path = repo->path;
        }
        m_owned.active_repo_cell->store(active ? active->value : 0, std::memory_order_release);
        send_diagnostics::try_send_state_changed_or_log(m_events, m_sender.store_id(), m_sender.accepting());
        watch_only(active, active_path);
        for (auto& effect : effects) {
            trace_scheduling(effect, active);
            ScheduleContext context { m_pools, m_state, m_backend, m_owned.repo_handles, m_owned.load_tokens };
            if (m_services.schedule_effect)
                m_services.schedule_effect(context, m_sender, std::move(effect));
            else
                write_stderr_line(fmt::format("state: no effect scheduler installed; {} dropped", effect_kind_name(effect.kind())));
        }
    }

    // Only the active repository is watched, and only once its repository object is open.
    void watch_only(std::optional<RepoId> active, std::optional<std::filesystem::path> const& active_path)
    {
        bool open = active && active_path && m_owned.repo_handles.contains(*active);
        m_owned.monitors.watch_only(active, open ? active_path : std::nullopt, m_monitor_sink, m_owned.active_repo_cell);
    }

    void trace_scheduling(Effect const& effect, std::optional<RepoId> active)
    {
        if (!repo_load_trace::enabled())
            return;
        std::optional<RepoId> repo = trace_repo(effect);
        std::optional<uint64_t> epoch;
        std::string workdir = "<unknown>";
        if (repo) {
            AppStateHandle state = m_state->snapshot();
            if (RepoState const* found = state->repo(*repo)) {
                epoch = found->load_epoch;
                std::string const& bytes = found->path.native();
                workdir = foundation::text_utils::is_utf8(bytes) ? bytes : std::string("<non-utf8>");
            }
        }
        repo_load_trace::record("scheduling_effect effect={} repo_id={} load_epoch={} active_repo={} workdir={}",
            effect_kind_name(effect.kind()), to_debug_string(repo), epoch ? fmt::format("Some({})", *epoch) : std::string("None"),
            to_debug_string(active), workdir);
    }

    void shutdown()
    {
        m_owned.cancel_loads_for(std::nullopt);
        m_owned.monitors.stop_all();
        m_owned.queue.clear();
        m_owned.repo_handles.clear();
        // Pools close in the order session-persist, metadata, repo-load, primary; queued jobs still run.
        m_pools.session_persist.release();
        m_pools.metadata.release();
        m_pools.repo_load.release();
        m_pools.primary.release();
        m_commands.reset();
        m_events.reset();
    }

    std::shared_ptr<GitBackend> m_backend;
    StateLock m_state;
    StoreWorkerSender m_sender;
    StoreEventSender m_events;
    Receiver<StoreWorkerCommand> m_commands;
    StoreServices m_services;
    Pools m_pools;
    repo_monitor::MonitorReportSink m_monitor_sink = monitor_reports_to(m_sender);
    WorkerOwned m_owned;
};

}

void run(std::shared_ptr<GitBackend> backend, StateLock state, StoreWorkerSender sender, StoreEventSender events,
    Receiver<StoreWorkerCommand> commands, SharedCredentials credentials, StoreServices services)
{
    Worker worker(std::move(backend), std::move(state), std::move(sender), std::move(events), std::move(commands),
        std::move(credentials), std::move(services));
    worker.run();
}

}

StorePublicLifetime::~StorePublicLifetime()
{
    // Only the first close stops the worker; a failed send means it has ended already.
    if (m_sender.accepting_flag()->exchange(false, std::memory_order_acq_rel))
        (void)m_sender.send_stop();
}

AppStore::AppStore(StoreWorkerSender sender, StateLock state, std::shared_ptr<GitBackend> backend, SharedCredentials credentials,
    std::shared_ptr<StorePublicLifetime> lifetime, std::shared_ptr<StoreEventReceiver> events)
    : m_sender(std::move(sender))
    , m_state(std::move(state))
    , m_backend(std::move(backend))
    , m_credentials(std::move(credentials))
    , m_lifetime(std::move(lifetime))
    , m_events(std::move(events))
{
}

AppStore AppStore::create(std::shared_ptr<GitBackend> backend, AppState initial, StoreServices services)
{
    auto state = std::make_shared<StateCell>(std::move(initial));
    auto [command_sender, command_receiver] = make_channel<StoreWorkerCommand>();
    auto accepting = std::make_shared<std::atomic<bool>>(true);
    StoreWorkerSender sender(std::move(command_sender), accepting, StoreInstanceId::next());
    auto [event_sender, event_receiver] = make_channel<StoreEvent>(1);
    auto credentials = std::make_shared<CredentialsCell>();

    // Detached: nobody joins the worker; a stop ends it. Failing to start it is fatal.
    std::thread worker_thread(worker::run, backend, state, sender, std::move(event_sender), std::move(command_receiver), credentials,
        std::move(services));
    set_kernel_thread_name(worker_thread, "quillmere-store-worker");
    worker_thread.detach();

    auto lifetime = std::make_shared<StorePublicLifetime>(sender);
    return AppStore(std::move(sender), std::move(state), std::move(backend), std::move(credentials), std::move(lifetime),
        std::make_shared<StoreEventReceiver>(std::move(event_receiver)));
}

void AppStore::dispatch(Msg message) const
{
    m_sender.send(std::move(message), SendFailureKind::StoreDispatch, "AppStore::dispatch", DropWhenClosed::No);
}

AppStateHandle AppStore::snapshot() const
{
    return m_state->snapshot();
}

std::vector<GitIntegrationCredential> AppStore::git_integration_credentials() const
{
    std::lock_guard guard(m_credentials->mutex);
    return m_credentials->credentials;
}

void AppStore::set_git_integration_credentials(std::vector<GitIntegrationCredential> credentials) const
{
    std::vector<GitIntegrationCredential> old;
    {
        std::lock_guard guard(m_credentials->mutex);
        old = std::exchange(m_credentials->credentials, std::move(credentials));
    }
}

}
