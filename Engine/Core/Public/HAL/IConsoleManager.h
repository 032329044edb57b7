#pragma once
// The console manager and its console variables, looked up by name ignoring letter case.
//   static TAutoConsoleVariable<bool> CVarFast(TEXT("qm.Fast"), true, TEXT("Run fast."));  // at static init
//   IConsoleManager::Get().ProcessConsoleLine(TEXT("qm.Fast 0"));                           // from the
//   console if (CVarFast.GetValueOnGameThread()) ...                                                // false
//   from now on
// Values are never cached: every read sees the last successful Set. The manager is created on first use
// and never destroyed, so static initialisers and destructors in any translation unit may use it.
// Unregistering removes a variable from lookup but keeps it alive with its state, so pointers to it
// stay valid and readable; registering the same name again revives it with the value it had.

#include "CoreTypes.h"
#include "Containers/UnrealString.h"
#include "Delegates/Delegate.h"

enum EConsoleVariableFlags : uint32
{
    ECVF_Default = 0,
    ECVF_Cheat = 1u << 0,       // meant for testing; still settable here (no shipping build)
    ECVF_ReadOnly = 1u << 2,    // the console cannot change it; code may still Set it
    ECVF_Scalability = 1u << 6, // part of a scalability group
};

enum class EConsoleVariableType : uint8
{
    Bool,
    Int,
    Float,
    String,
};

class IConsoleVariable;
using FConsoleVariableMulticastDelegate = TMulticastDelegate<void(IConsoleVariable*)>;

class IConsoleObject
{
public:
    virtual ~IConsoleObject() = default;

    /** The name as first registered (letter case kept). */
    virtual const FString& GetName() const = 0;
    virtual const FString& GetHelp() const = 0;
    virtual uint32 GetFlags() const = 0;
    bool TestFlags(uint32 Flags) const { return (GetFlags() & Flags) != 0; }
    /** False after UnregisterConsoleObject until the name is registered again. */
    virtual bool IsRegistered() const = 0;
    /** This object as a variable, or null when it is another kind of console object. */
    virtual IConsoleVariable* AsVariable() { return nullptr; }
};

class IConsoleVariable : public IConsoleObject
{
public:
    virtual EConsoleVariableType GetType() const = 0;
    /** The value as bool; a string reads true only when it is "1" or "true" (case ignored). */
    virtual bool GetBool() const = 0;
    /** The value as int32; floats truncate toward zero, a string reads its leading integer or 0. */
    virtual int32 GetInt() const = 0;
    /** The value as float; a string reads its leading number or 0. */
    virtual float GetFloat() const = 0;
    /** The value as text: bools "1"/"0", floats in the engine's float format. */
    virtual FString GetString() const = 0;

    /** Parses Value for the variable's type and stores it; false and the value unchanged when malformed.
     *  bool takes 0/1/true/false (case ignored), int32 an integer in range, float a finite number,
     *  string anything. Ignores the read-only flag (that guards the console only). */
    bool Set(const TCHAR* Value) { return SetFromString(FString(Value)); }
    bool Set(const FString& Value) { return SetFromString(Value); }
    /** Stores a number, converted to the variable's type (bool: non-zero is true; int: truncated). */
    void Set(bool Value) { SetFromNumber(Value ? 1.0 : 0.0); }
    void Set(int32 Value) { SetFromNumber(Value); }
    void Set(float Value) { SetFromNumber(Value); }

    /** Broadcast after every successful Set, also when the new value equals the old one. */
    virtual FConsoleVariableMulticastDelegate& OnChangedDelegate() = 0;

    IConsoleVariable* AsVariable() override { return this; }

protected:
    virtual bool SetFromString(const FString& Value) = 0;
    virtual void SetFromNumber(double Value) = 0;
};

class IConsoleManager
{
public:
    /** The process-wide manager, made on first use (also from a static initialiser) and never destroyed. */
    static IConsoleManager& Get();

    virtual ~IConsoleManager() = default;

