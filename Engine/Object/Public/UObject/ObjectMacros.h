/*
 * Gives objects, classes, properties and functions their typed bit flags, and supplies both halves
 * of a native class's reflection. DECLARE_CLASS puts the declarations in the class body and leaves
 * access at private, so public members after it need their own specifier. IMPLEMENT_CLASS defines
 * them: the first StaticClass() call builds the class in a function-local static and later calls
 * return the same pointer. Because the super's StaticClass() is an argument of that build, a super
 * is made before the classes derived from it.
 */
#pragma once
// Flags of objects, properties and functions, and the macro that declares a reflected class.
//   class AMyActor : public AActor { DECLARE_CLASS(AMyActor, AActor) ... };   // in the header
//   IMPLEMENT_CLASS(AMyActor, "/Script/MyGame", [](FClassBuilder& B) { ... }) // in one .cpp
// The builder adds the class's properties, functions and events when the class is first made.

#include "CoreMinimal.h"

// Pointers and references are all this header needs of these two. A .cpp that expands the
// IMPLEMENT macros must also see MakeNativeClass and RunClassBuilder, which are not declared here.
class UClass;
class FClassBuilder;

enum EObjectFlags : uint32
{
    RF_NoFlags = 0,
    RF_Public = 1u << 0,
    RF_Standalone = 1u << 1,
    RF_Transient = 1u << 2,
    RF_ClassDefaultObject = 1u << 3,
    RF_DefaultSubObject = 1u << 4,
    RF_Native = 1u << 5, // native classes, packages of compiled-in types: never collected
};
// Without this overload two flags would combine to a plain uint32, which does not convert back
// implicitly. RF_Public | RF_Transient is 1 | 4 = 5: no enumerator has that value, but the fixed
// underlying type makes it valid.
constexpr EObjectFlags operator|(EObjectFlags A, EObjectFlags B)
{
    return EObjectFlags(uint32(A) | uint32(B));
}

enum EClassFlags : uint32
{
    CLASS_None = 0,
    // The factory lambda of IMPLEMENT_CLASS_FLAGS contains new TClass() whatever the flags, so a
    // class given this one must still be instantiable in C++, without pure virtual functions.
    CLASS_Abstract = 1u << 0,
    CLASS_Native = 1u << 1,
    CLASS_Content = 1u << 2, // made at run time from content ("Blueprint" classes)
    CLASS_MinimalAPI = 1u << 3,
};
constexpr EClassFlags operator|(EClassFlags A, EClassFlags B)
{
    return EClassFlags(uint32(A) | uint32(B));
}

// The operator below casts through uint64 to match this width; a uint32 cast would drop flags from
// bit 32 up.
enum EPropertyFlags : uint64
{
    CPF_None = 0,
    CPF_Edit = 1ull << 0,             // EditAnywhere (with CPF_EditDefaultsOnly / CPF_EditInstanceOnly unset)
    CPF_BlueprintVisible = 1ull << 1, // BlueprintReadWrite or BlueprintReadOnly
    CPF_BlueprintReadOnly = 1ull << 2, // with CPF_BlueprintVisible: BlueprintReadOnly
    CPF_EditConst = 1ull << 3,         // VisibleAnywhere: shown, not editable
    CPF_BlueprintAssignable = 1ull << 4,
    CPF_Config = 1ull << 5,
    CPF_Net = 1ull << 6, // replicated
    CPF_Transient = 1ull << 7,
    CPF_InstancedReference = 1ull << 8,
    CPF_Parm = 1ull << 9,
    CPF_ConstParm = 1ull << 10,
    CPF_ReferenceParm = 1ull << 11,
    CPF_ReturnParm = 1ull << 12,
    CPF_ExportObject = 1ull << 13,
    CPF_NoClear = 1ull << 14,

