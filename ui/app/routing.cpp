#include "ui/app/routing.h"

#include "state/model/app.h"
#include "state/msg/message.h"
#include "state/profile/profile.h"
#include "state/profile/profile_selection.h"
#include "toolkit/window/window.h"
#include "ui/app/open_window.h"
#include "ui/app/repositories_within.h"
#include "ui/view/quillmere_view.h"

namespace ui::app {

using namespace toolkit;
namespace fs = std::filesystem;

namespace {

std::vector<std::string> components(fs::path const& path)
{
    std::vector<std::string> parts;
    for (auto const& part : path)
        if (!part.empty() && part != ".")
            parts.push_back(part.string());
    return parts;
}

fs::path absolute_of(fs::path const& path)
{
    if (!path.empty() && path.native().starts_with('/'))
        return path;
    std::error_code ec;
    auto cwd = fs::current_path(ec);
    return (ec ? fs::path(".") : cwd) / path;
}

fs::path canonical_or_original(fs::path const& path)
{
    std::error_code ec;
    auto resolved = fs::canonical(path, ec);
    return ec ? path : resolved;
}

bool is_active(App& app, QuillmereWindowEntry const& entry) { return app.active_window() == entry.window.id; }

}

bool same_repo_path(fs::path const& a, fs::path const& b) { return components(a) == components(b); }

std::optional<QuillmereWindowEntry> find_normal_quillmere_window_for_repo(App& app, fs::path const& path)
{
    std::optional<QuillmereWindowEntry> first;
    for (auto& entry : quillmere_window_entries(app)) {
        if (entry.focused_mergetool)
            continue;
        bool lists = std::any_of(entry.repo_paths.begin(), entry.repo_paths.end(),
            [&](fs::path const& listed) { return same_repo_path(listed, path); });
        if (!lists)
            continue;
        if (is_active(app, entry))
            return entry;
        if (!first)
            first = entry;
    }
    return first;
}

void focus_existing_repository_window(App& app, QuillmereWindowEntry entry, fs::path const& path)
{
    (void)entry.view.update(app, [&](QuillmereView& view, Context<QuillmereView>& cx) {
        auto const& model = *view.state();
        for (auto const& repo : model.repos) {
            if (!same_repo_path(repo.path, path))
                continue;
            if (model.active_repo != repo.id) {
                view.dispatch(state::Msg(state::message::SetActiveRepo { repo.id }));
                cx.notify();
            }
            break;
        }
    });
    if (!is_active(app, entry))
        (void)activate_quillmere_window(app, entry.window.id);
    // FIXME: record the path with the desktop's recent documents once the platform offers them.
}

void open_repository_in_existing_or_new_window(App& app, std::shared_ptr<foundation::GitBackend> backend, fs::path path)
{
    path = canonical_or_original(absolute_of(path));
    std::optional<QuillmereWindowEntry> target = main_quillmere_window_or_promoted(app);
    for (auto const& repo : repositories_within(path)) {
        if (auto shown = find_normal_quillmere_window_for_repo(app, repo)) {
            focus_existing_repository_window(app, *shown, repo);
            if (!window_is_pinned(app, *shown))
                target = shown;
            continue;
        }
        if (target) {
            // FIXME: switch the target window to the profile that owns the
            // repository once windows keep profiles.
            (void)target->view.update(app, [&](QuillmereView& view, Context<QuillmereView>&) { view.open_repo_path(repo); });
            if (!is_active(app, *target))
                (void)activate_quillmere_window(app, target->window.id);
            continue;
        }
        // No window at all: the new one starts in the profile that owns the repository.
        state::profile::ProfilesFile profiles;
        if (auto file = state::profile::default_profiles_file_path())
            profiles = state::profile::load_profiles_from_path(*file);
        if (auto owner = state::profile::profile_to_activate_for(profiles.profiles, profiles.active_profile_id, repo))
            (void)state::profile::activate_profile_without_a_window(*owner);
        auto opened = open_quillmere_window(app, backend, normal_launch_config_with_initial_repository(repo));
        if (!opened)
            continue;
        target = main_quillmere_window_or_promoted(app);
    }
}

}
