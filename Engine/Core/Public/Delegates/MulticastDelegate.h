#pragma once
// TMulticastDelegate: a list of callables invoked together by Broadcast, each named by a handle.
//   DECLARE_MULTICAST_DELEGATE_OneParam(FOnMoved, float); FOnMoved OnMoved;
//   FDelegateHandle H = OnMoved.AddUObject(Listener, &UListener::HandleMoved);   // weak: skipped once gone
//   OnMoved.Broadcast(2.0f); OnMoved.Remove(H);
// Pitfall: AddRaw keeps a plain pointer; remove the binding (or RemoveAll(Obj)) before Obj dies.
//
// Storage: the bindings lie one after the other, so a broadcast to many walks memory in order. A method
// binding, a free function or a small trivially copyable lambda is held inside its binding; any other
// callable lives on the heap, owned by the binding and copied with the delegate.
//
// Re-entrancy: a binding may add or remove bindings (itself included), clear the delegate or broadcast
// again while a broadcast runs. A binding removed during a broadcast is not called later in it; a
// binding added during a broadcast is first called by the next broadcast that starts after the Add.
// Removed bindings are compacted once the outermost broadcast returns; nothing allocates while the
// bindings stay as they are.
//
// Weak object bindings (AddUObject, TDelegate::BindUObject) and the traits hook.
// Core cannot see the object system, so it asks a traits class how to tell whether an object is alive:
//     template <typename T, typename = void> struct TDelegateUserObjectTraits;   // declared here only
// Contract for a specialisation (the object system writes one for UObject and everything derived):
//   - it provides  static std::function<bool()> MakeLivenessCheck(const T* Obj);
//   - the returned check is called before every invocation and must return false once Obj has been
//     destroyed (or is no longer valid), without touching Obj's memory; a weak object pointer does it:
//         template <typename T>
//         struct TDelegateUserObjectTraits<T, std::enable_if_t<std::is_base_of_v<UObject, T>>>
//         {   static std::function<bool()> MakeLivenessCheck(const T* Obj)
//             {   return [Weak = TWeakObjectPtr<const UObject>(Obj)] { return Weak.IsValid(); }; } };
//   - it must be visible wherever AddUObject/BindUObject is instantiated for T (include its header).
// When the check returns false the binding is skipped and dropped for good; IsBound() ignores it.

#include "CoreTypes.h"
#include "Delegates/DelegateHandle.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

/** The object system's liveness hook for weak object bindings; see the contract above. */
template <typename T, typename = void>
struct TDelegateUserObjectTraits;

namespace QM::Delegates::Detail
{
template <typename UserClass>
concept CHasLivenessTraits = requires(const UserClass* Obj)
{
    {
        TDelegateUserObjectTraits<std::remove_cv_t<UserClass>>::MakeLivenessCheck(Obj)
        } -> std::convertible_to<std::function<bool()>>;
};

template <typename UserClass>
std::function<bool()> MakeLivenessCheck(const UserClass* Obj)
{
    static_assert(CHasLivenessTraits<UserClass>,
                  "AddUObject/BindUObject needs TDelegateUserObjectTraits<T>::MakeLivenessCheck: include the "
                  "object system's header that specialises it (or specialise it for your type).");
    return TDelegateUserObjectTraits<std::remove_cv_t<UserClass>>::MakeLivenessCheck(Obj);
}

/** A callable that invokes Method on Obj with the delegate's parameters. */
template <typename R, typename... ParamTypes, typename UserClass, typename MethodType>
auto MakeMethodCaller(UserClass* Obj, MethodType Method)
{
    static_assert(std::is_member_function_pointer_v<MethodType>,
                  "Pass a member function: &UClassName::Method");
    return [Obj, Method](ParamTypes... Params) -> R
    { return std::invoke(Method, Obj, std::forward<ParamTypes>(Params)...); };
}

template <typename T>
struct TIsStdFunction : std::false_type
{
};
template <typename Signature>
struct TIsStdFunction<std::function<Signature>> : std::true_type
{
};

/** True for what std::function would hold as empty: a null function or member pointer, an empty
 *  std::function. */
template <typename FunctorType>
bool IsEmptyCallable(const FunctorType& Functor)
{
    if constexpr (std::is_pointer_v<FunctorType> || std::is_member_pointer_v<FunctorType>)
        return Functor == nullptr;
    else if constexpr (TIsStdFunction<FunctorType>::value)
        return !Functor;
    else
        return false;
}

/** Bytes a caller keeps its callable in: enough for a method binding (the object pointer and a member
 *  function pointer) or a lambda capturing three pointers. */
inline constexpr size_t InlineCallableSize = 24;

/** A callable kept inside a caller: copied by its bytes, called as const (so a mutable lambda, whose
 *  state a copy would lose, is never one). */
template <typename FunctorType, typename R, typename... ParamTypes>
concept CInlineCallable =
    std::is_trivially_copyable_v<FunctorType> && sizeof(FunctorType) <= InlineCallableSize &&
    alignof(FunctorType) <= alignof(void*) && std::is_invocable_r_v<R, const FunctorType&, ParamTypes...>;

/** A callable too large, or not trivially copyable, to live in a caller: kept on the heap by the
 *  binding that owns it, and copied with it. */
struct FHeapCallable
{
    virtual ~FHeapCallable() = default;
    virtual std::unique_ptr<FHeapCallable> Clone() const = 0;
};

template <typename FunctorType>
struct THeapCallable final : FHeapCallable
{
    template <typename ArgType>
    explicit THeapCallable(ArgType&& InFunctor) : Functor(std::forward<ArgType>(InFunctor))
    {
    }
    std::unique_ptr<FHeapCallable> Clone() const override { return std::make_unique<THeapCallable>(*this); }

