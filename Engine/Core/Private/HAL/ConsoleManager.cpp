/*
 * Keeps the registry of named console variables and converts their values between text, numbers
 * and the stored type. Registration creates an object, returns the one already registered or
 * revives a dormant one. ProcessConsoleLine finds a variable by name and hands it the text, which
 * is parsed for the variable's type. All owns the objects, while Registered points to those that
 * lookup can find; Mutex guards both. Unregistering takes an object out of lookup but does not
 * free it.
 */
#include "HAL/IConsoleManager.h"
#include "Containers/Map.h"
#include "EngineConsoleVariables.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>
#include <mutex>

namespace
{
bool IsSpace(char C)
{
    return C == ' ' || C == '\t' || C == '\r' || C == '\n';
}

std::string_view Trimmed(std::string_view Text)
{
    while (!Text.empty() && IsSpace(Text.front()))
        Text.remove_prefix(1);
    while (!Text.empty() && IsSpace(Text.back()))
        Text.remove_suffix(1);
    return Text;
}

// Text other than these four words fails and leaves OutValue as it was. So "2" is refused here,
// though TConsoleType<bool>::FromNumber takes 2.0 as true.
bool ParseBool(const FString& Text, bool& OutValue)
{
    const FString Value(Trimmed(Text.ToStdString()));
    if (Value == TEXT("1") || Value == TEXT("true"))
        OutValue = true;
    else if (Value == TEXT("0") || Value == TEXT("false"))
        OutValue = false;
    else
        return false;
    return true;
}

bool ParseInt(const FString& Text, int32& OutValue)
{
    std::string_view Value = Trimmed(Text.ToStdString());
    // from_chars does not accept a leading plus sign, so it is removed first.
    if (!Value.empty() && Value.front() == '+')
        Value.remove_prefix(1);
    int32 Parsed = 0;
    const auto [End, Error] = std::from_chars(Value.data(), Value.data() + Value.size(), Parsed);
    // End must reach the end of the text, which refuses "12abc"; a number beyond int32 fails
    // through Error. Either way OutValue is untouched.
    if (Value.empty() || Error != std::errc() || End != Value.data() + Value.size())
        return false;
    OutValue = Parsed;
    return true;
}

bool ParseFloat(const FString& Text, float& OutValue)
{
    std::string_view Value = Trimmed(Text.ToStdString());
    if (!Value.empty() && Value.front() == '+')
        Value.remove_prefix(1);
    float Parsed = 0.0f;
    const auto [End, Error] = std::from_chars(Value.data(), Value.data() + Value.size(), Parsed);
    // from_chars reads "inf" and "nan" as valid floats, so isfinite has to turn them away.
    if (Value.empty() || Error != std::errc() || End != Value.data() + Value.size() || !std::isfinite(Parsed))
        return false;
    OutValue = Parsed;
    return true;
}

// Casting a double outside int32's range is undefined, so the value is limited first: 3e9 gives
// 2147483647. NaN would pass both comparisons unchanged, so it becomes 0 up front. The cast drops
// the fraction: -2.7 gives -2.
int32 ClampToInt(double Value)
{
    if (std::isnan(Value))
        return 0;
    constexpr double Lowest = std::numeric_limits<int32>::lowest();
    constexpr double Highest = std::numeric_limits<int32>::max();
    return static_cast<int32>(Value < Lowest ? Lowest : (Value > Highest ? Highest : Value));
}

// The typed conversions of one console variable type.
template <typename T>
struct TConsoleType;

// The primary template has no body, so a variable of a type without a specialisation does not
// compile. A new type needs the same set of names as these, since TConsoleVariable calls them
// through Traits.
template <>
struct TConsoleType<bool>
{
    static constexpr EConsoleVariableType Type = EConsoleVariableType::Bool;
    static bool Parse(const FString& Text, bool& Out) { return ParseBool(Text, Out); }
    static bool FromNumber(double Value) { return Value != 0.0; }
    static bool ToBool(bool Value) { return Value; }
    static int32 ToInt(bool Value) { return Value ? 1 : 0; }
    static float ToFloat(bool Value) { return Value ? 1.0f : 0.0f; }
    static FString ToString(bool Value) { return Value ? TEXT("1") : TEXT("0"); }
};

template <>
struct TConsoleType<int32>
{
    static constexpr EConsoleVariableType Type = EConsoleVariableType::Int;
    static bool Parse(const FString& Text, int32& Out) { return ParseInt(Text, Out); }
    static int32 FromNumber(double Value) { return ClampToInt(Value); }
    static bool ToBool(int32 Value) { return Value != 0; }
    static int32 ToInt(int32 Value) { return Value; }
    static float ToFloat(int32 Value) { return static_cast<float>(Value); }
    static FString ToString(int32 Value) { return FString::FromInt(Value); }
};

template <>
struct TConsoleType<float>
{
    static constexpr EConsoleVariableType Type = EConsoleVariableType::Float;
    static bool Parse(const FString& Text, float& Out) { return ParseFloat(Text, Out); }
    static float FromNumber(double Value) { return static_cast<float>(Value); }
    static bool ToBool(float Value) { return Value != 0.0f; }
    static int32 ToInt(float Value) { return ClampToInt(Value); }
    static float ToFloat(float Value) { return Value; }
    static FString ToString(float Value) { return FString::SanitizeFloat(Value); }
};

template <>
struct TConsoleType<FString>
{
    static constexpr EConsoleVariableType Type = EConsoleVariableType::String;
    static bool Parse(const FString& Text, FString& Out)
    {
        Out = Text;
        return true;
    }
    static FString FromNumber(double Value)
    {
        // Whole numbers are written without a fraction: 5.0 becomes "5", and 1234567 keeps all its
        // digits, where SanitizeFloat would round to six. The 1e15 limit keeps the cast within
        // int64 and infinities out of it.
        return Value == std::trunc(Value) && std::abs(Value) < 1e15
                   ? FString::FromInt(static_cast<int64>(Value))
                   : FString::SanitizeFloat(Value);
    }
    static bool ToBool(const FString& Value)
    {
        bool Parsed = false;
        // Text that is not a valid bool reads as false, so "2" is false here while ToInt gives 2.
        return ParseBool(Value, Parsed) && Parsed;
    }
    // Leading number, as C's atoi/atof read it ("1920x1080" reads 1920).
    static int32 ToInt(const FString& Value) { return ClampToInt(std::strtod(*Value, nullptr)); }
    static float ToFloat(const FString& Value) { return static_cast<float>(std::strtod(*Value, nullptr)); }
    static FString ToString(const FString& Value) { return Value; }
};

// Shared state of every console object: name, help, flags and whether lookup finds it.
class FConsoleVariableBase : public IConsoleVariable
{
public:
    FConsoleVariableBase(const TCHAR* InName, const TCHAR* InHelp, uint32 InFlags)
        : Name(InName), Help(InHelp ? InHelp : ""), Flags(InFlags)
    {
    }

