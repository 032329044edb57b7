#pragma once
// TMulticastDelegate: a list of callables invoked together by Broadcast, each named by a handle.
//   DECLARE_MULTICAST_DELEGATE_OneParam(FOnMoved, float); FOnMoved OnMoved;
//   FDelegateHandle H = OnMoved.AddUObject(Listener, &UListener::HandleMoved);   // weak: skipped once gone
//   OnMoved.Broadcast(2.0f); OnMoved.Remove(H);
// Pitfall: AddRaw keeps a plain pointer; remove the binding (or RemoveAll(Obj)) before Obj dies.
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

#include <functional>
#include <memory>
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
} // namespace QM::Delegates::Detail

template <typename Signature>
class TMulticastDelegate;

template <typename... ParamTypes>
class TMulticastDelegate<void(ParamTypes...)>
{
public:
    using FFunction = std::function<void(ParamTypes...)>;

    TMulticastDelegate() = default;
    /** Copies the bindings that are still bound, keeping their handles. */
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
        return AddBinding(FFunction(std::forward<FunctorType>(Functor)), nullptr, nullptr);
    }

    /** Binds a free or static function. */
    FDelegateHandle AddStatic(void (*Function)(ParamTypes...)) { return Add(FFunction(Function)); }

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
        return AddBinding(FFunction(std::forward<FunctorType>(Functor)), std::move(IsAlive), nullptr);
    }

    /** Removes the binding named by Handle; false when it is not (or no longer) bound here. */
    bool Remove(FDelegateHandle Handle)
    {
        if (!Handle.IsValid())
            return false;
        for (const std::unique_ptr<FBinding>& Binding : Bindings)
        {
            if (!Binding->bRemoved && Binding->Handle == Handle)
            {
                MarkRemoved(*Binding);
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
        for (const std::unique_ptr<FBinding>& Binding : Bindings)
        {
            if (!Binding->bRemoved && Binding->UserObject == UserObject)
            {
                MarkRemoved(*Binding);
                ++Removed;
            }
        }
        CompactIfIdle();
        return Removed;
    }

    /** True when a binding would run now: removed bindings and those whose object is gone do not count. */
    bool IsBound() const
    {
        for (const std::unique_ptr<FBinding>& Binding : Bindings)
        {
            if (!Binding->bRemoved && (!Binding->IsAlive || Binding->IsAlive()))
                return true;
        }
        return false;
    }

    /** True when a live binding was made with UserObject. */
    bool IsBoundToObject(const void* UserObject) const
    {
        for (const std::unique_ptr<FBinding>& Binding : Bindings)
        {
            if (!Binding->bRemoved && UserObject && Binding->UserObject == UserObject)
                return true;
        }
        return false;
    }

    /** Removes every binding; during a broadcast none of them is called any more. */
    void Clear()
    {
        for (const std::unique_ptr<FBinding>& Binding : Bindings)
            MarkRemoved(*Binding);
        CompactIfIdle();
    }

    /** Calls each binding in the order they were added; see the re-entrancy rules above. */
    void Broadcast(ParamTypes... Params) const
    {
        // Bindings live behind stable pointers, so an Add that grows the vector mid-call is harmless;
        // the count taken here keeps bindings added during this broadcast out of it.
        const size_t Count = Bindings.size();
        FBroadcastScope Scope(*this);
        for (size_t Index = 0; Index < Count; ++Index)
        {
            // Events with many bindings (a camera move that every portal follows) walk bindings that
            // were allocated apart: ask for a later one's memory now, while this one runs.
            if (Index + PrefetchDistance < Count)
            {
                const FBinding* Ahead = Bindings[Index + PrefetchDistance].get();
                __builtin_prefetch(Ahead);
                __builtin_prefetch(reinterpret_cast<const char*>(Ahead) + 64);
            }
            FBinding* Binding = Bindings[Index].get();
            if (Binding->bRemoved)
                continue;
            if (Binding->IsAlive && !Binding->IsAlive())
            {
                MarkRemoved(*Binding);
                continue;
            }
            Binding->Callable(Params...);
        }
    }

private:
    static constexpr size_t PrefetchDistance = 4;

    struct FBinding
    {
        FFunction Callable;
        std::function<bool()> IsAlive; // empty: always alive
        const void* UserObject = nullptr;
        FDelegateHandle Handle;
        bool bRemoved = false; // set once; the binding is never called again and is erased when idle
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

    FDelegateHandle AddBinding(FFunction Callable, std::function<bool()> IsAlive, const void* UserObject)
    {
        if (!Callable)
            return FDelegateHandle();
        auto Binding = std::make_unique<FBinding>();
        Binding->Callable = std::move(Callable);
        Binding->IsAlive = std::move(IsAlive);
        Binding->UserObject = UserObject;
        Binding->Handle = FDelegateHandle(FDelegateHandle::GenerateNewHandle);
        const FDelegateHandle Handle = Binding->Handle;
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
        std::erase_if(Bindings, [](const std::unique_ptr<FBinding>& Binding) { return Binding->bRemoved; });
        bHasRemoved = false;
    }

    void CopyFrom(const TMulticastDelegate& Other)
    {
        for (const std::unique_ptr<FBinding>& Binding : Other.Bindings)
        {
            if (!Binding->bRemoved)
                Bindings.push_back(std::make_unique<FBinding>(*Binding));
        }
    }

    // Mutable because Broadcast is const, as callers broadcast from const members, yet it drops stale
    // weak bindings and compacts.
    mutable std::vector<std::unique_ptr<FBinding>> Bindings;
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
