/*
 * Exercises the thread-shared value holders through which an editor and a filter exchange texts,
 * curves and custom properties. On the input side a new value replaces the current
 * reference-counted item, and the old one waits in a garbage list until nobody holds it and the
 * collector thread removes it. On the output side a factory reads the filter's own object under a
 * lock, or a copy of its own after SetValue. The tests follow values by counting notifications,
 * garbage entries and live instances, and some use real threads to check the locking and the place
 * of destruction.
 */
#include "Common/Pellit/Audio/Plugin/CaptureObjectFactory.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Common/Pellit/Containers/Vector.h"
#include "Common/Pellit/Math/ConstantFunction.h"
#include "Common/Pellit/System/CriticalSection.h"
#include "Support/CountingNotify.h"

using namespace Pellit;
using namespace Pellit::Audio::Plugin;
using DataModel::Objects::CCurveInfo;
using DataModel::Objects::CCustomPropertyInfo;
using DataModel::Objects::CStringInfo;
using DataModel::Objects::IConstCurveInfo;
using DataModel::Objects::IConstCustomPropertyInfo;
using DataModel::Objects::IConstStringInfo;
using DataModel::Objects::IDynamicPropertyValue;

namespace {

using Counter = ZMTest::CCountingNotify;

// A property value with one number; counts live instances so that tests see when one is destroyed.
class CNumberValue : public virtual IDynamicPropertyValue
{
public:
    explicit CNumberValue(int n) : n(n) { ++alive; }
    // Copies must be counted too, since the destructor lowers the count for every instance; with
    // the implicit copy constructor each clone would pull the count down by one. The virtual bases
    // are listed because the most derived class is the one that initializes them.
    CNumberValue(const CNumberValue& other)
        : IDynamicObject(other),
          ISerialize(other),
          IDeSerialize(other),
          ISerializable(other),
          ITypeSerializable(other),
          IDynamicPropertyValue(other),
          n(other.n)
    {
        ++alive;
    }
    ~CNumberValue() override
    {
        --alive;
        // The id is a plain variable, so the test that reads it joins its other thread first.
        destroyedOn = std::this_thread::get_id();
    }
    const void* GetObject(const char*) const override { return nullptr; }
    void* GetObject(const char*) override { return nullptr; }
    bool Serialize(Serialization::IWriteDataStream&) const override { return true; }
    bool DeSerialize(Serialization::IReadDataStream&) override { return true; }
    const char* GetClassID() const override { return "{5E0C1D2A-0000-4000-8000-00000000C0DE}"; }
    IDynamicPropertyValue* Clone() const override { return new CNumberValue(*this); }
    // Equality goes by content: two separate objects with the same number are equal, and a value
    // of another type is not.
    bool IsEqual(const IDynamicPropertyValue& other) const override
    {
        auto* number = dynamic_cast<const CNumberValue*>(&other);
        return number != nullptr && number->n == n;
    }

    int n;
    static inline std::atomic<int> alive{0};
    static inline std::thread::id destroyedOn;
};

// Borrowed descriptions as the filter shows them.
template <class I, class C>
class Infos : public Containers::IConstVector<I>
{
public:
    // Owns the descriptions that GetItem hands out as plain pointers. Each test declares this list
    // before the collection built on it, so the descriptions are destroyed last.
    std::vector<std::unique_ptr<C>> items;
    int32_t GetCount() const override { return static_cast<int32_t>(items.size()); }
    const I* GetItem(int32_t i) const override { return items[i].get(); }
};

std::string Text(char* owned)
{
    // GetValue on a text returns a new array that belongs to the caller; the unique_ptr frees it
    // with delete[]. A null text becomes "<null>", so it can't be mistaken for an empty one.
    std::unique_ptr<char[]> text(owned);
    return text ? std::string(text.get()) : std::string("<null>");
}

} // namespace