    const FString& GetName() const override { return Name; }
    const FString& GetHelp() const override { return Help; }
    uint32 GetFlags() const override { return Flags; }
    bool IsRegistered() const override { return bRegistered; }
    FConsoleVariableMulticastDelegate& OnChangedDelegate() override { return OnChanged; }

    // Puts a dormant object back in service with new help and flags. Its name, value and OnChanged
    // bindings stay as they were.
    void Revive(const TCHAR* InHelp, uint32 InFlags)
    {
        Help = InHelp ? InHelp : "";
        Flags = InFlags;
        bRegistered = true;
    }
    void MarkUnregistered() { bRegistered = false; }

protected:
    void NotifyChanged() { OnChanged.Broadcast(this); }

private:
    FString Name;
    FString Help;
    uint32 Flags;
    bool bRegistered = true;
    FConsoleVariableMulticastDelegate OnChanged;
};

template <typename T>
class TConsoleVariable final : public FConsoleVariableBase
{
    using Traits = TConsoleType<T>;

public:
    TConsoleVariable(const TCHAR* InName, const T& InDefault, const TCHAR* InHelp, uint32 InFlags)
        : FConsoleVariableBase(InName, InHelp, InFlags), Value(InDefault)
    {
    }

    EConsoleVariableType GetType() const override { return Traits::Type; }
    bool GetBool() const override { return Traits::ToBool(Value); }
    int32 GetInt() const override { return Traits::ToInt(Value); }
    float GetFloat() const override { return Traits::ToFloat(Value); }
    FString GetString() const override { return Traits::ToString(Value); }

protected:
    bool SetFromString(const FString& Text) override
    {
        // Parsing into a temporary means that refused text leaves Value alone and notifies nobody.
        T Parsed{};
        if (!Traits::Parse(Text, Parsed))
            return false;
        Value = std::move(Parsed);
        // Listeners are told after the store, so they read the new value. They are told even when
        // it equals the old one.
        NotifyChanged();
        return true;
    }
    void SetFromNumber(double Number) override
    {
        Value = Traits::FromNumber(Number);
        NotifyChanged();
    }

private:
    T Value;
};

class FConsoleManager final : public IConsoleManager
{
public:
    // The manager passes itself because IConsoleManager::Get() is still initialising its static
    // here, and calling it would re-enter that initialisation. Mutex and both containers are
    // already constructed when this body runs, so registration works.
    FConsoleManager() { QM::Console::RegisterEngineConsoleVariables(*this); }

