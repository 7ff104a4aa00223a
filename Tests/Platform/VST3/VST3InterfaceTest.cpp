// Virtual table slots and interface ids of our VST3 declarations against the binary interface.

#include "Platform/VST3/VST3Interface.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace {

// Itanium C++ ABI: a pointer to a virtual member holds 1 + the slot's byte offset in the table.
template <typename F>
size_t Slot(F member)
{
    // Laid out like the two words of a pointer to member, so that the copy below can read the
    // first one.
    struct
    {
        uintptr_t ptr;
        ptrdiff_t adjust;
    } raw;
    // memcpy takes sizeof(raw) bytes from member, so a compiler with another member pointer size
    // has to fail the build here rather than hand back a wrong slot.
    static_assert(sizeof(raw) == sizeof(member));
    std::memcpy(&raw, &member, sizeof(raw));
    // With 8-byte pointers slot 2 is stored as 1 + 2 * 8 = 17, and (17 - 1) / 8 gives 2 back.
    return (raw.ptr - 1) / sizeof(void*);
}

std::string Text(const TUID id)
{
    // 16 id bytes make 32 hex digits, and the last char holds the terminating zero.
    char text[33];
    FUID(id).ToString(text);
    return text;
}

} // namespace

// A caller built separately reaches a method by its slot alone, so a virtual method added, dropped
// or moved in a declaration would make it call a different one. Slots count from the root
// interface: FUnknown fills 0 to 2, which puts the first method of a directly derived interface at
// 3. A further derived interface continues its parent's table, as getClassInfo2 at 7 follows
// createInstance at 6.
TEST(VST3Interface, TableSlotsFollowTheBinaryOrder)
{
    struct Case
    {
        const char* name;
        size_t slot;
        // Fixed by the binary interface, so a mismatch is settled in the declaration and not by
        // editing this number.
        size_t expected;
    };
    const Case cases[] = {
        {"FUnknown::release", Slot(&FUnknown::release), 2},
        {"IPluginFactory::getFactoryInfo", Slot(&IPluginFactory::getFactoryInfo), 3},
        {"IPluginFactory::createInstance", Slot(&IPluginFactory::createInstance), 6},
        {"IPluginFactory2::getClassInfo2", Slot(&IPluginFactory2::getClassInfo2), 7},
        {"IPluginBase::terminate", Slot(&IPluginBase::terminate), 4},
        {"IComponent::getControllerClassId", Slot(&IComponent::getControllerClassId), 5},
        {"IComponent::activateBus", Slot(&IComponent::activateBus), 10},
        {"IComponent::getState", Slot(&IComponent::getState), 13},
        {"IAudioProcessor::setBusArrangements", Slot(&IAudioProcessor::setBusArrangements), 3},
        {"IAudioProcessor::process", Slot(&IAudioProcessor::process), 9},
        {"IAudioProcessor::getTailSamples", Slot(&IAudioProcessor::getTailSamples), 10},
        {"IEditController::setComponentState", Slot(&IEditController::setComponentState), 5},
        {"IEditController::getParamNormalized", Slot(&IEditController::getParamNormalized), 14},
        {"IEditController::createView", Slot(&IEditController::createView), 17},
        {"IEditController2::openAboutBox", Slot(&IEditController2::openAboutBox), 5},
        {"IConnectionPoint::notify", Slot(&IConnectionPoint::notify), 5},
        {"IUnitInfo::getProgramName", Slot(&IUnitInfo::getProgramName), 7},
        {"IUnitInfo::setUnitProgramData", Slot(&IUnitInfo::setUnitProgramData), 14},
        {"IMidiMapping::getMidiControllerAssignment", Slot(&IMidiMapping::getMidiControllerAssignment), 3},
        {"IPlugView::setFrame", Slot(&IPlugView::setFrame), 12},
        {"IPlugView::checkSizeConstraint", Slot(&IPlugView::checkSizeConstraint), 14},
        {"IPlugFrame::resizeView", Slot(&IPlugFrame::resizeView), 3},
        {"IBStream::tell", Slot(&IBStream::tell), 6},
        {"IParameterChanges::addParameterData", Slot(&IParameterChanges::addParameterData), 5},
        {"IParamValueQueue::addPoint", Slot(&IParamValueQueue::addPoint), 6},
        {"IEventList::addEvent", Slot(&IEventList::addEvent), 5},
        {"IHostApplication::createInstance", Slot(&IHostApplication::createInstance), 4},
        {"IComponentHandler::restartComponent", Slot(&IComponentHandler::restartComponent), 6},
        {"IComponentHandler2::finishGroupEdit", Slot(&IComponentHandler2::finishGroupEdit), 6},
        {"IUnitHandler::notifyProgramListChange", Slot(&IUnitHandler::notifyProgramListChange), 4},
        {"IMessage::getAttributes", Slot(&IMessage::getAttributes), 5},
        {"IAttributeList::getBinary", Slot(&IAttributeList::getBinary), 10},
        {"IRunLoop::unregisterTimer", Slot(&Linux::IRunLoop::unregisterTimer), 6},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.slot, c.expected) << c.name;
}

