#pragma once
// TArray: the engine's dynamic array, a std::vector with the members engine code calls.
//   TArray<int32> A; A.Add(3); A.AddUnique(3);   // A.Num() == 1
//   A.Remove(3);                                 // removes every equal element, returns the count
// Indices are int32; INDEX_NONE means "not found".

#include "CoreTypes.h"

#include <algorithm>
#include <initializer_list>
#include <vector>

template <typename T>
class TArray : public std::vector<T>
{
    using Super = std::vector<T>;

public:
    using Super::Super;
    TArray() = default;
    TArray(std::initializer_list<T> Init) : Super(Init) {}

    int32 Num() const { return static_cast<int32>(this->size()); }
    bool IsEmpty() const { return this->empty(); }
    bool IsValidIndex(int32 Index) const { return Index >= 0 && Index < Num(); }

    int32 Add(const T& Item)
    {
        this->push_back(Item);
        return Num() - 1;
    }
    int32 Add(T&& Item)
    {
        this->push_back(std::move(Item));
        return Num() - 1;
    }
    template <typename... ArgTypes>
    int32 Emplace(ArgTypes&&... Args)
    {
        this->emplace_back(std::forward<ArgTypes>(Args)...);
        return Num() - 1;
    }
    /** Adds Item unless an equal element is present; returns the index of the element either way. */
    int32 AddUnique(const T& Item)
    {
        const int32 Existing = Find(Item);
        return Existing != INDEX_NONE ? Existing : Add(Item);
    }
    void Append(const TArray& Other) { this->insert(this->end(), Other.begin(), Other.end()); }
    void Insert(const T& Item, int32 Index) { this->insert(this->begin() + Index, Item); }

    template <typename KeyType>
    int32 Find(const KeyType& Item) const
    {
        for (int32 Index = 0; Index < Num(); ++Index)
        {
            if ((*this)[Index] == Item)
                return Index;
        }
        return INDEX_NONE;
    }
    template <typename KeyType>
    bool Contains(const KeyType& Item) const
    {
        return Find(Item) != INDEX_NONE;
    }
    template <typename Predicate>
    int32 IndexOfByPredicate(Predicate Pred) const
    {
        for (int32 Index = 0; Index < Num(); ++Index)
        {
            if (Pred((*this)[Index]))
                return Index;
        }
        return INDEX_NONE;
    }
    template <typename Predicate>
    bool ContainsByPredicate(Predicate Pred) const
    {
        return IndexOfByPredicate(Pred) != INDEX_NONE;
    }
    /** Pointer to the first element that satisfies Pred, or null; valid until the array changes. */
    template <typename Predicate>
    T* FindByPredicate(Predicate Pred)
    {
        const int32 Index = IndexOfByPredicate(Pred);
        return Index == INDEX_NONE ? nullptr : &(*this)[Index];
    }
    template <typename Predicate>
    const T* FindByPredicate(Predicate Pred) const
    {
        const int32 Index = IndexOfByPredicate(Pred);
        return Index == INDEX_NONE ? nullptr : &(*this)[Index];
    }

    /** Removes every element equal to Item, keeping the order of the rest; returns how many went. */
    template <typename KeyType>
    int32 Remove(const KeyType& Item)
    {
        return RemoveAll([&Item](const T& Element) { return Element == Item; });
    }
    /** Removes the first element equal to Item; returns 1 when one was removed. */
    template <typename KeyType>
    int32 RemoveSingle(const KeyType& Item)
    {
        const int32 Index = Find(Item);
        if (Index == INDEX_NONE)
            return 0;
        RemoveAt(Index);
        return 1;
    }
    template <typename Predicate>
    int32 RemoveAll(Predicate Pred)
    {
        const auto NewEnd = std::remove_if(this->begin(), this->end(), Pred);
        const int32 Removed = static_cast<int32>(this->end() - NewEnd);
        this->erase(NewEnd, this->end());
        return Removed;
    }
    void RemoveAt(int32 Index, int32 Count = 1)
    {
        this->erase(this->begin() + Index, this->begin() + Index + Count);
    }
    void Empty(int32 Slack = 0)
    {
        this->clear();
        if (Slack > 0)
            this->reserve(static_cast<size_t>(Slack));
    }
    void Reset() { this->clear(); }
    void Reserve(int32 Count) { this->reserve(static_cast<size_t>(Count)); }
    void SetNum(int32 Count) { this->resize(static_cast<size_t>(Count)); }
    T& Last(int32 FromEnd = 0) { return (*this)[Num() - 1 - FromEnd]; }
    const T& Last(int32 FromEnd = 0) const { return (*this)[Num() - 1 - FromEnd]; }
    T Pop()
    {
        T Item = std::move(this->back());
        this->pop_back();
        return Item;
    }
    void Sort() { std::stable_sort(this->begin(), this->end()); }
    template <typename Predicate>
    void Sort(Predicate Pred)
    {
        std::stable_sort(this->begin(), this->end(), Pred);
    }
    T* GetData() { return this->data(); }
    const T* GetData() const { return this->data(); }
};