TEST(CaptureObjectFactoryTest, TextsCompareByBytesAndAdoptedEqualTextsGoThroughGarbage)
{
    Infos<IConstStringInfo, CStringInfo> infos;
    infos.items.push_back(std::make_unique<CStringInfo>("name", nullptr, "start"));
    System::CCriticalSection inputsLock;
    CMTInputStrings strings(infos, &inputsLock);
    ASSERT_EQ(strings.GetCount(), 1);
    CMTInputString& text = strings[0];
    EXPECT_EQ(Text(text.GetValue()), "start");
    // The start value already counts as a change, so the flag has to be cleared before later
    // changes can be told apart.
    EXPECT_TRUE(text.IsChanged());
    text.ClearChanged();
    Counter changes;
    text.GetValueChangedEventProvider().AddNotify(&changes);

    std::string same = "start";
    text.SetValue(same.c_str()); // equal bytes, another pointer
    EXPECT_EQ(changes.count.load(), 0);
    EXPECT_FALSE(text.IsChanged());

    // Six bytes hold the five letters and the terminator. The array comes from new[] because
    // AdoptValue takes ownership of it.
    char* adopted = new char[6];
    std::strcpy(adopted, "start");
    text.AdoptValue(adopted); // equal: disposed of through garbage, value untouched
    EXPECT_EQ(changes.count.load(), 0);
    // Nobody else holds the rejected text, so it is already collected when the call returns.
    EXPECT_EQ(text.CountGarbage(), 0);

    text.SetValue(nullptr);
    EXPECT_EQ(changes.count.load(), 1);
    EXPECT_EQ(text.GetValue(), nullptr);
    text.SetValue(nullptr); // two null texts are equal
    EXPECT_EQ(changes.count.load(), 1);
    // Going from null to a text is a change as well, which makes two notifications in total: one
    // for null, one for "end".
    text.SetValue("end");
    EXPECT_EQ(changes.count.load(), 2);
    EXPECT_TRUE(text.IsChanged());
    EXPECT_EQ(Text(text.GetValue()), "end");
    text.GetValueChangedEventProvider().RemoveNotify(&changes);
}

TEST(CaptureObjectFactoryTest, FunctionsCompareByIdentityAndPropertiesByIsEqual)
{
    Infos<IConstCurveInfo, CCurveInfo> curves;
    curves.items.push_back(std::make_unique<CCurveInfo>("curve"));
    CMTInputCurves inputCurves(curves, nullptr);
    CMTInputCurve& curve = inputCurves[0];
    Counter changes;
    curve.GetValueChangedEventProvider().AddNotify(&changes);
    Math::CConstantFunction two(2.0);
    curve.SetValue(two);
    Math::CConstantFunction alsoTwo(2.0);
    curve.SetValue(alsoTwo); // same content, another object: a new value
    EXPECT_EQ(changes.count.load(), 2);
    // GetValue returns a clone that the caller owns; the unique_ptr deletes it.
    std::unique_ptr<Math::IFunction> copy(curve.GetValue());
    EXPECT_DOUBLE_EQ(copy->Evaluate(0.0), 2.0);
    // The item holds a clone, so handing the held object back counts as the same value.
    curve.SetValue(curve.GetCurrentItem()->GetValue());
    EXPECT_EQ(changes.count.load(), 2);
    curve.GetValueChangedEventProvider().RemoveNotify(&changes);

    const int before = CNumberValue::alive.load();
    {
        Infos<IConstCustomPropertyInfo, CCustomPropertyInfo> properties;
        properties.items.push_back(std::make_unique<CCustomPropertyInfo>("slot"));
        CMTInputCustomProperties inputs(properties, nullptr);
        CMTInputCustomProperty& property = inputs[0];
        // The temporary dies at the end of the statement and the clone stays, so from here on the
        // property keeps one live instance.
        property.SetValue(CNumberValue(1));
        Counter propertyChanges;
        property.GetValueChangedEventProvider().AddNotify(&propertyChanges);
        property.SetValue(CNumberValue(1));
        EXPECT_EQ(propertyChanges.count.load(), 0);
        property.AdoptValue(*new CNumberValue(1)); // equal: the adopted value is destroyed by the collection
        EXPECT_EQ(propertyChanges.count.load(), 0);
        EXPECT_EQ(CNumberValue::alive.load(), before + 1);
        property.AdoptValue(*new CNumberValue(2));
        EXPECT_EQ(propertyChanges.count.load(), 1);
        // Value 2 is now current and value 1 has been collected, so the count is again one above
        // the baseline.
        EXPECT_EQ(CNumberValue::alive.load(), before + 1);
        property.GetValueChangedEventProvider().RemoveNotify(&propertyChanges);
    }
    // The last value goes away together with the collection.
    EXPECT_EQ(CNumberValue::alive.load(), before);
}

