#pragma once
// kst::detail::MemberFunction: what a pointer to a member function tells of
// the function: its class, its result and its parameters. The command and
// message tables take the class of a handler, and the signature they call it
// with, from here.

#include <tuple>

namespace kst::detail
{

template <class M>
struct MemberFunction;

template <class R, class T, class... A>
struct MemberFunction<R (T::*)(A...)>
{
    using Class = T;
    using Result = R;
    using Params = std::tuple<A...>;
};

template <class R, class T, class... A>
struct MemberFunction<R (T::*)(A...) noexcept> : MemberFunction<R (T::*)(A...)>
{
};

template <class R, class T, class... A>
struct MemberFunction<R (T::*)(A...) const> : MemberFunction<R (T::*)(A...)>
{
};

template <class R, class T, class... A>
struct MemberFunction<R (T::*)(A...) const noexcept> : MemberFunction<R (T::*)(A...)>
{
};

} // namespace kst::detail
