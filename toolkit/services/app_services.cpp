#include "toolkit/services/app_services.h"

#include "toolkit/services/desktop_services.h"
#include "toolkit/window/platform.h"

namespace toolkit {

namespace {

// The answering end of a prompt: the answer may come from any thread and is
// handed to the UI thread, unless the task was dropped or the app is gone.
template<typename T>
PromptReply<T> reply_on_ui_thread(App& app, std::shared_ptr<TaskState> const& state, std::function<void(PromptAnswer<T>, App&)> done)
{
    auto alive = app.alive_token();
    return PromptReply<T>([&app, state, alive, done = std::move(done)](PromptAnswer<T> answer) mutable {
        if (state->cancelled || alive.expired())
            return;
        app.foreground_executor().post([&app, answer = std::move(answer), done = std::move(done)]() mutable {
            App::UpdateScope update(app);
            done(std::move(answer), app);
        }, state);
    });
}

}

Task prompt_for_paths(App& app, PathPromptOptions const& options, std::function<void(PathPromptAnswer, App&)> done)
{
    auto state = std::make_shared<TaskState>();
    app.platform().desktop_services().prompt_for_paths(options, reply_on_ui_thread<std::vector<std::filesystem::path>>(app, state, std::move(done)));
    return Task(state);
}

Task prompt_for_new_path(App& app, NewPathRequest const& request, std::function<void(NewPathAnswer, App&)> done)
{
    auto state = std::make_shared<TaskState>();
    app.platform().desktop_services().prompt_for_new_path(request, reply_on_ui_thread<std::filesystem::path>(app, state, std::move(done)));
    return Task(state);
}

Task open_url(App& app, std::string url, std::function<void(UiResult<void>, App&)> done)
{
    auto& services = app.platform().desktop_services();
    return app.background<UiResult<void>>([&services, url = std::move(url)] { return services.open_url(url); }, std::move(done));
}

}