// Handing the factory the object it already holds, of any kind, keeps the value alive and unchanged and
// notifies nothing.
TEST(CaptureObjectFactoryTest, AdoptingTheHeldObjectChangesNothing)
{
    Counter changes;
    Infos<IConstCurveInfo, CCurveInfo> curves;
    curves.items.push_back(std::make_unique<CCurveInfo>("curve"));
    CMTInputCurves inputCurves(curves, nullptr);
    CMTInputCurve& curve = inputCurves[0];
    curve.SetValue(Math::CConstantFunction(3.0));
    curve.GetValueChangedEventProvider().AddNotify(&changes);
    // This is the dangerous form of an equal value: disposing of the adopted object, as is done
    // for any other equal one, would destroy the value still in use. Reading the curve afterwards
    // shows that it survived.
    curve.AdoptValue(curve.GetCurrentItem()->GetValue());
    std::unique_ptr<Math::IFunction> function(curve.GetValue());
    EXPECT_DOUBLE_EQ(function->Evaluate(0.0), 3.0);
    EXPECT_EQ(curve.CountGarbage(), 0);
    curve.GetValueChangedEventProvider().RemoveNotify(&changes);

    Infos<IConstStringInfo, CStringInfo> strings;
    strings.items.push_back(std::make_unique<CStringInfo>("name", nullptr, "start"));
    CMTInputStrings inputStrings(strings, nullptr);
    CMTInputString& text = inputStrings[0];
    text.GetValueChangedEventProvider().AddNotify(&changes);
    // For texts the held pointer itself is handed back, so a second owner would lead to a double
    // delete.
    text.AdoptValue(text.GetCurrentItem()->GetValue());
    EXPECT_EQ(Text(text.GetValue()), "start");
    EXPECT_EQ(text.CountGarbage(), 0);
    text.GetValueChangedEventProvider().RemoveNotify(&changes);

    const int before = CNumberValue::alive.load();
    Infos<IConstCustomPropertyInfo, CCustomPropertyInfo> properties;
    properties.items.push_back(std::make_unique<CCustomPropertyInfo>("slot"));
    CMTInputCustomProperties inputProperties(properties, nullptr);
    CMTInputCustomProperty& property = inputProperties[0];
    property.AdoptValue(*new CNumberValue(4));
    // Counted after the value is in place, so that adopting it again can be seen neither to
    // destroy it nor to add a clone.
    const int held = CNumberValue::alive.load();
    property.GetValueChangedEventProvider().AddNotify(&changes);
    property.AdoptValue(property.GetCurrentItem()->GetValue());
    EXPECT_EQ(CNumberValue::alive.load(), held);
    EXPECT_EQ(dynamic_cast<const CNumberValue&>(property.GetCurrentItem()->GetValue()).n, 4);
    EXPECT_EQ(property.CountGarbage(), 0);
    property.GetValueChangedEventProvider().RemoveNotify(&changes);
    // One counter served all three kinds, so a notification from any of them would show up here.
    EXPECT_EQ(changes.count.load(), 0);
    EXPECT_GT(held, before);
}

TEST(CaptureObjectFactoryTest, ReplacedItemLivesWhileHeldAndDiesOnlyOnTheCollectorThread)
{
    Infos<IConstCustomPropertyInfo, CCustomPropertyInfo> properties;
    properties.items.push_back(std::make_unique<CCustomPropertyInfo>("slot"));
    CMTInputCustomProperties inputs(properties, nullptr);
    CMTInputCustomProperty& property = inputs[0];
    const int before = CNumberValue::alive.load();
    property.SetValue(CNumberValue(1));

    // The filter side holds the current item.
    Core::IRefCountItem<const IDynamicPropertyValue&>* held = property.GetCurrentItem();
    // This reference is what keeps item 1 alive once it is replaced; GetCurrentItem alone does not
    // add one for the caller.
    held->AddRef();
    property.SetValue(CNumberValue(2));
    // Several passes show that collecting again and again does not free an item that is still
    // referenced.
    for (int i = 0; i < 3; ++i)
        property.CollectGarbage();
    EXPECT_EQ(property.CountGarbage(), 1);
    EXPECT_EQ(dynamic_cast<const CNumberValue&>(held->GetValue()).n, 1);
    held->Release();

    // Bound to this thread: another thread's replacement leaves the garbage alone.
    property.BindCollectorThread();
    // With the extra reference gone the old item has been collected, and only value 2 is left
    // alive.
    EXPECT_EQ(property.CountGarbage(), 0);
    EXPECT_EQ(CNumberValue::alive.load(), before + 1);
    // The join makes the results of the other thread visible here. Its temporary is also destroyed
    // over there, so destroyedOn holds the other thread's id until this thread collects.
    std::thread other([&] { property.SetValue(CNumberValue(3)); });
    other.join();
    EXPECT_EQ(property.CountGarbage(), 1);
    // Value 2 waits in garbage and value 3 is current, which makes two above the baseline.
    EXPECT_EQ(CNumberValue::alive.load(), before + 2);
    property.CollectGarbage();
    EXPECT_EQ(property.CountGarbage(), 0);
    // Value 2 was the last instance destroyed, so its destructor must have run on the bound
    // thread.
    EXPECT_EQ(CNumberValue::destroyedOn, std::this_thread::get_id());
}

