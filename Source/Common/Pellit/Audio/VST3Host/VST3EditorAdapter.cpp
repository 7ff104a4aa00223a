#include "Common/Pellit/Audio/VST3Host/VST3EditorAdapter.h"

#include <algorithm>
#include <climits>
#include <cstdint>

namespace Pellit::Audio::VST3Host {

using namespace Steinberg;

CVST3EditorAdapter::CVST3EditorAdapter(IPlugView* view) : view(view)
{
    if (view) {
        view->addRef();
        view->setFrame(this);
    }
}

CVST3EditorAdapter::~CVST3EditorAdapter()
{
    Close();
    if (view)
        view->release();
}

tresult CVST3EditorAdapter::queryInterface(const TUID iid, void** obj)
{
    if (!obj)
        return kInvalidArgument;
    *obj = nullptr;
    if (!IidEqual(iid, FUnknown::iid) && !IidEqual(iid, IPlugFrame::iid))
        return kNoInterface;
    *obj = static_cast<IPlugFrame*>(this);
    addRef();
    return kResultOk;
}

bool CVST3EditorAdapter::Open(HWND window)
{
    if (!view || !window || view->isPlatformTypeSupported(kPlatformTypeHWND) != kResultOk)
        return false;
    parent = window;
    ViewRect rect{};
    if (view->getSize(&rect) == kResultOk)
        StoreSize(rect);
    const bool attached = view->attached(window, kPlatformTypeHWND) == kResultOk;
    rect = ViewRect{};
    if (view->getSize(&rect) == kResultOk)
        StoreSize(rect);
    return attached;
}

void CVST3EditorAdapter::Close()
{
    if (parent && view) {
        view->removed();
        parent = nullptr;
    }
    StoreSize(Core::C2DSize(0, 0));
}

tresult CVST3EditorAdapter::resizeView(IPlugView* from, ViewRect* newSize)
{
    if (!from || from != view || !newSize)
        return kInvalidArgument;
    StoreSize(*newSize);
    return kResultOk;
}

void CVST3EditorAdapter::Shutdown()
{
    Close();
    if (view) {
        IPlugView* released = view;
        view = nullptr;
        released->release();
    }
}

void CVST3EditorAdapter::StoreSize(const ViewRect& rect)
{
    // Any rectangle a view gives has a size: none for one upside down, the largest for one too wide.
    auto extent = [](int32 from, int32 to) {
        return static_cast<int32_t>(std::clamp<int64_t>(int64_t{to} - from, 0, INT32_MAX));
    };
    StoreSize(Core::C2DSize(extent(rect.left, rect.right), extent(rect.top, rect.bottom)));
}

void CVST3EditorAdapter::StoreSize(const Core::C2DSize& wanted)
{
    if (wanted == size)
        return;
    size = wanted;
    sizeEvents.Notify();
}

} // namespace Pellit::Audio::VST3Host