    FunctorType Functor;
};

template <typename Signature>
class TCaller;

/** An invoke thunk and the bytes it reads: a small trivially copyable callable itself, or the address
 *  of a heap-held one. Trivially copyable, so a copy can be called while the original moves. */
template <typename R, typename... ParamTypes>
class TCaller<R(ParamTypes...)>
{
public:
    template <typename FunctorType>
    static TCaller
    MakeInline(const FunctorType& Functor) requires CInlineCallable<FunctorType, R, ParamTypes...>
    {
        TCaller Caller;
        ::new (static_cast<void*>(Caller.Storage)) FunctorType(Functor);
        Caller.Thunk = &InvokeInline<FunctorType>;
        return Caller;
    }

    /** A caller of Callable, which must stay where it is for as long as the caller (or a copy) is called. */
    template <typename FunctorType>
    static TCaller MakeHeap(THeapCallable<FunctorType>& Callable)
    {
        TCaller Caller;
        Caller.Thunk = &InvokeHeap<FunctorType>;
        Caller.PointAt(Callable);
        return Caller;
    }

    /** Points a heap caller at Callable, a clone of the one it called (the copy of a binding). */
    void PointAt(FHeapCallable& Callable) { ::new (static_cast<void*>(Storage)) FHeapCallable*(&Callable); }

    explicit operator bool() const { return Thunk != nullptr; }

    template <typename... ArgTypes>
    R operator()(ArgTypes&&... Args) const
    {
        return Thunk(Storage, std::forward<ArgTypes>(Args)...);
    }

private:
    using FThunk = R (*)(const unsigned char* Storage, ParamTypes... Params);

    template <typename FunctorType>
    static R InvokeInline(const unsigned char* InStorage, ParamTypes... Params)
    {
        const FunctorType& Functor = *std::launder(reinterpret_cast<const FunctorType*>(InStorage));
        return std::invoke(Functor, std::forward<ParamTypes>(Params)...);
    }

    template <typename FunctorType>
    static R InvokeHeap(const unsigned char* InStorage, ParamTypes... Params)
    {
        FHeapCallable* Callable = *std::launder(reinterpret_cast<FHeapCallable* const*>(InStorage));
        return std::invoke(static_cast<THeapCallable<FunctorType>*>(Callable)->Functor,
                           std::forward<ParamTypes>(Params)...);
    }

    FThunk Thunk = nullptr;
    alignas(void*) unsigned char Storage[InlineCallableSize] = {};
};
} // namespace QM::Delegates::Detail

template <typename Signature>
class TMulticastDelegate;

template <typename... ParamTypes>
class TMulticastDelegate<void(ParamTypes...)>
{
public:
    using FFunction = std::function<void(ParamTypes...)>;

    TMulticastDelegate() = default;
    /** Copies the bindings that are still bound, keeping their handles; a callable held on the heap is
     *  copied too, so the two delegates never share a callable's state. */
    TMulticastDelegate(const TMulticastDelegate& Other) { CopyFrom(Other); }
    TMulticastDelegate& operator=(const TMulticastDelegate& Other)
    {
        if (this != &Other)
        {
            checkf(BroadcastDepth == 0, "Do not assign to a delegate while it broadcasts.");
            Bindings.clear();
            CopyFrom(Other);
        }
        return *this;
    }
    TMulticastDelegate(TMulticastDelegate&&) noexcept = default;
    TMulticastDelegate& operator=(TMulticastDelegate&&) noexcept = default;

    /** Binds a callable; an empty std::function binds nothing and returns an invalid handle. */
    FDelegateHandle Add(FFunction Function) { return AddBinding(std::move(Function), nullptr, nullptr); }

    template <typename FunctorType>
    FDelegateHandle AddLambda(FunctorType&& Functor)
    {
        return AddBinding(std::forward<FunctorType>(Functor), nullptr, nullptr);
    }

