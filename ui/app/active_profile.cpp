#include "ui/app/active_profile.h"

#include "state/profile/profile_selection.h"
#include "ui/app/window_registry.h"
#include "ui/view/quillmere_view.h"

#include <algorithm>

namespace ui::app {

namespace {

std::optional<state::profile::Profile> profile_with_id(std::vector<state::profile::Profile> const& profiles,
    std::optional<state::profile::ProfileId> id)
{
    if (!id)
        return std::nullopt;
    auto it = std::find_if(profiles.begin(), profiles.end(), [&](auto const& p) { return p.id == *id; });
    return it == profiles.end() ? std::nullopt : std::optional(*it);
}

}

std::optional<state::profile::Profile> active_profile(toolkit::App& app)
{
    if (auto main = main_quillmere_window_or_promoted(app))
        if (auto view = main->view.upgrade()) {
            auto const& root = app.read(*view);
            return profile_with_id(root.profiles(), root.active_profile_id());
        }
    auto path = state::profile::default_profiles_file_path();
    if (!path)
        return std::nullopt;
    auto file = state::profile::load_profiles_from_path(*path);
    return profile_with_id(file.profiles, file.active_profile_id);
}

void switch_active_profile(toolkit::App& app, state::profile::ProfileId id)
{
    auto main = main_quillmere_window_or_promoted(app);
    if (!main) {
        (void)state::profile::activate_profile_without_a_window(id);
        return;
    }
    if (window_is_pinned(app, *main))
        return;
    // FIXME: the window's workspace switch (other windows' edits taken, the
    // workspace swapped, the file written, the views told) comes with profiles in windows.
    (void)main->view.update(app, [](QuillmereView& view, toolkit::Context<QuillmereView>& cx) {
        view.open_profile_switcher(cx);
    });
}

}
