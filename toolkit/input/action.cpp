#include "toolkit/input/action.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace toolkit {

ActionRegistry& ActionRegistry::instance()
{
    static ActionRegistry registry;
    return registry;
}

void ActionRegistry::add(std::string name, ActionBuilder build) { m_builders[std::move(name)] = std::move(build); }

bool ActionRegistry::contains(std::string_view name) const { return m_builders.contains(std::string(name)); }

UiError action_data_error(std::string_view name) { return UiError { "invalid data for action " + std::string(name) }; }

UiResult<std::unique_ptr<Action>> ActionRegistry::build(std::string_view name, nlohmann::json const& data) const
{
    auto it = m_builders.find(std::string(name));
    if (it == m_builders.end())
        return std::unexpected(UiError { "unknown action " + std::string(name) });
    try {
        return it->second(data);
    } catch (nlohmann::json::exception const&) {
        // A builder reading a field of the wrong type.
        return std::unexpected(action_data_error(name));
    }
}

UiResult<std::unique_ptr<Action>> ActionRegistry::build_from_json(nlohmann::json const& value) const
{
    if (value.is_string())
        return build(value.get<std::string>(), nlohmann::json());
    if (value.is_array() && value.size() == 2 && value[0].is_string())
        return build(value[0].get<std::string>(), value[1]);
    return std::unexpected(UiError { "an action is a name or [name, data]" });
}

std::vector<std::string> ActionRegistry::names() const
{
    std::vector<std::string> out;
    for (auto const& [name, _] : m_builders)
        out.push_back(name);
    std::ranges::sort(out);
    return out;
}

}
