/*
 * Joins two iterators into one that yields the first one's elements and then the second one's. The
 * chain template holds the walk: it points at the half being read, forwards calls to it and moves
 * on when the first half runs out. The three wrappers put an iterator interface on that chain and
 * differ just in how they read the current element.
 */
#pragma once

#include "Common/Pellit/Containers/Iterator.h"

namespace Pellit::Containers {

namespace Detail {
// The walk of a chaining iterator: every element of the first iterator, then every element of the
// second. Owns both; a null iterator counts as an empty one.
template <class It>
class TIteratorChain
{
public:
    // Takes ownership of both pointers, so they must be two distinct heap objects that nothing
    // else deletes.
    TIteratorChain(It* first, It* second) noexcept : first(first), second(second), current(first) {}
    TIteratorChain(const TIteratorChain&) = delete;
    TIteratorChain& operator=(const TIteratorChain&) = delete;
    ~TIteratorChain()
    {
        delete first;
        delete second;
    }

    bool IsDone() const { return !current || current->IsDone(); }
    void Close()
    {
        if (first)
            first->Close();
        if (second)
            second->Close();
    }
    void First()
    {
        current = first;
        if (first)
            first->First();
        // An empty or null first half is skipped at once; otherwise the chain would report done
        // while the second half still had elements.
        if (IsDone())
            StartSecond();
    }
    void Next()
    {
        if (current)
            current->Next();
        // The comparison with first keeps the second half from being restarted when it ends, which
        // would loop forever. With halves of 2 and 1 elements, the second Next enters the second
        // half and the third leaves the chain done.
        if (current == first && IsDone())
            StartSecond();
    }
    It* Current() const noexcept { return current; }

private:
    void StartSecond()
    {
        current = second;
        if (second)
            second->First();
    }

    It* first;
    It* second;
    It* current;
};
} // namespace Detail

template <class I, class It = IIterator<I>>
class TIteratorMux : public virtual It
{
public:
    TIteratorMux(It* first, It* second) noexcept : chain(first, second) {}

    bool IsDone() const override { return chain.IsDone(); }
    void Close() override { chain.Close(); }
    void First() override { chain.First(); }
    void Next() override { chain.Next(); }
    // Current() gives a pointer to non-const even here, so the cast is what selects the const
    // overload.
    const I& GetCurrent() const override { return static_cast<const It*>(chain.Current())->GetCurrent(); }
    I& GetCurrent() override { return chain.Current()->GetCurrent(); }

private:
    Detail::TIteratorChain<It> chain;
};

template <class I, class It = IConstIterator<I>>
class TConstIteratorMux : public virtual It
{
public:
    TConstIteratorMux(It* first, It* second) noexcept : chain(first, second) {}

    bool IsDone() const override { return chain.IsDone(); }
    void Close() override { chain.Close(); }
    void First() override { chain.First(); }
    void Next() override { chain.Next(); }
    const I& GetCurrent() const override { return chain.Current()->GetCurrent(); }

private:
    Detail::TIteratorChain<It> chain;
};

template <class T, class It = IConstValueIterator<T>>
class TConstValueIteratorMux : public virtual It
{
public:
    TConstValueIteratorMux(It* first, It* second) noexcept : chain(first, second) {}

    bool IsDone() const override { return chain.IsDone(); }
    void Close() override { chain.Close(); }
    void First() override { chain.First(); }
    void Next() override { chain.Next(); }
    T GetValue() const override { return chain.Current()->GetValue(); }

private:
    Detail::TIteratorChain<It> chain;
};

} // namespace Pellit::Containers
