#pragma once

namespace platform {

// A visitor of a std::variant made of one lambda per alternative; a missing
// alternative does not compile.
template <class... Lambdas> struct Overloaded : Lambdas... {
    using Lambdas::operator()...;
};
template <class... Lambdas> Overloaded(Lambdas...) -> Overloaded<Lambdas...>;

} // namespace platform