    // Combinations hold several bits: this one is 1 | 2 = 3, the next 1 | 2 | 4 = 7. A non-zero
    // test against one also matches a property with just CPF_Edit, so compare the masked value
    // with the whole combination.
    CPF_EditAnywhere_BlueprintReadWrite = CPF_Edit | CPF_BlueprintVisible,
    CPF_EditAnywhere_BlueprintReadOnly = CPF_Edit | CPF_BlueprintVisible | CPF_BlueprintReadOnly,
    // CPF_Edit stays set beside CPF_EditConst, so CPF_Edit alone does not prove that a property
    // can be edited.
    CPF_VisibleAnywhere_BlueprintReadOnly =
        CPF_Edit | CPF_EditConst | CPF_BlueprintVisible | CPF_BlueprintReadOnly,
    CPF_VisibleAnywhere_BlueprintReadWrite = CPF_Edit | CPF_EditConst | CPF_BlueprintVisible,
};
constexpr EPropertyFlags operator|(EPropertyFlags A, EPropertyFlags B)
{
    return EPropertyFlags(uint64(A) | uint64(B));
}

// Bits 0 to 19 are taken, and related flags are not adjacent: a reliable server function carries 2
// + 4 + 4096 = 4102.
enum EFunctionFlags : uint32
{
    FUNC_None = 0,
    FUNC_Final = 1u << 0,
    FUNC_Net = 1u << 1,
    FUNC_NetReliable = 1u << 2,
    FUNC_Native = 1u << 3,
    FUNC_Event = 1u << 4,
    FUNC_Static = 1u << 5,
    FUNC_NetMulticast = 1u << 6,
    FUNC_MulticastDelegate = 1u << 7,
    FUNC_Public = 1u << 8,
    FUNC_Private = 1u << 9,
    FUNC_Protected = 1u << 10,
    FUNC_Delegate = 1u << 11,
    FUNC_NetServer = 1u << 12,
    FUNC_HasOutParms = 1u << 13,
    FUNC_BlueprintCallable = 1u << 14,
    FUNC_BlueprintEvent = 1u << 15,
    FUNC_NetClient = 1u << 16,
    FUNC_BlueprintPure = 1u << 17,
    FUNC_Const = 1u << 18,
    FUNC_HasDefaults = 1u << 19,
};
// Both operands must be of this enum; mixing in a property or class flag selects the built-in
// operator and yields a plain integer.
constexpr EFunctionFlags operator|(EFunctionFlags A, EFunctionFlags B)
{
    return EFunctionFlags(uint32(A) | uint32(B));
}

/** Declares the reflection members of a class: ThisClass, Super and StaticClass(). */
#define DECLARE_CLASS(TClass, TSuperClass)                                                                   \
public:                                                                                                      \
    using ThisClass = TClass;                                                                                \
    using Super = TSuperClass;                                                                               \
    static UClass* StaticClass();                                                                            \
    static void StaticRegisterMembers(FClassBuilder& Builder);                                               \
                                                                                                             \
private:

/** Defines StaticClass() for a class declared with DECLARE_CLASS, in the package PackageName. */
#define IMPLEMENT_CLASS_FLAGS(TClass, PackageName, ClassFlags, ...)                                          \
    UClass* TClass::StaticClass()                                                                            \
    {                                                                                                        \
        static UClass* Class = ::QM::Detail::MakeNativeClass(                                                \
            TEXT(#TClass), PackageName, ClassFlags, TClass::Super::StaticClass(),                            \
            []() -> UObject* { return new TClass(); }, &TClass::StaticRegisterMembers);                      \
        return Class;                                                                                        \
    }                                                                                                        \
    void TClass::StaticRegisterMembers(FClassBuilder& Builder)                                               \
    {                                                                                                        \
        (void)Builder;                                                                                       \
        __VA_OPT__(::QM::Detail::RunClassBuilder<TClass>(Builder, __VA_ARGS__);)                             \
    }

// The optional tail is the builder callable; commas inside it survive because the variadic
// arguments are passed on whole. Without one, StaticRegisterMembers registers nothing. For further
// flags use IMPLEMENT_CLASS_FLAGS and include CLASS_Native, which is added only here.
#define IMPLEMENT_CLASS(TClass, PackageName, ...)                                                            \
    IMPLEMENT_CLASS_FLAGS(TClass, PackageName, CLASS_Native, __VA_ARGS__)
