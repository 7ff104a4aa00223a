/*
 * Adapts standard containers to the iteration protocol. Each class pairs a container pointer with
 * a standard iterator, and the stateless Conv functor turns the element found there into the
 * result, so one walk serves containers of objects, pointers or map entries. Anything that
 * invalidates the standard iterator, such as erasing the current element, breaks the walk.
 */
#pragma once

#include "Common/Pellit/Containers/Converters.h"
#include "Common/Pellit/Containers/Iterator.h"

namespace Pellit::Containers {

// Walks a standard list or hash map that it does not own (the container must outlive it). Done is the
// container's end position.
template <class I, class C, class Conv>
class TStdConstIterator : public virtual IConstIterator<I>
{
public:
    explicit TStdConstIterator(const C* container) : container(container), current(container->end()) {}

    bool IsDone() const override { return current == container->end(); }
    void Close() override { current = container->end(); }
    void First() override { current = container->begin(); }
    void Next() override
    {
        // Incrementing the end position is undefined, so a done iterator is put back at the end
        // instead.
        if (IsDone())
            Close();
        else
            ++current;
    }
    // Conv has to yield a reference to something that outlives this call; a temporary would be
    // gone before the caller reads it.
    const I& GetCurrent() const override { return Conv()(*current); }

private:
    const C* container;
    typename C::const_iterator current;
};

template <class I, class C, class Conv>
class TStdIterator : public virtual IIterator<I>
{
public:
    explicit TStdIterator(C* container) : container(container), current(container->end()) {}

    bool IsDone() const override { return current == container->end(); }
    void Close() override { current = container->end(); }
    void First() override { current = container->begin(); }
    void Next() override
    {
        if (IsDone())
            Close();
        else
            ++current;
    }
    const I& GetCurrent() const override { return Conv()(*current); }
    I& GetCurrent() override { return Conv()(*current); }

protected:
    C* container;
    typename C::iterator current;
};

// Over a list: also walks backwards.
template <class I, class C, class Conv>
class TStd2WaysIterator : public TStdIterator<I, C, Conv>, public virtual I2WaysIterator<I>
{
public:
    // C needs bidirectional iterators, as a list has; a hash map's iterators cannot step back.
    explicit TStd2WaysIterator(C* container) : TStdIterator<I, C, Conv>(container) {}

    void Last() override
    {
        this->current = this->container->end();
        // An empty container has nothing before its end, so the iterator stays done.
        if (!this->container->empty())
            --this->current;
    }
    void Previous() override
    {
        if (this->IsDone())
            return;
        // The first element has no predecessor, so stepping back from it goes to the end, which
        // means done. In a list of 3, Last and two Previous calls reach the first element, and a
        // third Previous finishes the walk.
        if (this->current == this->container->begin())
            this->current = this->container->end();
        else
            --this->current;
    }
};

template <class T, class C, class Conv>
class TStdConstValueIterator : public virtual IConstValueIterator<T>
{
public:
    explicit TStdConstValueIterator(const C* container) : container(container), current(container->end()) {}

    bool IsDone() const override { return current == container->end(); }
    void Close() override { current = container->end(); }
    void First() override { current = container->begin(); }
    void Next() override
    {
        if (IsDone())
            Close();
        else
            ++current;
    }
    // When Conv yields a string's text, the pointer refers into the container's entry and is valid
    // only while that text is unchanged.
    T GetValue() const override { return Conv()(*current); }

private:
    const C* container;
    typename C::const_iterator current;
};

} // namespace Pellit::Containers
