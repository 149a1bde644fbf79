#include "state/store/repo_monitor/monitor_thread.h"

#include "foundation/util/debug_text.h"
#include "foundation/util/path_utils.h"
#include "state/store/repo_load_trace.h"
#include "state/store/repo_monitor/classify.h"
#include "state/store/repo_monitor/ignore.h"
#include "state/store/repo_monitor/watch.h"
#include "state/store/send_diagnostics.h"

#include <optional>
#include <string>

namespace state::store::repo_monitor {

namespace fs = std::filesystem;

namespace {

class MonitorThread {
public:
    MonitorThread(RepoId repo_id, fs::path workdir, MonitorReportSink sink, Receiver<MonitorMsg> receiver,
        Sender<MonitorMsg> queue, ActiveRepoCell active_repo, RunningFlag running)
        : m_repo_id(repo_id)
        , m_workdir(std::move(workdir))
        , m_sink(std::move(sink))
        , m_receiver(std::move(receiver))
        , m_queue(std::move(queue))
        , m_active_repo(std::move(active_repo))
        , m_running(std::move(running))
    {
    }

    void run()
    {
        m_workdir = foundation::path_utils::canonicalize_or_original(m_workdir);
        if (!is_running()) {
            repo_load_trace::record("repo_monitor_exit_before_start repo_id={}", m_repo_id.debug_text());
            return;
        }
        m_git_dir = locate_git_dir(m_workdir);
        m_rules.emplace(GitignoreRules::load(m_workdir));
        if (!rebuild()) {
            // The queue closes before the flag drops, so whoever sees the flag
            // down also finds the queue closed.
            m_receiver.reset();
            m_running->store(false, std::memory_order_release);
            return;
        }
        loop();
        m_running->store(false, std::memory_order_release);
        // The watcher goes first so that its callback stops before the queue does; a pending change is dropped.
        m_watcher.reset();
        m_receiver.reset();
    }

private:
    bool is_running() const { return m_running->load(std::memory_order_acquire); }

    fs_watch::InotifyWatcher::Callback make_callback() const
    {
        // Runs on the watcher's thread; it only queues and never waits for the monitor.
        return [queue = m_queue, running = m_running, repo_id = m_repo_id](fs_watch::WatchResult result) {
            if (!running->load(std::memory_order_acquire)) {
                repo_load_trace::record("repo_monitor_drop_event_after_stop repo_id={}", repo_id.debug_text());
                return;
            }
            if (queue.try_send(MonitorMsg(std::move(result))) != SendStatus::Sent)
                send_diagnostics::record(SendFailureKind::RepoMonitorMessage, "repo monitor watcher callback");
        };
    }

    // Builds a new watcher; on failure (already reported) the old one stays.
    bool rebuild()
    {
        std::optional<fs::path> lfs_dir;
        auto built = build_workdir_watcher(m_repo_id, m_workdir, m_git_dir, *m_rules, m_watched, make_callback(), &lfs_dir);
        if (!built)
            return false;
        m_watcher = std::move(built); // the old watcher is dropped only now
        m_lfs_dir = std::move(lfs_dir);
        report_degradation();
        return true;
    }

    void report_degradation()
    {
        std::optional<RepoWatchDegradedReason> reason;
        if (m_watcher->mode == WatchMode::TooManyFolders)
            reason = RepoWatchDegradedReason { repo_watch_degraded_reason::TooManyFolders { m_watcher->count } };
        else if (m_watcher->count > 0)
            reason = RepoWatchDegradedReason { repo_watch_degraded_reason::WatchLimitReached { m_watcher->count } };
        if (!reason) {
            m_degraded_reported = false; // a later degradation is reported again
            return;
        }
        if (m_degraded_reported)
            return;
        m_degraded_reported = true;
        m_sink(RepoWatchDegraded { m_repo_id, *reason }, watch_degraded_label);
    }

    std::optional<Clock::time_point> deadline() const
    {
        if (!m_pending || !m_first_event_at || !m_last_event_at)
            return std::nullopt;
        return std::min(*m_last_event_at + quiet_period, *m_first_event_at + longest_delay);
    }

    void note_change(RepoExternalChange change, Clock::time_point now)
    {
        m_last_event_at = now;
        m_pending = m_pending ? m_pending->merged(change) : change;
        if (!m_first_event_at)
            m_first_event_at = now;
        if (now - *m_first_event_at >= longest_delay)
            flush("flush");
    }

