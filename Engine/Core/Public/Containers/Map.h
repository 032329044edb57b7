#pragma once
// TMap: a hash map that keeps insertion order, as engine code expects when it iterates a map.
//   TMap<FString, int32> M; M.Add("Cave", 1);
//   if (int32* V = M.Find("cave")) ...     // FString keys hash and compare ignoring letter case
// Removal keeps the order of the remaining pairs. Pointers into the map are valid until it changes.

#include "Containers/Array.h"

#include <functional>
#include <unordered_map>
#include <utility>

template <typename K, typename V>
struct TPair
{
    K Key;
    V Value;
};

template <typename K, typename V>
class TMap
{
public:
    using ElementType = TPair<K, V>;

    int32 Num() const { return Pairs.Num(); }
    bool IsEmpty() const { return Pairs.IsEmpty(); }

    /** Sets the value of Key, adding the pair when the key is new; returns the stored value. */
    V& Add(const K& Key, const V& Value)
    {
        if (V* Existing = Find(Key))
        {
            *Existing = Value;
            return *Existing;
        }
        Index.emplace(Key, Pairs.Num());
        Pairs.Add(ElementType{Key, Value});
        return Pairs.Last().Value;
    }
    /** The value of Key, added default-constructed when the key is new. */
    V& FindOrAdd(const K& Key)
    {
        if (V* Existing = Find(Key))
            return *Existing;
        return Add(Key, V{});
    }
    V* Find(const K& Key)
    {
        const auto It = Index.find(Key);
        return It == Index.end() ? nullptr : &Pairs[It->second].Value;
    }
    const V* Find(const K& Key) const
    {
        const auto It = Index.find(Key);
        return It == Index.end() ? nullptr : &Pairs[It->second].Value;
    }
    bool Contains(const K& Key) const { return Index.count(Key) != 0; }
    V& operator[](const K& Key)
    {
        V* Found = Find(Key);
        check(Found);
        return *Found;
    }
    /** Removes Key; returns how many pairs went (0 or 1). */
    int32 Remove(const K& Key)
    {
        const auto It = Index.find(Key);
        if (It == Index.end())
            return 0;
        Pairs.RemoveAt(It->second);
        Reindex();
        return 1;
    }
    void Empty()
    {
        Pairs.Empty();
        Index.clear();
    }
    TArray<K> GetKeys() const
    {
        TArray<K> Keys;
        for (const ElementType& Pair : Pairs)
            Keys.Add(Pair.Key);
        return Keys;
    }

    auto begin() { return Pairs.begin(); }
    auto end() { return Pairs.end(); }
    auto begin() const { return Pairs.begin(); }
    auto end() const { return Pairs.end(); }

private:
    void Reindex()
    {
        Index.clear();
        for (int32 I = 0; I < Pairs.Num(); ++I)
            Index.emplace(Pairs[I].Key, I);
    }

    TArray<ElementType> Pairs;
    std::unordered_map<K, int32> Index;
};