TEST(CaptureObjectFactoryTest, CaptureAndReleaseNotifyOnlyOnChange)
{
    Infos<IConstStringInfo, CStringInfo> infos;
    infos.items.push_back(std::make_unique<CStringInfo>("name"));
    CMTInputStrings strings(infos, nullptr);
    Counter captures, releases;
    strings[0].GetCaptureEventProvider().AddNotify(&captures);
    strings[0].GetReleaseEventProvider().AddNotify(&releases);
    // Nothing is captured yet, so this call must stay silent. Of the two captures that follow only
    // the first notifies, which gives one event of each sort at the end.
    strings[0].Release();
    strings[0].Capture();
    strings[0].Capture();
    EXPECT_TRUE(strings[0].IsCaptured());
    strings[0].Release();
    EXPECT_EQ(captures.count.load(), 1);
    EXPECT_EQ(releases.count.load(), 1);
    strings[0].GetCaptureEventProvider().RemoveNotify(&captures);
    strings[0].GetReleaseEventProvider().RemoveNotify(&releases);
    EXPECT_STREQ(strings.GetItem(0)->GetInfo().GetName(), "name");

    Infos<IConstStringInfo, CStringInfo> none;
    // An empty description list is valid and gives a collection without items.
    CMTInputStrings empty(none, nullptr);
    EXPECT_EQ(empty.GetCount(), 0);
}

TEST(CaptureObjectFactoryTest, ReadersAndWritersOnManyThreadsNeverSeeAFreedValue)
{
    Infos<IConstStringInfo, CStringInfo> infos;
    infos.items.push_back(std::make_unique<CStringInfo>("name", nullptr, "v0"));
    System::CCriticalSection inputsLock;
    CMTInputStrings strings(infos, &inputsLock);
    CMTInputString& text = strings[0];
    std::atomic<bool> bad{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < 2; ++t)
        threads.emplace_back([&, t] {
            // The two writers use separate ranges, v0 to v499 and v1000 to v1499, and the start
            // value is v0. Every valid text therefore begins with 'v', and any other first
            // character means that a reader saw memory that had been freed.
            for (int i = 0; i < 500; ++i)
                text.SetValue(("v" + std::to_string(t * 1000 + i)).c_str());
        });
    threads.emplace_back([&] {
        for (int i = 0; i < 1000; ++i) {
            // The frame's way: take the item under the lock and keep a reference while using it.
            text.Lock();
            auto* item = text.GetCurrentItem();
            // The reference has to be added before the lock is released: in between, a writer
            // could replace the item and let it be freed.
            item->AddRef();
            text.Unlock();
            if (item->GetValue()[0] != 'v')
                bad = true;
            item->Release();
            // The second way to read: GetValue makes its own copy, so no reference has to be kept.
            if (Text(text.GetValue())[0] != 'v')
                bad = true;
        }
    });
    for (auto& t : threads)
        t.join();
    // Checked after the joins, since the threads use the text and the flag by reference.
    EXPECT_FALSE(bad.load());
}

namespace {

// One output curve over a filter's constant function, under its own outputs lock.
struct COneOutputCurve
{
    struct Values : Containers::IConstValueVector<const Math::IFunction&>
    {
        Math::CConstantFunction a{1.0};
        int32_t GetCount() const override { return 1; }
        // Returns a reference to the member, so assigning to it changes what the output reads
        // without any call to the factory.
        const Math::IFunction& GetValue(int32_t) const override { return a; }
    } values;
    // The list holds unique_ptr elements, which can't be copied out of an initializer list, so a
    // lambda fills it with push_back.
    Infos<IConstCurveInfo, CCurveInfo> curves = [] {
        Infos<IConstCurveInfo, CCurveInfo> one;
        one.items.push_back(std::make_unique<CCurveInfo>("out"));
        return one;
    }();
    System::CCriticalSection outputsLock;
    // Must stay the last member: it is constructed from the three above it and, being destroyed
    // first, never outlives them.
    CMTOutputCurves outputs{curves, values, &outputsLock};
};

} // namespace

