/*
 * Checks formula objects whose value is computed from an expression over bound parameters, curves
 * and surfaces. Most cases parse a formula, bind named ids to capture objects, change those
 * objects and compare the resulting value with one worked out by hand. Counting listeners record
 * value, capture and release signals, and reading a count with Take() also resets it, so each
 * expectation covers what happened since the previous read. The later cases cover formulas bound
 * to themselves or to each other, where the number of nested copies has to stay bounded, and
 * binding by id through a skin model with failures logged.
 */
#include "Common/Pellit/SkinEngine/ParametrizedCaptureObject.h"

#include <gtest/gtest.h>

#include "Common/Pellit/CoreUtilities/MemMessageLog.h"
#include "Common/Pellit/DataModel/Objects/CaptureParam.h"
#include "Common/Pellit/Math/FormulaCopies.h"
#include "Common/Pellit/Math/FunctionsOperation.h"
#include "Common/Pellit/Math/LibraryFunction.h"
#include "Common/Pellit/Serialization/TypeSerializer.h"
#include "Common/Pellit/Serialization/XmlDataObject.h"

#include <algorithm>
#include <cmath>
#include <list>
#include <memory>
#include <string>
#include <vector>
#include "Common/Pellit/SkinEngine/Formula.h"
#include "Support/CountingNotify.h"

using namespace Pellit;
using namespace Pellit::DataModel::Objects;

namespace {

// Gives the parameter a range wide enough for the values used here before setting its value, and
// returns its address so the call can sit inside a Bind or Add call. The caller's object is
// changed in place.
CCaptureParam* Param(CCaptureParam& param, double value)
{
    param.GetParamInfo().SetMin(-100.0);
    param.GetParamInfo().SetMax(100.0);
    param.SetValue(value);
    return &param;
}

// "a + b" with a = 1 and b = 2 bound, and a listener on each of the formula object's events.
class ParametrizedCaptureParamTest : public ::testing::Test
{
protected:
    ParametrizedCaptureParamTest()
    {
        object.GetValueChangedEventProvider().AddNotify(&changed);
        object.GetCaptureEventProvider().AddNotify(&captured);
        object.GetReleaseEventProvider().AddNotify(&released);
        object.BindParam("a", Param(a, 1.0));
        object.BindParam("b", Param(b, 2.0));
        // Binding happens with the listeners already attached, so the count is cleared here and
        // every test starts from zero value changes.
        changed.Take();
    }
    // The listeners are declared after the formula object and so are destroyed before it. They are
    // detached here, while all members still exist, so the object is not left with pointers to
    // dead listeners.
    ~ParametrizedCaptureParamTest() override
    {
        object.GetValueChangedEventProvider().RemoveNotify(&changed);
        object.GetCaptureEventProvider().RemoveNotify(&captured);
        object.GetReleaseEventProvider().RemoveNotify(&released);
    }