    void flush(std::string_view source)
    {
        uint64_t active = m_active_repo->load(std::memory_order_acquire);
        if (m_pending && active == m_repo_id.value) {
            repo_load_trace::record("repo_monitor_flush source={} repo_id={} change_worktree={} change_index={} "
                                    "change_git_state={} active_repo={}",
                source, m_repo_id.debug_text(), m_pending->worktree, m_pending->index, m_pending->git_state, active);
            m_sink(RepoExternallyChanged { m_repo_id, *m_pending }, flush_label);
        } else {
            repo_load_trace::record("repo_monitor_flush_gated_out source={} repo_id={} active={} change={}", source,
                m_repo_id.debug_text(), active, to_debug_string(m_pending));
        }
        m_pending.reset();
        m_first_event_at.reset();
        m_last_event_at.reset();
    }

    void handle_event(fs_watch::FileEvent const& event)
    {
        if (m_watcher->mode == WatchMode::PerFolder)
            update_watched_folders(event, *m_watcher->watcher, m_watched, m_workdir, m_git_dir, *m_rules);
        if (m_git_dir)
            update_git_dir_watches(event, *m_watcher->watcher, *m_git_dir, m_lfs_dir);
        Classification classified = classify_event(event, m_workdir, m_git_dir, *m_rules);
        if (repo_load_trace::enabled()) {
            std::optional<fs::path> first;
            if (!event.paths.empty())
                first = event.paths.front();
            repo_load_trace::record("monitor_event repo_id={} kind={} paths={} first={} change={}", m_repo_id.debug_text(),
                fs_watch::event_kind_text(event.kind), event.paths.size(), foundation::debug::text(first),
                to_debug_string(classified.change));
        }
        if (classified.change)
            note_change(*classified.change, Clock::now());
        if (classified.rules_reloaded)
            rebuild();
    }

    void periodic_rescan(Clock::time_point now)
    {
        if (m_watcher->mode == WatchMode::PerFolder) {
            m_last_rescan_at.reset();
            return;
        }
        if (m_last_rescan_at && (now < *m_last_rescan_at || now - *m_last_rescan_at < rescan_period))
            return;
        m_last_rescan_at = now;
        m_rules.emplace(GitignoreRules::load(m_workdir));
        auto folders = collect_watchable_dirs_capped(m_workdir, m_workdir, m_git_dir, *m_rules, watch_budget);
        if (folders.size() <= watch_budget + 1)
            rebuild();
    }

    void loop()
    {
        for (;;) {
            auto now = Clock::now();
            Clock::duration wait = idle_wait;
            if (auto due = deadline())
                wait = *due > now ? *due - now : Clock::duration::zero();

            std::optional<MonitorMsg> message;
            RecvStatus status = m_receiver.recv_timeout(wait, message);
            if (status == RecvStatus::Received) {
                if (std::holds_alternative<MonitorStop>(*message))
                    return;
                if (!is_running()) {
                    repo_load_trace::record("repo_monitor_drop_queued_event_after_stop repo_id={}", m_repo_id.debug_text());
                    return;
                }
                auto const& result = std::get<fs_watch::WatchResult>(*message);
                if (std::holds_alternative<fs_watch::WatchError>(result))
                    note_change(RepoExternalChange::everything(), Clock::now()); // anything may have changed
                else
                    handle_event(std::get<fs_watch::FileEvent>(result));
                continue;
            }
            if (status == RecvStatus::Disconnected || !is_running())
                return;
            now = Clock::now();
            auto due = deadline();
            if (m_pending && (!due || *due <= now))
                flush("flush_if_active");
            periodic_rescan(now);
        }
    }

    RepoId m_repo_id;
    fs::path m_workdir;
    MonitorReportSink m_sink;
    Receiver<MonitorMsg> m_receiver;
    Sender<MonitorMsg> m_queue; // cloned into each watcher's callback
    ActiveRepoCell m_active_repo;
    RunningFlag m_running;

    std::optional<fs::path> m_git_dir;
    std::optional<fs::path> m_lfs_dir;
    std::optional<GitignoreRules> m_rules;
    WatchedSet m_watched;
    std::optional<BuiltWatcher> m_watcher;
    std::optional<RepoExternalChange> m_pending;
    std::optional<Clock::time_point> m_first_event_at;
    std::optional<Clock::time_point> m_last_event_at;
    bool m_degraded_reported = false;
    std::optional<Clock::time_point> m_last_rescan_at;
};

}

void repo_monitor_thread(RepoId repo_id, fs::path workdir, MonitorReportSink sink, Receiver<MonitorMsg> receiver,
    Sender<MonitorMsg> queue, ActiveRepoCell active_repo, RunningFlag running)
{
    MonitorThread(repo_id, std::move(workdir), std::move(sink), std::move(receiver), std::move(queue),
        std::move(active_repo), std::move(running))
        .run();
}

}
