#pragma once

// A visitor made of one lambda per alternative of a variant. std::visit does
// not compile while an alternative has no lambda that takes it, so a kind
// added to a closed set cannot fall into another kind's branch.

namespace foundation {

template<typename... Visitors>
struct overloaded : Visitors... {
    using Visitors::operator()...;
};

template<typename... Visitors>
overloaded(Visitors...) -> overloaded<Visitors...>;

}