    IConsoleVariable* RegisterConsoleVariable(const TCHAR* Name, bool DefaultValue, const TCHAR* Help,
                                              uint32 Flags) override
    {
        return Register<bool>(Name, DefaultValue, Help, Flags);
    }
    IConsoleVariable* RegisterConsoleVariable(const TCHAR* Name, int32 DefaultValue, const TCHAR* Help,
                                              uint32 Flags) override
    {
        return Register<int32>(Name, DefaultValue, Help, Flags);
    }
    IConsoleVariable* RegisterConsoleVariable(const TCHAR* Name, float DefaultValue, const TCHAR* Help,
                                              uint32 Flags) override
    {
        return Register<float>(Name, DefaultValue, Help, Flags);
    }
    IConsoleVariable* RegisterConsoleVariable(const TCHAR* Name, const FString& DefaultValue,
                                              const TCHAR* Help, uint32 Flags) override
    {
        return Register<FString>(Name, DefaultValue, Help, Flags);
    }

    IConsoleVariable* FindConsoleVariable(const TCHAR* Name) const override
    {
        IConsoleObject* Object = FindConsoleObject(Name);
        return Object ? Object->AsVariable() : nullptr;
    }

    IConsoleObject* FindConsoleObject(const TCHAR* Name) const override
    {
        if (!Name)
            return nullptr;
        std::lock_guard Lock(Mutex);
        // Found points at the map's entry, so the object pointer is read out of it while the lock
        // is still held.
        FConsoleVariableBase* const* Found = Registered.Find(FString(Name));
        return Found ? *Found : nullptr;
    }

    void UnregisterConsoleObject(IConsoleObject* Object) override
    {
        if (!Object)
            return;
        std::lock_guard Lock(Mutex);
        FConsoleVariableBase* const* Found = Registered.Find(Object->GetName());
        // A matching name is not enough: once an int variable is unregistered and a float one
        // takes its name, unregistering the int again must not remove the float.
        if (Found && *Found == Object)
        {
            (*Found)->MarkUnregistered();
            Registered.Remove(Object->GetName());
        }
    }

