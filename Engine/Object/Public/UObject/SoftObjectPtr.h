#pragma once
// TSoftObjectPtr: an object path plus a weak pointer. Get() yields the loaded object with that path
// (of the right class) or null; it never loads. A reference "is set" while it holds a path, whether
// or not the path resolves.
//   TSoftObjectPtr<AActor> Soft(Actor);     // path and weak pointer
//   Soft.IsNull();                          // false while a path is held; Soft.Get() null once destroyed

#include "UObject/UObjectGlobals.h"
#include "UObject/WeakObjectPtr.h"

/** An object path, as soft references store it. */
struct FSoftObjectPath
{
    FSoftObjectPath() = default;
    FSoftObjectPath(const FString& InPath) : Path(InPath) {}
    FSoftObjectPath(const char* InPath) : Path(InPath) {}
    FSoftObjectPath(const UObject* Object) : Path(Object ? Object->GetPathName() : FString()) {}

    bool IsNull() const { return Path.IsEmpty(); }
    bool IsValid() const { return !IsNull(); }
    const FString& ToString() const { return Path; }
    /** The asset name: the top-level object's name, between the first '.' and any ':' (subobjects);
     *  empty for a path that names only a package ("/Game/Maps/Cave"). */
    FString GetAssetName() const;
    /** The package name: the text before the first '.'. */
    FString GetLongPackageName() const;
    UObject* ResolveObject() const
    {
        return IsNull() ? nullptr : StaticFindObject(UObject::StaticClass(), Path);
    }
    void Reset() { Path.Empty(); }
    friend bool operator==(const FSoftObjectPath& A, const FSoftObjectPath& B) { return A.Path == B.Path; }

    FString Path;
};

template <typename T>
class TSoftObjectPtr
{
public:
    TSoftObjectPtr() = default;
    TSoftObjectPtr(std::nullptr_t) {}
    TSoftObjectPtr(const T* Object) : Weak(Object), SoftPath(Object) {}
    explicit TSoftObjectPtr(const FSoftObjectPath& Path) : SoftPath(Path) {}
    template <typename U, typename = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    TSoftObjectPtr(const TSoftObjectPtr<U>& Other)
        : Weak(Other.GetWeak().Get()), SoftPath(Other.ToSoftObjectPath())
    {
    }

    /** The live object: the cached one while it lives, else a live object of class T at the path. */
    T* Get() const
    {
        if (UObject* Cached = Weak.Get())
            return QM::Detail::ObjectCast<T>(Cached);
        if (SoftPath.IsNull())
            return nullptr;
        UObject* Found = StaticFindObject(T::StaticClass(), SoftPath.Path);
        if (!Found)
            return nullptr;
        Weak = FWeakObjectPtr(Found);
        return QM::Detail::ObjectCast<T>(Found);
    }
    T* operator->() const { return Get(); }
    /** True while the path resolves to a live object. */
    bool IsValid() const { return Get() != nullptr; }
    /** True when no path is held. */
    bool IsNull() const { return SoftPath.IsNull(); }
    /** True when a path is held but nothing lives there. */
    bool IsPending() const { return !IsNull() && !IsValid(); }
    void Reset()
    {
        SoftPath.Reset();
        Weak.Reset();
    }
    const FSoftObjectPath& ToSoftObjectPath() const { return SoftPath; }
    FString ToString() const { return SoftPath.ToString(); }
    FString GetAssetName() const { return SoftPath.GetAssetName(); }
    FString GetLongPackageName() const { return SoftPath.GetLongPackageName(); }
    const FWeakObjectPtr& GetWeak() const { return Weak; }

    /** Two references are equal when their paths are (letter case ignored). */
    friend bool operator==(const TSoftObjectPtr& A, const TSoftObjectPtr& B)
    {
        return A.SoftPath == B.SoftPath;
    }
    friend bool operator==(const TSoftObjectPtr& A, const T* B) { return A.SoftPath == FSoftObjectPath(B); }

private:
    // The weak pointer first: Get reads it, and only falls back to the path when it fails.
    mutable FWeakObjectPtr Weak;
    FSoftObjectPath SoftPath;
};
