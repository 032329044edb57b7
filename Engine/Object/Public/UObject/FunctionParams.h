#pragma once
// Parameter blocks of reflected functions. A call by name passes one block: a tuple of the decayed
// parameters followed by a return slot, so natives, content implementations, dynamic delegates and
// RPCs all agree on one layout per signature.
//   TParamBlock<void(bool, FVector)> Params{true, FVector(1, 2, 3), {}};
//   Object->ProcessEvent(Function, &Params);

#include <cstddef>
#include <tuple>
#include <type_traits>
#include <typeindex>

template <typename R>
struct TReturnSlot
{
    R Value{};
};
template <>
struct TReturnSlot<void>
{
};

template <typename Signature>
struct TParamBlockOf;
template <typename R, typename... A>
struct TParamBlockOf<R(A...)>
{
    using Type = std::tuple<std::decay_t<A>..., TReturnSlot<std::decay_t<R>>>;
};
template <typename Signature>
using TParamBlock = typename TParamBlockOf<Signature>::Type;

/** The identity of a signature, as functions and callers compare it. */
template <typename Signature>
std::type_index SignatureId()
{
    return std::type_index(typeid(TParamBlock<Signature>));
}

namespace QM::Detail
{
template <typename Block, typename Fn, std::size_t... I>
decltype(auto) ApplyArgs(Block& Params, Fn&& Call, std::index_sequence<I...>)
{
    return Call(std::get<I>(Params)...);
}

/** Calls Call with the parameters of Params and stores its result in the return slot. */
template <typename R, typename... A, typename Fn>
void InvokeWithBlock(void* RawParams, Fn&& Call)
{
    using Block = TParamBlock<R(A...)>;
    Block& Params = *static_cast<Block*>(RawParams);
    if constexpr (std::is_void_v<R>)
        ApplyArgs(Params, Call, std::index_sequence_for<A...>{});
    else
        std::get<sizeof...(A)>(Params).Value = ApplyArgs(Params, Call, std::index_sequence_for<A...>{});
}
} // namespace QM::Detail
