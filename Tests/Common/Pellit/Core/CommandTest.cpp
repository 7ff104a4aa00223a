/*
 * Tests commands, which bind an object to a member function, and the event provider that hands an
 * argument to its listeners. A plain command and a wrapper holding a fixed argument both run
 * through ICommand, and a command can also be registered as a listener. The helper types record
 * calls, addresses and destructions in fields, which the tests read afterwards.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Common/Pellit/Core/ArgEventProvider.h"
#include "Common/Pellit/Core/Command.h"
#include "Common/Pellit/Core/EventProvider.h"

using namespace Pellit::Core;

namespace {

struct IBase
{
    virtual void Run() = 0;
    virtual ~IBase() = default;
};

// Reached through a virtual base, with a virtual member: the full member pointer must find the override.
struct Target : virtual IBase
{
    void Run() override { ++runs; }
    void Add(int n) { total += n; }
    // Keeps the address, not a copy, so a test can tell whether the caller's own string arrived.
    void Take(const std::string& s) { seen = &s; }
    // Returns false on the first call and true afterwards, so two calls show that the real result
    // is passed back.
    bool Check() { return ++checks > 1; }
    bool Accept(int n) { return n > 2; }
    int Peek() const { return total; }
    int runs = 0;
    int total = 0;
    int checks = 0;
    const std::string* seen = nullptr;
};

// Counts destructions through a pointer to a counter that outlives the object, so the count can be
// read after deletion.
struct Counted
{
    explicit Counted(int* deaths) : deaths(deaths) {}
    virtual ~Counted() { ++*deaths; }
    int* deaths;
};

struct Sink
{
    void TakeCounted(Counted*) {}
    void TakeText(const char*) {}
    void TakeRef(const Counted&) {}
};

TEST(CommandTest, TCommandCallsAVirtualMemberThroughAVirtualBaseAndServesAsListener)
{
    Target target;
    TCommand<IBase> command(&target, &IBase::Run);
    command.Execute();
    EXPECT_EQ(target.runs, 1);

    CEventProvider provider;
    provider.AddNotify(&command);
    provider.Notify();
    EXPECT_EQ(target.runs, 2);
}

TEST(CommandTest, ArgumentAndReturnFormsPassTheArgumentAndTheResult)
{
    Target target;
    TArgCommand<Target, int> add(&target, &Target::Add);
    add.Execute(5);
    EXPECT_EQ(target.total, 5);

    TReturnCommand<Target, bool> check(&target, &Target::Check);
    EXPECT_FALSE(check.Execute());
    EXPECT_TRUE(check.Execute());

    TArgReturnCommand<Target, bool, int> accept(&target, &Target::Accept);
    TIArgReturnCommand<bool, int>& face = accept;
    EXPECT_FALSE(face.Execute(2));
    EXPECT_TRUE(face.Execute(3));

    TConstCommand<Target, int> peek(&target, &Target::Peek);
    peek.Execute(); // the result is discarded
}

TEST(CommandTest, WrapperFreezesValuesAndPassesReferencesWithoutCopying)
{
    Target target;
    // The wrapper stores 7 at construction. Execute takes no argument, so two runs add 7 twice and
    // total becomes 14.
    TArgCommandWrapper<TArgCommand<Target, int>> byValue(&target, &Target::Add, 7, 0);
    ICommand& command = byValue;
    command.Execute();
    command.Execute();
    EXPECT_EQ(target.total, 14);

    const std::string text = "kept";
    TArgCommandWrapper<TArgCommand<Target, const std::string&>> byRef(&target, &Target::Take, text, 0);
    static_cast<ICommand&>(byRef).Execute();
    EXPECT_EQ(target.seen, &text);
}

TEST(CommandTest, WrapperDestroysItsArgumentOnlyWhenOwnedIsOne)
{
    Sink sink;
    int deaths = 0;
    // Only the value 1 hands over the argument. With 0 or 2 the caller still owns it, so deaths
    // must stay 0 until the explicit delete.
    for (uint32_t owned : {0u, 2u}) {
        deaths = 0;
        Counted* borrowed = new Counted(&deaths);
        delete static_cast<ICommand*>(
            new TArgCommandWrapper<TArgCommand<Sink, Counted*>>(&sink, &Sink::TakeCounted, borrowed, owned));
        EXPECT_EQ(deaths, 0) << "owned " << owned;
        delete borrowed;
    }
    deaths = 0;

    delete static_cast<ICommand*>(
        new TArgCommandWrapper<TArgCommand<Sink, Counted*>>(&sink, &Sink::TakeCounted, new Counted(&deaths), 1));
    EXPECT_EQ(deaths, 1);

    // Ownership also works through a reference: the wrapper deletes the object it refers to.
    // deaths is not reset here, so it goes from 1 to 2.
    Counted* byRef = new Counted(&deaths);
    delete static_cast<ICommand*>(
        new TArgCommandWrapper<TArgCommand<Sink, const Counted&>>(&sink, &Sink::TakeRef, *byRef, 1));
    EXPECT_EQ(deaths, 2);

    // Allocated with new[] because an owning wrapper releases text with delete[]; a string literal
    // could not be used here.
    char* text = new char[4]{'a', 'b', 'c', 0};
    delete static_cast<ICommand*>(
        new TArgCommandWrapper<TArgCommand<Sink, const char*>>(&sink, &Sink::TakeText, text, 1)); // delete[] under ASan
}

// Records the argument; optionally acts on the provider while it runs.
struct ArgRecorder : TIArgCommand<int>
{
    void Execute(int a) override
    {
        seen.push_back(a);
        if (action)
            action(a);
    }
    std::vector<int> seen;
    std::function<void(int)> action;
};

TEST(ArgEventProviderTest, PassesTheArgumentInOrderAndSkipsABusyListener)
{
    TArgEventProvider<int> provider;
    ArgRecorder first, second;
    first.action = [&](int a) {
        if (a < 3)
            provider.Notify(a + 1); // re-entry: first is busy and skipped, second gets every value
    };
    provider.AddNotify(&first);
    provider.AddNotify(second);
    provider.Notify(1);
    EXPECT_EQ(first.seen, (std::vector<int>{1}));
    // The nested pass delivers 2 to second, and the outer pass then ends without delivering 1.
    // That is why second holds a single value.
    EXPECT_EQ(second.seen, (std::vector<int>{2}));
}

TEST(ArgEventProviderTest, RemovalFormsAndSelfRemovalDuringAPass)
{
    TArgEventProvider<int> provider;
    ArgRecorder a, b;
    provider.AddNotify(&a);
    provider.AddNotify(&b);
    provider.AddNotify(&a);
    provider.RemoveNotify(&a); // every registration
    provider.Notify(4);
    EXPECT_TRUE(a.seen.empty());
    EXPECT_EQ(b.seen, (std::vector<int>{4}));

    TIArgCommand<int>* held = new ArgRecorder;
    provider.AddNotify(held);
    // The pointer is passed as a variable because this form deletes the listener and sets the
    // variable to null.
    provider.RemoveNotify(held, true);
    EXPECT_EQ(held, nullptr);

    // b removes itself while handling 5. The pass must still go on to a, and the later 6 must
    // reach a alone.
    b.action = [&](int) { provider.RemoveNotify(&b); };
    provider.AddNotify(&a);
    provider.Notify(5);
    provider.Notify(6);
    EXPECT_EQ(b.seen, (std::vector<int>{4, 5}));
    EXPECT_EQ(a.seen, (std::vector<int>{5, 6}));
}

} // namespace
