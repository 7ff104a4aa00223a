/*
 * Checks at compile time and at run time that the GUI interfaces form one object. The static
 * assertions require each conversion to be unambiguous, which a base inherited twice without
 * virtual inheritance would not be. The tests then compare addresses reached along different paths
 * and exercise both forms of GetSize on a stub window.
 */
#include "Common/Pellit/GUI/Object.h"

#include <gtest/gtest.h>

#include <type_traits>

#include "GUIStubs.h"

namespace {

using namespace Pellit;
using namespace Pellit::GUI;

// One shared sub-object of each base, whichever road leads to it.
static_assert(std::is_convertible_v<ICreatableWidget*, IObject*>);
static_assert(std::is_convertible_v<ICreatableWidget*, ISystemObject*>);
static_assert(std::is_convertible_v<IWindow*, IObject*>);
static_assert(std::is_convertible_v<ILightWidget*, Core::IEnable*>);
static_assert(std::is_convertible_v<IWidget*, Graphics::IConst2DSize*>);
static_assert(std::has_virtual_destructor_v<IChildCreate> && std::has_virtual_destructor_v<IWindowProc>);

TEST(GUIObject, EveryRoadToABaseReachesTheSameObject)
{
    GUITest::CStubWidget widget;
    IWidget& asWidget = widget;
    IChildCreate& asCreate = widget;
    IObject* throughBase = static_cast<IWidgetBase*>(&asWidget);
    EXPECT_EQ(throughBase, static_cast<IObject*>(&widget));
    EXPECT_EQ(dynamic_cast<ISystemObject*>(&asCreate), static_cast<ISystemObject*>(&widget));
}

TEST(GUIObject, SizeGetterFillsAndReturnsTheGivenValue)
{
    GUITest::CStubWindow window;
    window.SetSize(Core::C2DSize(30, 40));
    const IObject& object = window;
    // Starts at a size other than the expected one, so a getter that left it untouched would fail.
    Core::C2DSize size(1, 1);
    Core::C2DSize& answer = object.GetSize(size);
    EXPECT_EQ(&answer, &size);
    EXPECT_EQ(size, Core::C2DSize(30, 40));
    EXPECT_EQ(object.GetSize(), Core::C2DSize(30, 40));
}

} // namespace
