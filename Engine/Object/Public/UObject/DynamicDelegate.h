#pragma once
// Dynamic multicast delegates: bindings of an object and a function *name*. Broadcasting looks the
// function up on the object's class (native or content) and calls it; a binding whose object is gone
// is skipped, and a function of another signature is never called.
//   Box->OnComponentBeginOverlap.AddDynamic(this, &AMyActor::OnBoxOverlap);   // binds "OnBoxOverlap"
//   Delegate.Broadcast(A, B);                                                   // nothing when unbound

#include "UObject/Class.h"
#include "UObject/WeakObjectPtr.h"

namespace QM::Detail
{
/** The function name in a member-pointer literal: the text after its last "::". */
FName FunctionNameFromLiteral(const char* Literal);
} // namespace QM::Detail

/** The type-erased part of a dynamic multicast delegate, which content reaches through reflection. */
class FMulticastScriptDelegate
{
public:
    struct FBinding
    {
        FWeakObjectPtr Object;
        FName FunctionName;
        friend bool operator==(const FBinding& A, const FBinding& B)
        {
            return A.Object == B.Object && A.FunctionName == B.FunctionName;
        }
    };

    /** Adds the binding unless the same object and name are bound already. */
    void AddUnique(UObject* Object, FName FunctionName);
    void __Internal_AddDynamic(UObject* Object, FName FunctionName) { AddUnique(Object, FunctionName); }
    void __Internal_AddUniqueDynamic(UObject* Object, FName FunctionName) { AddUnique(Object, FunctionName); }
    void __Internal_RemoveDynamic(UObject* Object, FName FunctionName) { Remove(Object, FunctionName); }
    void Remove(const UObject* Object, FName FunctionName);
    /** Removes every binding of Object; does nothing when it has none. */
    void RemoveAll(const UObject* Object);
    bool Contains(const UObject* Object, FName FunctionName) const;
    /** True when some binding's object still lives. */
    bool IsBound() const;
    void Clear() { Bindings.Empty(); }
    const TArray<FBinding>& GetBindings() const { return Bindings; }

    /** Calls every live binding with a parameter block of signature Sig, in binding order. A binding
     *  removed by an earlier call of the same broadcast is not called. */
    void ProcessMulticastDelegate(void* Params, std::type_index Sig) const;

protected:
    TArray<FBinding> Bindings;
};

template <typename... A>
class TDynamicMulticastDelegate : public FMulticastScriptDelegate
{
public:
    using SignatureType = void(A...);
    void Broadcast(A... Args) const
    {
        if (Bindings.IsEmpty())
            return;
        TParamBlock<void(A...)> Block{Args..., {}};
        ProcessMulticastDelegate(&Block, SignatureId<void(A...)>());
    }
};

/** The sparse kind: the same behaviour; broadcasting is skipped outright while nothing is bound. */
template <typename... A>
class TSparseDynamicMulticastDelegate : public TDynamicMulticastDelegate<A...>
{
};

#define AddDynamic(UserObject, FuncName)                                                                     \
    __Internal_AddDynamic(UserObject, ::QM::Detail::FunctionNameFromLiteral(#FuncName))
#define AddUniqueDynamic(UserObject, FuncName)                                                               \
    __Internal_AddUniqueDynamic(UserObject, ::QM::Detail::FunctionNameFromLiteral(#FuncName))
#define RemoveDynamic(UserObject, FuncName)                                                                  \
    __Internal_RemoveDynamic(UserObject, ::QM::Detail::FunctionNameFromLiteral(#FuncName))

// Reflected delegate types: a class deriving from the sparse delegate, with a registered signature
// ("QM_ActivePortalCallBack__DelegateSignature") owned by the class that declares the property.
// A declaration ends with ';' like any other:
//   DECLARE_DYNAMIC_MULTICAST_SPARSE_DELEGATE(FOnOpened, UDoorComponent, OnOpened);
// Define the signature in one .cpp with IMPLEMENT_DYNAMIC_DELEGATE(TDelegate, "/Script/Package").
#define QM_DECLARE_REFLECTED_DELEGATE(TDelegate, TOwner, TPropertyName, ParamNamesList, ...)                 \
    class TOwner;                                                                                            \
    class TDelegate : public TSparseDynamicMulticastDelegate<__VA_ARGS__>                                    \
    {                                                                                                        \
    public:                                                                                                  \
        using OwnerClass = TOwner;                                                                           \
        static constexpr const char* PropertyName = #TPropertyName;                                          \
        static const TArray<const char*>& ParamNames()                                                       \
        {                                                                                                    \
            static const TArray<const char*> Names ParamNamesList;                                           \
            return Names;                                                                                    \
        }                                                                                                    \
        static UFunction* StaticSignature();                                                                 \
    }

#define QM_LIST(...)                                                                                         \
    {                                                                                                        \
        __VA_ARGS__                                                                                          \
    }
#define DECLARE_DYNAMIC_MULTICAST_SPARSE_DELEGATE(TDelegate, TOwner, TPropertyName)                          \
    QM_DECLARE_REFLECTED_DELEGATE(TDelegate, TOwner, TPropertyName, {})
#define DECLARE_DYNAMIC_MULTICAST_SPARSE_DELEGATE_OneParam(TDelegate, TOwner, TPropertyName, T1, N1)         \
    QM_DECLARE_REFLECTED_DELEGATE(TDelegate, TOwner, TPropertyName, QM_LIST(#N1), T1)
#define DECLARE_DYNAMIC_MULTICAST_SPARSE_DELEGATE_TwoParams(TDelegate, TOwner, TPropertyName, T1, N1, T2,    \
                                                            N2)                                              \
    QM_DECLARE_REFLECTED_DELEGATE(TDelegate, TOwner, TPropertyName, QM_LIST(#N1, #N2), T1, T2)
#define DECLARE_DYNAMIC_MULTICAST_SPARSE_DELEGATE_ThreeParams(TDelegate, TOwner, TPropertyName, T1, N1, T2,  \
                                                              N2, T3, N3)                                    \
    QM_DECLARE_REFLECTED_DELEGATE(TDelegate, TOwner, TPropertyName, QM_LIST(#N1, #N2, #N3), T1, T2, T3)
#define DECLARE_DYNAMIC_MULTICAST_SPARSE_DELEGATE_FourParams(TDelegate, TOwner, TPropertyName, T1, N1, T2,   \
                                                             N2, T3, N3, T4, N4)                             \
    QM_DECLARE_REFLECTED_DELEGATE(TDelegate, TOwner, TPropertyName, QM_LIST(#N1, #N2, #N3, #N4), T1, T2, T3, \
                                  T4)

#define IMPLEMENT_DYNAMIC_DELEGATE(TDelegate, PackageName)                                                   \
    UFunction* TDelegate::StaticSignature()                                                                  \
    {                                                                                                        \
        static UFunction* Signature = ::QM::Detail::MakeDelegateSignature(                                   \
            &#TDelegate[1], PackageName, TDelegate::OwnerClass::StaticClass(),                               \
            SignatureId<TDelegate::SignatureType>(), TDelegate::ParamNames());                               \
        return Signature;                                                                                    \
    }