    /** Binds a free or static function. */
    FDelegateHandle AddStatic(void (*Function)(ParamTypes...))
    {
        return AddBinding(Function, nullptr, nullptr);
    }

    /** Binds Method on a plain pointer: Obj must outlive the binding (RemoveAll(Obj) before it dies). */
    template <typename UserClass, typename MethodType>
    FDelegateHandle AddRaw(UserClass* Obj, MethodType Method)
    {
        checkf(Obj, "AddRaw needs an object to call the method on.");
        return AddBinding(QM::Delegates::Detail::MakeMethodCaller<void, ParamTypes...>(Obj, Method), nullptr,
                          Obj);
    }

    /** Binds Method weakly on an object: skipped and dropped once the object's liveness check fails. */
    template <typename UserClass, typename MethodType>
    FDelegateHandle AddUObject(UserClass* Obj, MethodType Method)
    {
        checkf(Obj, "AddUObject needs an object to call the method on.");
        return AddBinding(QM::Delegates::Detail::MakeMethodCaller<void, ParamTypes...>(Obj, Method),
                          QM::Delegates::Detail::MakeLivenessCheck(Obj), Obj);
    }

    /** Binds a lambda that runs only while IsAlive() is true; dropped the first time it is false. */
    template <typename FunctorType>
    FDelegateHandle AddWeakLambda(std::function<bool()> IsAlive, FunctorType&& Functor)
    {
        checkf(IsAlive, "AddWeakLambda needs a liveness check; use AddLambda for an unconditional binding.");
        return AddBinding(std::forward<FunctorType>(Functor), std::move(IsAlive), nullptr);
    }

    /** Removes the binding named by Handle; false when it is not (or no longer) bound here. */
    bool Remove(FDelegateHandle Handle)
    {
        if (!Handle.IsValid())
            return false;
        for (FBinding& Binding : Bindings)
        {
            if (!Binding.bRemoved && Binding.Handle == Handle)
            {
                MarkRemoved(Binding);
                CompactIfIdle();
                return true;
            }
        }
        return false;
    }

    /** Removes every binding made with UserObject (AddRaw, AddUObject); returns how many; null removes none.
     */
    int32 RemoveAll(const void* UserObject)
    {
        if (!UserObject)
            return 0;
        int32 Removed = 0;
        for (FBinding& Binding : Bindings)
        {
            if (!Binding.bRemoved && Binding.UserObject == UserObject)
            {
                MarkRemoved(Binding);
                ++Removed;
            }
        }
        CompactIfIdle();
        return Removed;
    }

    /** True when a binding would run now: removed bindings and those whose object is gone do not count. */
    bool IsBound() const
    {
        for (const FBinding& Binding : Bindings)
        {
            if (!Binding.bRemoved && (!Binding.IsAlive || Binding.IsAlive()))
                return true;
        }
        return false;
    }

    /** True when a live binding was made with UserObject. */
    bool IsBoundToObject(const void* UserObject) const
    {
        for (const FBinding& Binding : Bindings)
        {
            if (!Binding.bRemoved && UserObject && Binding.UserObject == UserObject)
                return true;
        }
        return false;
    }

    /** Removes every binding; during a broadcast none of them is called any more. */
    void Clear()
    {
        for (FBinding& Binding : Bindings)
            MarkRemoved(Binding);
        CompactIfIdle();
    }

    /** Calls each binding in the order they were added; see the re-entrancy rules above. */
    void Broadcast(ParamTypes... Params) const
    {
        // The count taken here keeps bindings added during this broadcast out of it. Nothing is erased
        // before the outermost broadcast returns, so an index names the same binding throughout.
        const size_t Count = Bindings.size();
        FBroadcastScope Scope(*this);
        for (size_t Index = 0; Index < Count; ++Index)
        {
            const FBinding& Binding = Bindings[Index];
            if (Binding.bRemoved)
                continue;
            if (Binding.IsAlive && !Binding.IsAlive())
            {
                MarkRemoved(Bindings[Index]);
                continue;
            }
            // An Add from inside the call may grow the storage and move this binding: call a copy of
            // its caller and touch the binding no more. What a heap caller points at stays in place
            // until the outermost broadcast has returned, as removal only marks until then.
            const FCaller Caller = Binding.Caller;
            Caller(Params...);
        }
    }

private:
    using FCaller = QM::Delegates::Detail::TCaller<void(ParamTypes...)>;
    using FHeapCallable = QM::Delegates::Detail::FHeapCallable;

    // Stored by value, one after the other, so a broadcast walks its bindings in memory order.
    struct FBinding
    {
        FCaller Caller;
        std::function<bool()> IsAlive; // empty: always alive
        bool bRemoved = false;         // set once; the binding is never called again and is erased when idle
        const void* UserObject = nullptr;
        FDelegateHandle Handle;
        std::unique_ptr<FHeapCallable> HeapCallable; // what Caller calls when the callable is not inline

