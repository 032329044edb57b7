#pragma once
// TDelegate: one bound callable with a return value, and the DECLARE_DELEGATE family of macros.
//   DECLARE_DELEGATE_RetVal_OneParam(bool, FCanEnter, int32); FCanEnter CanEnter;
//   CanEnter.BindUObject(Gate, &UGate::CanEnter);               // weak: unbound once Gate is gone
//   if (CanEnter.IsBound()) bOk = CanEnter.Execute(3);          // Execute on an unbound delegate asserts
// Weak object bindings use the TDelegateUserObjectTraits hook described in MulticastDelegate.h.
// Rebinding or unbinding from inside the bound callable is safe: the running callable stays alive
// until it returns.

#include "Delegates/MulticastDelegate.h"

template <typename Signature>
class TDelegate;

template <typename R, typename... ParamTypes>
class TDelegate<R(ParamTypes...)>
{
public:
    using FFunction = std::function<R(ParamTypes...)>;

    /** Binds a callable, replacing any previous binding; an empty std::function unbinds. */
    void Bind(FFunction Function) { SetBinding(std::move(Function), nullptr, nullptr); }

    template <typename FunctorType>
    void BindLambda(FunctorType&& Functor)
    {
        SetBinding(FFunction(std::forward<FunctorType>(Functor)), nullptr, nullptr);
    }

    void BindStatic(R (*Function)(ParamTypes...)) { Bind(FFunction(Function)); }

    /** Binds Method on a plain pointer: Obj must outlive the binding. */
    template <typename UserClass, typename MethodType>
    void BindRaw(UserClass* Obj, MethodType Method)
    {
        checkf(Obj, "BindRaw needs an object to call the method on.");
        SetBinding(QM::Delegates::Detail::MakeMethodCaller<R, ParamTypes...>(Obj, Method), nullptr, Obj);
    }

    /** Binds Method weakly on an object: the delegate reads as unbound once the object is gone. */
    template <typename UserClass, typename MethodType>
    void BindUObject(UserClass* Obj, MethodType Method)
    {
        checkf(Obj, "BindUObject needs an object to call the method on.");
        SetBinding(QM::Delegates::Detail::MakeMethodCaller<R, ParamTypes...>(Obj, Method),
                   QM::Delegates::Detail::MakeLivenessCheck(Obj), Obj);
    }

    /** Binds a lambda that counts as bound only while IsAlive() is true. */
    template <typename FunctorType>
    void BindWeakLambda(std::function<bool()> IsAlive, FunctorType&& Functor)
    {
        checkf(IsAlive,
               "BindWeakLambda needs a liveness check; use BindLambda for an unconditional binding.");
        SetBinding(FFunction(std::forward<FunctorType>(Functor)), std::move(IsAlive), nullptr);
    }

    void Unbind() { Binding.reset(); }

    /** True when a callable is bound and its object, if it has one, is still alive. */
    bool IsBound() const { return Binding && (!Binding->IsAlive || Binding->IsAlive()); }

    bool IsBoundToObject(const void* UserObject) const
    {
        return Binding && UserObject && Binding->UserObject == UserObject;
    }

    /** Handle of the current binding; invalid when nothing was bound. */
    FDelegateHandle GetHandle() const { return Binding ? Binding->Handle : FDelegateHandle(); }

    /** Calls the binding; asserts when it is not bound (test IsBound() or use ExecuteIfBound()). */
    R Execute(ParamTypes... Params) const
    {
        checkf(IsBound(), "Execute on an unbound delegate: test IsBound() first or call ExecuteIfBound().");
        const std::shared_ptr<FBinding> Running = Binding; // survives a rebind from inside the call
        return Running->Callable(std::forward<ParamTypes>(Params)...);
    }

    /** Calls the binding when it is bound; returns whether it ran. Only for delegates returning void. */
    bool ExecuteIfBound(ParamTypes... Params) const requires std::is_void_v<R>
    {
        if (!IsBound())
            return false;
        const std::shared_ptr<FBinding> Running = Binding;
        Running->Callable(std::forward<ParamTypes>(Params)...);
        return true;
    }

private:
    struct FBinding
    {
        FFunction Callable;
        std::function<bool()> IsAlive; // empty: always alive
        const void* UserObject = nullptr;
        FDelegateHandle Handle;
    };

    void SetBinding(FFunction Callable, std::function<bool()> IsAlive, const void* UserObject)
    {
        if (!Callable)
        {
            Binding.reset();
            return;
        }
        Binding = std::make_shared<FBinding>(FBinding{std::move(Callable), std::move(IsAlive), UserObject,
                                                      FDelegateHandle(FDelegateHandle::GenerateNewHandle)});
    }

    // Shared so that Execute keeps the running callable alive while it rebinds this delegate.
    std::shared_ptr<FBinding> Binding;
};

// Declares a single-cast delegate type.
#define DECLARE_DELEGATE(DelegateName) using DelegateName = TDelegate<void()>
#define DECLARE_DELEGATE_OneParam(DelegateName, Param1Type) using DelegateName = TDelegate<void(Param1Type)>
#define DECLARE_DELEGATE_TwoParams(DelegateName, Param1Type, Param2Type)                                     \
    using DelegateName = TDelegate<void(Param1Type, Param2Type)>
#define DECLARE_DELEGATE_ThreeParams(DelegateName, Param1Type, Param2Type, Param3Type)                       \
    using DelegateName = TDelegate<void(Param1Type, Param2Type, Param3Type)>
#define DECLARE_DELEGATE_RetVal(ReturnType, DelegateName) using DelegateName = TDelegate<ReturnType()>
#define DECLARE_DELEGATE_RetVal_OneParam(ReturnType, DelegateName, Param1Type)                               \
    using DelegateName = TDelegate<ReturnType(Param1Type)>
#define DECLARE_DELEGATE_RetVal_TwoParams(ReturnType, DelegateName, Param1Type, Param2Type)                  \
    using DelegateName = TDelegate<ReturnType(Param1Type, Param2Type)>
#define DECLARE_DELEGATE_RetVal_ThreeParams(ReturnType, DelegateName, Param1Type, Param2Type, Param3Type)    \
    using DelegateName = TDelegate<ReturnType(Param1Type, Param2Type, Param3Type)>