TEST(VST3Interface, InterfaceIdsAreStoredBigEndian)
{
    // The pointer leads to the interface's own id bytes. They may contain zeros, as FUnknown's do
    // from the first byte on, so they go through Text and are not read as a C string.
    const std::pair<const char*, std::string> cases[] = {
        {FUnknown::iid, "0000000000000000C000000000000046"},
        {IPluginBase::iid, "22888DDB156E45AE8358B34808190625"},
        {IPluginFactory::iid, "7A4D811C52114A1FAED9D2EE0B43BF9F"},
        {IPluginFactory2::iid, "0007B650F24B4C0BA464EDB9F00B2ABB"},
        {IComponent::iid, "E831FF31F2D54301928EBBEE25697802"},
        {IAudioProcessor::iid, "42043F99B7DA453CA569E79D9AAEC33D"},
        {IEditController::iid, "DCD7BBE37742448DA874AACC979C759E"},
        {IEditController2::iid, "7F4EFE59F3204967AC27A3AEAFB63038"},
        {IConnectionPoint::iid, "70A4156F6E6E4026989148BFAA60D8D1"},
        {IUnitInfo::iid, "3D4BD6B5913A4FD2A886E768A5EB92C1"},
        {IMidiMapping::iid, "DF0FF9F749B74669B63AB7327ADBF5E5"},
        {IPlugView::iid, "5BC32507D06049EAA6151B522B755B29"},
        {IPlugFrame::iid, "367FAF01AFA946938D4DA2A0ED0882A3"},
        {IComponentHandler::iid, "93A0BEA30BD045DB8E890B0CC1E46AC6"},
        {IComponentHandler2::iid, "F040B4B3A36045ECABCDC045B4D5A2CC"},
        {IUnitHandler::iid, "4B5147F84654486B8DAB30BA163A3C56"},
        {IHostApplication::iid, "58E595CCDB2D49698B6AAF8C36A664E5"},
        {IBStream::iid, "C3BF6EA2309947529B6BF9901EE33E9B"},
        {IParameterChanges::iid, "A47796630BB64A56B44384A8466FEB9D"},
        {IParamValueQueue::iid, "01263A18ED074F6F98C9D3564686F9BA"},
        {IEventList::iid, "3A2C4214346349FEB2C4F397B9695A44"},
        {IMessage::iid, "936F033BC6C047DBBB0882F813C1E613"},
        {IAttributeList::iid, "1E5F0AEBCC7F4533A254401138AD5EE4"},
        {Linux::IRunLoop::iid, "18C3536697764F1A9C5B83857A871389"},
    };
    for (const auto& [id, text] : cases)
        EXPECT_EQ(Text(id), text);
    // The text alone could match if storing and printing swapped bytes the same way, so one stored
    // byte is checked directly: the first of E831FF31 has to be E8. The cast matters because where
    // char is signed the byte reads as -24, not 232.
    EXPECT_EQ(static_cast<unsigned char>(IComponent::iid[0]), 0xE8u);
}

TEST(VST3Interface, FuidTextRoundTripsAndRejectsMalformedText)
{
    FUID id(0x01234567, 0x89ABCDEF, 0xFEDCBA98, 0x76543210);
    char text[33];
    id.ToString(text);
    EXPECT_STREQ(text, "0123456789ABCDEFFEDCBA9876543210");
    FUID parsed;
    // The digits come in mixed case, so parsing has to accept lower case although ToString writes
    // upper case.
    ASSERT_TRUE(parsed.FromString("0123456789abcdefFEDCBA9876543210"));
    EXPECT_TRUE(parsed == id);
    // Nothing, too few digits, a non-digit in the last of 32 places, and 33 digits. The third is
    // found only at the end, when a parser that wrote as it went would already have changed the
    // id.
    for (const char* bad : {"", "0123", "0123456789ABCDEFFEDCBA987654321G", "0123456789ABCDEFFEDCBA98765432100"}) {
        FUID kept = id;
        EXPECT_FALSE(kept.FromString(bad)) << bad;
        EXPECT_TRUE(kept == id) << bad;
    }
    // Null text is refused with false, and a default constructed id does not count as valid.
    EXPECT_FALSE(FUID().FromString(nullptr));
    EXPECT_FALSE(FUID().IsValid());
}
