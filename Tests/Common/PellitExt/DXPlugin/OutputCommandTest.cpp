#include <gtest/gtest.h>

#include <memory>

#include "Common/Pellit/Core/Command.h"
#include "Common/PellitExt/DXPlugin/DXPlug.h"
#include "TestFrame.h"

using namespace PellitExt::DXPlugin;

namespace {

// {5E0A2C71-8B3D-4F19-9A6E-2D7C1B0E4F83}
const CLSID kCommandFilter = {0x5E0A2C71, 0x8B3D, 0x4F19, {0x9A, 0x6E, 0x2D, 0x7C, 0x1B, 0x0E, 0x4F, 0x83}};
const AMOVIESETUP_FILTER kCommandSetup = {&kCommandFilter, u"Command plug", 0x200000, 0, nullptr};

// The frame publishes its outputs outside the stream through the command the filter hands it; without
// it the frame's idle updates never run.
TEST(DXOutputCommandTest, TheFrameIsAttachedWithTheProcessorsOutputUpdate)
{
    auto owned = std::make_unique<ZMTest::CTestFrame>();
    ZMTest::CTestFrame* frame = owned.get();
    HRESULT hr = S_OK;
    CUnknown* unknown = CDXPlug::Create(nullptr, &hr, &kCommandSetup, CLSID_NULL, std::move(owned));
    ASSERT_NE(unknown, nullptr);
    ASSERT_EQ(hr, S_OK);
    auto* plug = dynamic_cast<CDXPlug*>(unknown);
    ASSERT_NE(plug, nullptr);
    EXPECT_EQ(frame->attaches, 1);
    ASSERT_NE(frame->commandAtAttach, nullptr);
    auto* bound = dynamic_cast<Pellit::Core::TCommand<CDXPlugProcessor>*>(frame->commandAtAttach);
    ASSERT_NE(bound, nullptr);
    EXPECT_EQ(bound->GetObject(), static_cast<CDXPlugProcessor*>(plug));
    frame->commandAtAttach->Execute(); // runs UpdateOutputParams: the gain filter has no outputs to push
    IUnknown* outer = nullptr;
    ASSERT_EQ(unknown->NonDelegatingQueryInterface(IID_IUnknown, reinterpret_cast<void**>(&outer)), S_OK);
    EXPECT_EQ(outer->Release(), 0u);
}

} // namespace