TEST(CaptureObjectFactoryTest, OutputFactoryCopiesTheFilterObjectUnderItsLock)
{
    COneOutputCurve one;
    auto& values = one.values;
    auto& outputs = one.outputs;
    auto& output = outputs[0];
    std::unique_ptr<Math::IFunction> copy(output.GetValue());
    EXPECT_DOUBLE_EQ(copy->Evaluate(0.0), 1.0);
    // The assignment changes the object in place. The copy taken earlier is independent, so a new
    // one has to be fetched to see 5.0.
    values.a = Math::CConstantFunction(5.0); // the filter updates its object
    copy.reset(output.GetValue());
    EXPECT_DOUBLE_EQ(copy->Evaluate(0.0), 5.0);

    Counter changes;
    output.GetValueChangedEventProvider().AddNotify(&changes);
    // A fresh output starts out as changed, so the first call notifies; it also clears the flag,
    // which is why the second call stays silent.
    output.NotifyIfChanged();
    EXPECT_EQ(changes.count.load(), 1);
    output.NotifyIfChanged();
    EXPECT_EQ(changes.count.load(), 1);
    output.SetValue(Math::CConstantFunction(7.0)); // an owned copy, independent of the filter
    EXPECT_EQ(changes.count.load(), 2);
    // The output now owns its 7.0, so this update of the filter's object must not show through.
    values.a = Math::CConstantFunction(9.0);
    copy.reset(output.GetValue());
    EXPECT_DOUBLE_EQ(copy->Evaluate(0.0), 7.0);
    // Goes back to reading the filter's object: the next copy gives 9.0, and the output is marked
    // as changed although nothing has been notified yet.
    output.PointTo(values.a);
    EXPECT_TRUE(output.IsChanged());
    copy.reset(output.GetValue());
    EXPECT_DOUBLE_EQ(copy->Evaluate(0.0), 9.0);
    output.GetValueChangedEventProvider().RemoveNotify(&changes);
    using Face = DataModel::TIConstCaptureObjectFactory<const Math::IFunction&, IConstCurveInfo>;
    // Both sides are compared as the same interface type, because a pointer to a base can differ
    // in address from a pointer to the full object.
    const Face* face = &output;
    EXPECT_EQ(outputs.GetItem(0), face);
}

// The audio thread notifies after its flush while the editor may be copying the object under the outputs
// lock: the notification must not wait for that copy.
TEST(CaptureObjectFactoryTest, AChangedOutputNotifiesWhileAReaderHoldsTheOutputsLock)
{
    COneOutputCurve one;
    auto& values = one.values;
    auto& outputsLock = one.outputsLock;
    auto& output = one.outputs[0];
    Counter changes;
    output.GetValueChangedEventProvider().AddNotify(&changes);
    // Leaves the output marked as changed, so that NotifyIfChanged has something to report.
    output.PointTo(values.a);

    std::atomic<bool> notified{false};
    // Taken before the thread starts, so the whole notification runs while the lock is held
    // elsewhere.
    outputsLock.Lock();
    std::thread audio([&] {
        output.NotifyIfChanged();
        notified = true;
    });
    // Waits at most 500 times 10 ms, about 5 seconds. If the notification blocks on the lock, the
    // loop runs out and the test fails instead of hanging.
    for (int i = 0; i < 500 && !notified.load(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // Sampled before the unlock: afterwards a blocked thread would finish too, and the flag would
    // no longer tell the two cases apart.
    const bool whileHeld = notified.load();
    outputsLock.Unlock();
    audio.join();
    EXPECT_TRUE(whileHeld);
    EXPECT_EQ(changes.count.load(), 1);
    output.GetValueChangedEventProvider().RemoveNotify(&changes);
}

TEST(CaptureObjectFactoryTest, AnItemHeldElsewhereOutlivesItsFactory)
{
    const int before = CNumberValue::alive.load();
    // Declared outside the inner scope, because the item must still be reachable after the
    // collection and its descriptions are gone.
    Core::IRefCountItem<const IDynamicPropertyValue&>* held = nullptr;
    {
        Infos<IConstCustomPropertyInfo, CCustomPropertyInfo> properties;
        properties.items.push_back(std::make_unique<CCustomPropertyInfo>("slot"));
        CMTInputCustomProperties inputs(properties, nullptr);
        inputs[0].SetValue(CNumberValue(1));
        held = inputs[0].GetCurrentItem();
        held->AddRef();
        inputs[0].SetValue(CNumberValue(2)); // item 1 waits in garbage, still held
        EXPECT_EQ(CNumberValue::alive.load(), before + 2);
    }
    // The collection took the current value 2 with it, while item 1 stays alive through the extra
    // reference.
    EXPECT_EQ(CNumberValue::alive.load(), before + 1);
    EXPECT_EQ(dynamic_cast<const CNumberValue&>(held->GetValue()).n, 1);
    // This is the last reference, so the item and its value are destroyed right here without any
    // collector.
    held->Release();
    EXPECT_EQ(CNumberValue::alive.load(), before);
}
