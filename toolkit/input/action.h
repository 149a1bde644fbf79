#pragma once

// Actions: named commands ("list::SelectNext") that key bindings dispatch
// along the focus path. Each action type registers its name once at start-up
// so that bindings read from JSON can build it.
//
//   struct SelectNext final : ActionOf<SelectNext> {
//       static constexpr std::string_view action_name = "list::SelectNext";
//   };
//   inline ActionRegistration<SelectNext> const register_select_next;
//
// An action with data gives `static std::optional<T> from_json(json const&)`
// and `operator==`.

#include "toolkit/app/entity.h"

#include <nlohmann/json_fwd.hpp>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace toolkit {

class Action {
public:
    virtual ~Action() = default;
    virtual std::string_view name() const = 0;
    virtual std::unique_ptr<Action> clone() const = 0;
    /// Same type and same data.
    virtual bool equals(Action const& other) const = 0;
    std::type_index type() const { return std::type_index(typeid(*this)); }
};

/// The base of a concrete action type T.
template<typename T>
class ActionOf : public Action {
public:
    std::string_view name() const override { return T::action_name; }
    std::unique_ptr<Action> clone() const override { return std::make_unique<T>(static_cast<T const&>(*this)); }
    bool equals(Action const& other) const override
    {
        auto const* o = dynamic_cast<T const*>(&other);
        if (!o)
            return false;
        if constexpr (requires(T const& a) { a == a; })
            return static_cast<T const&>(*this) == *o;
        else
            return true;
    }
};

using ActionBuilder = std::function<UiResult<std::unique_ptr<Action>>(nlohmann::json const&)>;

/// Every action type by name.
class ActionRegistry {
public:
    static ActionRegistry& instance();
    void add(std::string name, ActionBuilder build);
    bool contains(std::string_view name) const;
    /// Builds the named action; `data` is null or the action's fields.
    UiResult<std::unique_ptr<Action>> build(std::string_view name, nlohmann::json const& data) const;
    /// Builds from `"name"` or `["name", {fields}]`.
    UiResult<std::unique_ptr<Action>> build_from_json(nlohmann::json const& value) const;
    std::vector<std::string> names() const;

private:
    std::unordered_map<std::string, ActionBuilder> m_builders;
};

UiError action_data_error(std::string_view name);

/// Registers T in the registry when constructed (use as a static).
template<typename T>
struct ActionRegistration {
    ActionRegistration()
    {
        ActionRegistry::instance().add(std::string(T::action_name), [](nlohmann::json const& data) -> UiResult<std::unique_ptr<Action>> {
            if constexpr (requires { T::from_json(data); }) {
                auto value = T::from_json(data);
                if (!value)
                    return std::unexpected(action_data_error(T::action_name));
                return std::make_unique<T>(std::move(*value));
            } else {
                return std::make_unique<T>();
            }
        });
    }
};

}