    // Declared before the formula object so that the bound parameters outlive it.
    CCaptureParam a, b, other;
    CParametrizedCaptureParam object{AppEngine::ParseParametrizedConstantFormula("a + b")};
    ZMTest::CCountingNotify changed, captured, released;
};

TEST_F(ParametrizedCaptureParamTest, FollowsBoundValuesAndSignalsEachChangeOnce)
{
    EXPECT_EQ(object.GetValue(), 3.0);
    a.SetValue(5.0);
    EXPECT_EQ(changed.Take(), 1);
    EXPECT_EQ(object.GetValue(), 7.0);
}

// With a replaced by 10.0 the sum is 10 + 2 = 12, signalled once. Changing the old parameter must
// then neither signal nor alter the value, while the new one gives 20 + 2 = 22.
TEST_F(ParametrizedCaptureParamTest, RebindingReplacesTheEarlierObject)
{
    object.BindParam("a", Param(other, 10.0));
    EXPECT_EQ(object.GetValue(), 12.0);
    EXPECT_EQ(changed.Take(), 1);
    a.SetValue(50.0);
    EXPECT_EQ(changed.Take(), 0);
    EXPECT_EQ(object.GetValue(), 12.0);
    other.SetValue(20.0);
    EXPECT_EQ(object.GetValue(), 22.0);
}

TEST_F(ParametrizedCaptureParamTest, CaptureSpansFromFirstBoundCaptureToLastRelease)
{
    a.Capture();
    b.Capture();
    EXPECT_EQ(captured.Take(), 1);
    // b is still captured, so this release must stay silent; the one after it ends the span.
    a.Release();
    EXPECT_EQ(released.Take(), 0);
    b.Release();
    EXPECT_EQ(released.Take(), 1);
    EXPECT_EQ(captured.Take(), 0);
    EXPECT_FALSE(object.IsCaptured());
}

TEST_F(ParametrizedCaptureParamTest, DisconnectFreezesTheValue)
{
    a.Capture();
    // Disconnecting in the middle of a capture must not itself signal a release or a change, since
    // the counts read below include this call.
    object.Disconnect();
    a.SetValue(9.0);
    a.Release();
    EXPECT_EQ(changed.Take(), 0);
    EXPECT_EQ(released.Take(), 0);
    EXPECT_EQ(object.GetValue(), 3.0);
}

// The count also includes the BindParam call, so binding an unused id must be as silent as
// changing the object behind it.
TEST_F(ParametrizedCaptureParamTest, AnIdTheFormulaDoesNotNameNeverSignals)
{
    object.BindParam("c", Param(other, 4.0));
    other.SetValue(8.0);
    EXPECT_EQ(changed.Take(), 0);
    EXPECT_EQ(object.GetValue(), 3.0);
}

// The settled value of the self-reference is not pinned down, only that it is finite and that peer
// has caught up with it at exactly twice its value.
TEST(ParametrizedCaptureObject, FormulasBoundToThemselvesOrEachOtherSettle)
{
    CCaptureParam a;
    CParametrizedCaptureParam self(AppEngine::ParseParametrizedConstantFormula("self + a"));
    CParametrizedCaptureParam peer(AppEngine::ParseParametrizedConstantFormula("self * 2"));
    self.BindParam("a", Param(a, 1.0));
    self.BindParam("self", &self);
    peer.BindParam("self", &self);
    a.SetValue(2.0);
    EXPECT_TRUE(std::isfinite(self.GetValue()));
    EXPECT_EQ(peer.GetValue(), 2.0 * self.GetValue());
}

// The typed record of a value, as the model state stores a curve.
std::string StoredForm(const Math::IFunction& value)
{
    Serialization::CXmlDataObject xml("Root");
    const Serialization::CTypeSerializer record(&value);
    EXPECT_TRUE(xml.WriteObject("value", &record));
    char* text = nullptr;
    EXPECT_TRUE(xml.PrintToString(&text));
    std::string printed(text != nullptr ? text : "");
    // The printed buffer is copied into the string first, then handed back to the serialization
    // library.
    Serialization::ReleaseString(text);
    return printed;
}

TEST(ParametrizedCaptureObject, ACurveFormulasValueIsStoredAsItsFunctionAndItsCopiesCarryItsCount)
{
    CParametrizedCaptureCurve a(AppEngine::ParseParametrizedFunctionFormula("a(x) + 1", "x"));
    a.BindCurve("a", &a);
    ASSERT_EQ(a.GetFormulaCopies(), 2);
    EXPECT_EQ(StoredForm(a.GetValue()), StoredForm(*a.GetFormula().GetFunction()));

    // A clone must keep the count of 2 although its stored form is no different from the
    // original's.
    std::unique_ptr<Math::IFunction> copy(a.GetValue().Clone());
    EXPECT_EQ(Math::CountFormulaCopies(*copy), 2);
    EXPECT_EQ(StoredForm(*copy), StoredForm(a.GetValue()));
    EXPECT_DOUBLE_EQ(copy->Evaluate(3.0), a.GetValue().Evaluate(3.0));
    Math::CFunctionsSum sum(2, 1);
    // The sum takes over the released clone. Its count adds up those of its terms, 2 + 2 = 4, and
    // cloning the sum must preserve that.
    sum.SetFunction(0, copy.release());
    sum.SetFunction(1, a.GetValue().Clone());
    EXPECT_EQ(Math::CountFormulaCopies(sum), 4);
    std::unique_ptr<Math::IFunction> sumCopy(sum.Clone());
    EXPECT_EQ(Math::CountFormulaCopies(*sumCopy), 4);
}

TEST(ParametrizedCaptureObject, CurveFormulasNamingEachOtherStopNestingCopiesAndKeepFollowingTheirParams)
{
    CCaptureParam p, q;
    CParametrizedCaptureCurve a(AppEngine::ParseParametrizedFunctionFormula("b(x) + p", "x"));
    CParametrizedCaptureCurve b(AppEngine::ParseParametrizedFunctionFormula("a(x) * q", "x"));
    a.BindParam("p", Param(p, 0.0));
    b.BindParam("q", Param(q, 1.0));
    a.BindCurve("b", &b);
    b.BindCurve("a", &a);
    // Each change in turn would otherwise nest one more copy of the other formula.
    for (int i = 0; i < 200; ++i) {
        // p differs on every pass, so each one triggers a recalculation.
        p.SetValue(i % 2 == 0 ? 1.0 : 0.0);
        q.SetValue(i % 2 == 0 ? 1.0 : 0.5);
    }
    // The larger count is compared because the two formulas need not both reach the limit.
    EXPECT_EQ(std::max(a.GetFormulaCopies(), b.GetFormulaCopies()), CParametrizedCaptureCurve::MaxFormulaCopies);
    const double before = a.GetValue().Evaluate(2.0);
    // The loop leaves p at 0.0, so this sets 3.0. A rise of exactly 3.0 shows that the formula's
    // own term still follows p at the copy limit, with no extra contribution through the nested b.
    p.SetValue(p.GetValue() + 3.0);
    EXPECT_DOUBLE_EQ(a.GetValue().Evaluate(2.0), before + 3.0);

    CParametrizedCaptureSurface s(AppEngine::ParseParametrizedBinaryFunctionFormula("t(x, y) + p", "x", "y"));
    // The arguments are swapped on the way back, so nesting also has to cope with reordered
    // variables.
    CParametrizedCaptureSurface t(AppEngine::ParseParametrizedBinaryFunctionFormula("s(y, x) * q", "x", "y"));
    s.BindSurface("t", &t);
    s.BindParam("p", &p);
    t.BindSurface("s", &s);
    t.BindParam("q", &q);
    for (int i = 0; i < 200; ++i) {
        p.SetValue(i % 2 == 0 ? 1.0 : 0.0);
        q.SetValue(i % 2 == 0 ? 1.0 : 0.5);
    }
    EXPECT_EQ(std::max(s.GetFormulaCopies(), t.GetFormulaCopies()), CParametrizedCaptureSurface::MaxFormulaCopies);
    EXPECT_TRUE(std::isfinite(s.GetValue().Evaluate(1.0, 2.0)));
    // Bound both ways, so neither may outlive the other's bindings.
    for (auto* object : std::initializer_list<Core::IDisconnect*>{&a, &b, &s, &t})
        object->Disconnect();
}

TEST(ParametrizedCaptureObject, CurveAndSurfaceFormulasUseClonesOfTheBoundFunctions)
{
    CCaptureCurve curve;
    CParametrizedCaptureCurve object(AppEngine::ParseParametrizedFunctionFormula("gain(x) + 1", "x"));
    ZMTest::CCountingNotify changed;
    object.GetValueChangedEventProvider().AddNotify(&changed);
    object.BindCurve("gain", &curve);
    // An unset curve acts as the identity, giving 4 + 1 = 5; the square gives 16 + 1 = 17.
    EXPECT_EQ(object.GetValue().Evaluate(4.0), 5.0);
    changed.Take();
    curve.SetValue(*Math::FunctionsLibrary::SquareFunction());
    EXPECT_EQ(changed.Take(), 1);
    EXPECT_EQ(object.GetValue().Evaluate(4.0), 17.0);
    object.GetValueChangedEventProvider().RemoveNotify(&changed);

    CCaptureSurface surface;
    CCaptureParam k;
    CParametrizedCaptureSurface binary(AppEngine::ParseParametrizedBinaryFunctionFormula("mix(x, y) * k", "x", "y"));
    binary.BindSurface("mix", &surface);
    binary.BindParam("k", Param(k, 2.0));
    // The default surface yields 3.0 at (2, 4), doubled by k to 6; the product yields 8, doubled
    // to 16.
    EXPECT_EQ(binary.GetValue().Evaluate(2.0, 4.0), 6.0);
    surface.SetValue(*Math::FunctionsLibrary::ProductFunction());
    EXPECT_EQ(binary.GetValue().Evaluate(2.0, 4.0), 16.0);
}

TEST(ParametrizedCaptureObject, DeferredBindingsFindEachNamedIdAndReportTheMissingOnes)
{
    CoreUtilities::CMemMessageLog log;
    AppEngine::CSkinModel model(nullptr, nullptr, &log);
    auto* a = new CCaptureParam();
    model.AddCaptureParam("a", Param(*a, 4.0), nullptr, 1);
    // This id exists but names a string, so it fails differently from gain, which is not in the
    // model at all.
    model.AddString("s", new CCaptureString(), nullptr, 1);
    CParametrizedCaptureParam object(AppEngine::ParseParametrizedConstantFormula("a + s + gain(1)"));
    std::list<Core::TIReturnCommand<bool>*> commands;
    AddFormulaBindCommands(object, model.GetObjects(), commands);
    std::vector<bool> results;
    for (auto* command : commands) {
        results.push_back(command->Execute());
        // The list holds plain pointers, so the caller deletes each command after running it.
        delete command;
    }
    // Parameters (in the formula's own order) come before curves.
    ASSERT_EQ(results.size(), 3u);
    // The order of a and s is left open, so this only requires that exactly one of them succeeds.
    EXPECT_NE(results[0], results[1]);
    EXPECT_FALSE(results[2]);
    ASSERT_EQ(log.GetRecordCount(), 2);
    EXPECT_STREQ(log.GetRecord(0).text.c_str(), "s: Unknown read only parameter identifier (wrong object type).");
    EXPECT_STREQ(log.GetRecord(1).text.c_str(), "gain: Unknown identifier (object does not exist).");
    EXPECT_EQ(object.GetValue(), 5.0); // a bound, s at 0.0, gain the identity
    a->SetValue(6.0);
    EXPECT_EQ(object.GetValue(), 7.0);
    object.Disconnect();
}

} // namespace
