#pragma once

#include <cstdint>
#include <type_traits>
#include <utility>

#include "Common/Pellit/Core/EventProvider.h"

namespace Pellit::Core {

// A parameterless callback.
// Runs on the thread that executes it, which its holder (event provider, timer, invoker) names.
class ICommand
{
public:
    virtual void Execute() = 0;
    virtual ~ICommand() = default;
};

// A callback with one argument; also the listener of argument event providers.
// Runs on the thread that executes it, which its holder names.
template <class A>
class TIArgCommand
{
public:
    virtual void Execute(A argument) = 0;
    virtual ~TIArgCommand() = default;
};

// A callback that answers a result.
// Runs on the thread that executes it, which its holder names.
template <class R>
class TIReturnCommand
{
public:
    virtual R Execute() = 0;
    virtual ~TIReturnCommand() = default;
};

// Runs on the thread that executes it, which its holder names.
template <class R, class A>
class TIArgReturnCommand
{
public:
    virtual R Execute(A argument) = 0;
    virtual ~TIArgReturnCommand() = default;
};

// Binds an object and one of its members without arguments; owns nothing. It is also a listener:
// notifying runs the same member, so the same object serves as command and as listener.
template <class T, class R = void>
class TCommand : public virtual ICommand, public virtual INotify
{
public:
    using Member = R (T::*)();

    TCommand(T* object, Member member) noexcept : member(member), object(object) {}

    void Execute() override { (object->*member)(); }
    void Notify() override { Execute(); }

    T* GetObject() const noexcept { return object; }

private:
    Member member;
    T* object;
};

// Runs a callable; for handing a piece of work to another thread's invoker (owned by whoever runs it).
template <class F>
class TCallCommand : public ICommand
{
public:
    explicit TCallCommand(F function) : function(std::move(function)) {}
    void Execute() override { function(); }

private:
    F function;
};

// The same over a const member of a const object.
template <class T, class R = void>
class TConstCommand : public virtual ICommand, public virtual INotify
{
public:
    using Member = R (T::*)() const;

    TConstCommand(const T* object, Member member) noexcept : member(member), object(object) {}

    void Execute() override { (object->*member)(); }
    void Notify() override { Execute(); }

private:
    Member member;
    const T* object;
};

// Binds an object and a member taking one argument; the member's result is discarded.
template <class T, class A, class R = void>
class TArgCommand : public virtual TIArgCommand<A>
{
public:
    using ObjectType = T;
    using ArgumentType = A;
    using Member = R (T::*)(A);

    TArgCommand(T* object, Member member) noexcept : member(member), object(object) {}

    void Execute(A argument) override { (object->*member)(static_cast<A>(argument)); }

    T* GetObject() const noexcept { return object; }

private:
    Member member;
    T* object;
};

template <class T, class A, class R = void>
class TConstArgCommand : public virtual TIArgCommand<A>
{
public:
    using Member = R (T::*)(A) const;

    TConstArgCommand(const T* object, Member member) noexcept : member(member), object(object) {}

    void Execute(A argument) override { (object->*member)(static_cast<A>(argument)); }

private:
    Member member;
    const T* object;
};

template <class T, class R>
class TReturnCommand : public virtual TIReturnCommand<R>
{
public:
    using Member = R (T::*)();

    TReturnCommand(T* object, Member member) noexcept : member(member), object(object) {}

    R Execute() override { return (object->*member)(); }

private:
    Member member;
    T* object;
};

template <class T, class R, class A>
class TArgReturnCommand : public virtual TIArgReturnCommand<R, A>
{
public:
    using Member = R (T::*)(A);

    TArgReturnCommand(T* object, Member member) noexcept : member(member), object(object) {}

    R Execute(A argument) override { return (object->*member)(static_cast<A>(argument)); }

private:
    Member member;
    T* object;
};

// Freezes the argument of a TArgCommand so that it runs as an ICommand. Numbers and flags are kept by
// value; references and pointers are kept as the pointer, never copied. With owned 1 the wrapper
// destroys the argument: an object through its virtual destructor, a C string as an array.
template <class TAC>
class TArgCommandWrapper : public TAC, public virtual ICommand
{
public:
    using ObjectType = typename TAC::ObjectType;
    using ArgumentType = typename TAC::ArgumentType;
    using Member = typename TAC::Member;

    TArgCommandWrapper(ObjectType* object, Member member, ArgumentType argument, uint32_t owned = 0)
        : TAC(object, member),
          argument(Store(argument)),
          owned(owned)
    {}

    TArgCommandWrapper(const TArgCommandWrapper&) = delete;
    TArgCommandWrapper& operator=(const TArgCommandWrapper&) = delete;

    ~TArgCommandWrapper() override
    {
        if (owned != 1)
            return;
        if constexpr (std::is_reference_v<ArgumentType>) {
            delete argument;
        } else if constexpr (std::is_pointer_v<ArgumentType>) {
            using Pointee = std::remove_cv_t<std::remove_pointer_t<ArgumentType>>;
            if constexpr (std::is_same_v<Pointee, char>)
                delete[] argument;
            else
                delete argument;
        }
    }

    using TAC::Execute;
    void Execute() override
    {
        if constexpr (std::is_reference_v<ArgumentType>)
            TAC::Execute(*argument);
        else
            TAC::Execute(argument);
    }

private:
    using Stored = std::conditional_t<std::is_reference_v<ArgumentType>, std::remove_reference_t<ArgumentType>*,
                                      std::decay_t<ArgumentType>>;

    static Stored Store(ArgumentType a) noexcept
    {
        if constexpr (std::is_reference_v<ArgumentType>)
            return &a;
        else
            return a;
    }

    Stored argument;
    uint32_t owned;
};

} // namespace Pellit::Core
