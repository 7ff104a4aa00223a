#pragma once

namespace Pellit::Containers {

// The iteration protocol of every iterator: a container's factory operation allocates the iterator and
// the caller deletes it. A new iterator is done until First; the caller loops while !IsDone(), reading
// GetCurrent and calling Next. Close stops early; First restarts. The container must not change while
// an iterator over it is in use.
// Not synchronised: the thread that walks the container, which must not change meanwhile.
template <class I>
class IConstIterator
{
public:
    virtual bool IsDone() const = 0;
    virtual void Close() = 0;
    virtual void First() = 0;
    // On a done iterator it stays done.
    virtual void Next() = 0;
    // Only while not done.
    virtual const I& GetCurrent() const = 0;
    virtual ~IConstIterator() = default;
};

// Not synchronised: the thread that walks the container, which must not change meanwhile.
template <class I>
class IIterator : public virtual IConstIterator<I>
{
public:
    using IConstIterator<I>::GetCurrent;
    virtual I& GetCurrent() = 0;
};

// Not synchronised: the thread that walks the container, which must not change meanwhile.
template <class T>
class IConstValueIterator
{
public:
    virtual bool IsDone() const = 0;
    virtual void Close() = 0;
    virtual void First() = 0;
    virtual void Next() = 0;
    virtual T GetValue() const = 0;
    virtual ~IConstValueIterator() = default;
};

// Not synchronised: the thread that walks the container, which must not change meanwhile.
template <class I>
class TIConst2WaysIterator : public virtual IConstIterator<I>
{
public:
    // Done when there is no element.
    virtual void Last() = 0;
    // Before the first element the iterator is done; on a done iterator nothing changes.
    virtual void Previous() = 0;
};

template <class I>
class I2WaysIterator : public virtual IIterator<I>, public virtual TIConst2WaysIterator<I>
{};

} // namespace Pellit::Containers