    /** Registers a variable. A registered name of the same type returns the existing variable unchanged;
     *  an unregistered one is revived with its value and takes the new help and flags. A registered name
     *  of another type is a programmer error. */
    virtual IConsoleVariable* RegisterConsoleVariable(const TCHAR* Name, bool DefaultValue, const TCHAR* Help,
                                                      uint32 Flags = ECVF_Default) = 0;
    virtual IConsoleVariable* RegisterConsoleVariable(const TCHAR* Name, int32 DefaultValue,
                                                      const TCHAR* Help, uint32 Flags = ECVF_Default) = 0;
    virtual IConsoleVariable* RegisterConsoleVariable(const TCHAR* Name, float DefaultValue,
                                                      const TCHAR* Help, uint32 Flags = ECVF_Default) = 0;
    virtual IConsoleVariable* RegisterConsoleVariable(const TCHAR* Name, const FString& DefaultValue,
                                                      const TCHAR* Help, uint32 Flags = ECVF_Default) = 0;
    // Without this a string literal would pick the bool overload.
    IConsoleVariable* RegisterConsoleVariable(const TCHAR* Name, const TCHAR* DefaultValue, const TCHAR* Help,
                                              uint32 Flags = ECVF_Default)
    {
        return RegisterConsoleVariable(Name, FString(DefaultValue), Help, Flags);
    }

    /** The registered variable of that name (case ignored), or null. */
    virtual IConsoleVariable* FindConsoleVariable(const TCHAR* Name) const = 0;
    /** The registered console object of that name (case ignored), or null. */
    virtual IConsoleObject* FindConsoleObject(const TCHAR* Name) const = 0;

    /** Removes Object from lookup, keeping it alive with its state; null or unregistered: no effect. */
    virtual void UnregisterConsoleObject(IConsoleObject* Object) = 0;
    /** Removes the object of that name from lookup; an unknown name has no effect. */
    virtual void UnregisterConsoleObject(const TCHAR* Name) = 0;

    /** Runs "name value" (e.g. "r.SetRes 1920x1080"): sets the variable and returns true; false for an
     *  unknown name, a read-only variable or a value malformed for its type. A name alone only queries
     *  (true, nothing changes). The rest of the line is the value; surrounding quotes are dropped. */
    virtual bool ProcessConsoleLine(const FString& Line) = 0;

    /** Names of the registered objects, in registration order. */
    virtual TArray<FString> GetConsoleObjectNames() const = 0;
};

namespace QM::Console::Detail
{
template <typename T>
struct TConsoleValue;
template <>
struct TConsoleValue<bool>
{
    static bool Read(const IConsoleVariable& Variable) { return Variable.GetBool(); }
};
template <>
struct TConsoleValue<int32>
{
    static int32 Read(const IConsoleVariable& Variable) { return Variable.GetInt(); }
};
template <>
struct TConsoleValue<float>
{
    static float Read(const IConsoleVariable& Variable) { return Variable.GetFloat(); }
};
template <>
struct TConsoleValue<FString>
{
    static FString Read(const IConsoleVariable& Variable) { return Variable.GetString(); }
};
} // namespace QM::Console::Detail

/** A console variable owned by a static object: registered by its constructor, unregistered by its
 *  destructor (at process exit for a static), readable through this object for its whole life. */
template <typename T>
class TAutoConsoleVariable
{
    static_assert(std::is_same_v<T, bool> || std::is_same_v<T, int32> || std::is_same_v<T, float> ||
                      std::is_same_v<T, FString>,
                  "Console variables are bool, int32, float or FString.");

public:
    TAutoConsoleVariable(const TCHAR* Name, const T& DefaultValue, const TCHAR* Help,
                         uint32 Flags = ECVF_Default)
        : Variable(IConsoleManager::Get().RegisterConsoleVariable(Name, DefaultValue, Help, Flags))
    {
    }
    ~TAutoConsoleVariable() { IConsoleManager::Get().UnregisterConsoleObject(Variable); }
    TAutoConsoleVariable(const TAutoConsoleVariable&) = delete;
    TAutoConsoleVariable& operator=(const TAutoConsoleVariable&) = delete;

    /** The current value; a Set from the console shows at the very next read. */
    T GetValueOnGameThread() const { return QM::Console::Detail::TConsoleValue<T>::Read(*Variable); }
    T GetValueOnAnyThread() const { return GetValueOnGameThread(); }

    IConsoleVariable* AsVariable() const { return Variable; }
    IConsoleVariable* operator->() const { return Variable; }

private:
    IConsoleVariable* Variable; // owned by the manager, alive until the process ends
};