        FBinding Clone() const
        {
            FBinding Copy;
            Copy.Caller = Caller;
            Copy.IsAlive = IsAlive;
            Copy.UserObject = UserObject;
            Copy.Handle = Handle;
            if (HeapCallable)
            {
                Copy.HeapCallable = HeapCallable->Clone();
                Copy.Caller.PointAt(*Copy.HeapCallable);
            }
            return Copy;
        }
    };

    // Keeps the broadcast depth right even when a binding throws, and compacts after the outermost one.
    struct FBroadcastScope
    {
        const TMulticastDelegate& Delegate;
        explicit FBroadcastScope(const TMulticastDelegate& InDelegate) : Delegate(InDelegate)
        {
            ++Delegate.BroadcastDepth;
        }
        ~FBroadcastScope()
        {
            --Delegate.BroadcastDepth;
            Delegate.CompactIfIdle();
        }
    };

    template <typename FunctorType>
    FDelegateHandle AddBinding(FunctorType&& Functor, std::function<bool()> IsAlive, const void* UserObject)
    {
        using FStored = std::decay_t<FunctorType>;
        static_assert(std::is_invocable_v<FStored&, ParamTypes...>,
                      "The callable cannot be called with the delegate's parameters.");
        if (QM::Delegates::Detail::IsEmptyCallable(Functor))
            return FDelegateHandle();
        FBinding Binding;
        if constexpr (QM::Delegates::Detail::CInlineCallable<FStored, void, ParamTypes...>)
        {
            Binding.Caller = FCaller::MakeInline(FStored(std::forward<FunctorType>(Functor)));
        }
        else
        {
            auto Held = std::make_unique<QM::Delegates::Detail::THeapCallable<FStored>>(
                std::forward<FunctorType>(Functor));
            Binding.Caller = FCaller::MakeHeap(*Held);
            Binding.HeapCallable = std::move(Held);
        }
        Binding.IsAlive = std::move(IsAlive);
        Binding.UserObject = UserObject;
        Binding.Handle = FDelegateHandle(FDelegateHandle::GenerateNewHandle);
        const FDelegateHandle Handle = Binding.Handle;
        Bindings.push_back(std::move(Binding));
        return Handle;
    }

    void MarkRemoved(FBinding& Binding) const
    {
        Binding.bRemoved = true;
        bHasRemoved = true;
    }

    void CompactIfIdle() const
    {
        if (BroadcastDepth != 0 || !bHasRemoved)
            return;
        std::erase_if(Bindings, [](const FBinding& Binding) { return Binding.bRemoved; });
        bHasRemoved = false;
    }

    void CopyFrom(const TMulticastDelegate& Other)
    {
        for (const FBinding& Binding : Other.Bindings)
        {
            if (!Binding.bRemoved)
                Bindings.push_back(Binding.Clone());
        }
    }

    // Mutable because Broadcast is const, as callers broadcast from const members, yet it drops stale
    // weak bindings and compacts.
    mutable std::vector<FBinding> Bindings;
    mutable int32 BroadcastDepth = 0; // nested Broadcast calls now running
    mutable bool bHasRemoved = false; // some binding is marked removed and still stored
};

// Declares a multicast delegate type, as engine code names its events.
#define DECLARE_MULTICAST_DELEGATE(DelegateName) using DelegateName = TMulticastDelegate<void()>
#define DECLARE_MULTICAST_DELEGATE_OneParam(DelegateName, Param1Type)                                        \
    using DelegateName = TMulticastDelegate<void(Param1Type)>
#define DECLARE_MULTICAST_DELEGATE_TwoParams(DelegateName, Param1Type, Param2Type)                           \
    using DelegateName = TMulticastDelegate<void(Param1Type, Param2Type)>
#define DECLARE_MULTICAST_DELEGATE_ThreeParams(DelegateName, Param1Type, Param2Type, Param3Type)             \
    using DelegateName = TMulticastDelegate<void(Param1Type, Param2Type, Param3Type)>
#define DECLARE_MULTICAST_DELEGATE_FourParams(DelegateName, Param1Type, Param2Type, Param3Type, Param4Type)  \
    using DelegateName = TMulticastDelegate<void(Param1Type, Param2Type, Param3Type, Param4Type)>
#define DECLARE_MULTICAST_DELEGATE_FiveParams(DelegateName, Param1Type, Param2Type, Param3Type, Param4Type,  \
                                              Param5Type)                                                    \
    using DelegateName = TMulticastDelegate<void(Param1Type, Param2Type, Param3Type, Param4Type, Param5Type)>