    void UnregisterConsoleObject(const TCHAR* Name) override
    {
        // The lookup releases Mutex before the other overload takes it; std::mutex is not
        // recursive, so holding it across both would deadlock. An unknown name gives null, which
        // that overload ignores.
        UnregisterConsoleObject(FindConsoleObject(Name));
    }

    // A name alone returns true and changes nothing; a name with a value sets it. An empty line,
    // an unknown name, a value for a read-only variable or one that Set refuses gives false.
    bool ProcessConsoleLine(const FString& Line) override
    {
        const std::string_view Text = Trimmed(Line.ToStdString());
        size_t NameEnd = 0;
        while (NameEnd < Text.size() && !IsSpace(Text[NameEnd]))
            ++NameEnd;
        if (NameEnd == 0)
            return false;
        IConsoleVariable* Variable = FindConsoleVariable(*FString(Text.substr(0, NameEnd)));
        if (!Variable)
            return false;
        std::string_view Value = Trimmed(Text.substr(NameEnd));
        if (Value.empty())
            return true;
        if (Variable->TestFlags(ECVF_ReadOnly))
            return false;
        // One pair of quotes comes off, which preserves spaces inside it. The empty check has
        // already run, so a value of "" passes an empty string to Set instead of counting as no
        // value. The size test stops a lone quote from matching as both front and back.
        if (Value.size() >= 2 && Value.front() == '"' && Value.back() == '"')
            Value = Value.substr(1, Value.size() - 2);
        return Variable->Set(FString(Value));
    }

    TArray<FString> GetConsoleObjectNames() const override
    {
        std::lock_guard Lock(Mutex);
        TArray<FString> Names;
        for (const auto& Pair : Registered)
            Names.Add(Pair.Value->GetName());
        return Names;
    }

private:
    template <typename T>
    IConsoleVariable* Register(const TCHAR* Name, const T& DefaultValue, const TCHAR* Help, uint32 Flags)
    {
        checkf(Name && *Name, "A console variable needs a name.");
        std::lock_guard Lock(Mutex);
        const FString Key(Name);
        if (FConsoleVariableBase* const* Found = Registered.Find(Key))
        {
            checkf((*Found)->GetType() == TConsoleType<T>::Type,
                   "A console variable of this name is already registered with another type: rename one.");
            // The first registration wins: the default, help and flags of a later call are
            // ignored.
            return *Found;
        }
        // Callers may still hold a pointer to a dormant object, so a matching name and type reuses
        // it and that pointer serves the new registration. DefaultValue is not applied: a variable
        // left at 5 comes back as 5.
        for (const std::unique_ptr<FConsoleVariableBase>& Dormant : All)
        {
            if (!Dormant->IsRegistered() && Dormant->GetName() == Key &&
                Dormant->GetType() == TConsoleType<T>::Type)
            {
                Dormant->Revive(Help, Flags);
                Registered.Add(Key, Dormant.get());
                return Dormant.get();
            }
        }
        // Growing All moves the unique_ptrs, not the objects, so the raw pointers in Registered
        // stay valid.
        All.push_back(std::make_unique<TConsoleVariable<T>>(Name, DefaultValue, Help, Flags));
        Registered.Add(Key, All.back().get());
        return All.back().get();
    }

    mutable std::mutex Mutex;
    // Every object ever made, registered or not: none is freed, so pointers held anywhere stay valid.
    std::vector<std::unique_ptr<FConsoleVariableBase>> All;
    // The registered ones by name; FString keys compare and hash ignoring letter case.
    TMap<FString, FConsoleVariableBase*> Registered;
};
} // namespace

// The first call constructs the manager, which registers the engine's variables; other threads
// calling meanwhile wait for that to finish.
IConsoleManager& IConsoleManager::Get()
{
    // Deliberately never deleted: console variables unregister from static destructors at exit.
    static IConsoleManager* const Manager = new FConsoleManager();
    return *Manager;
}
