#pragma once
// The parameter-widget test kit: a fake light-widget host that routes injected mouse and key sequences the
// way the window host does and records what the widget invalidates, a keyboard state that events read at
// call time (as the live key state is read), pictures of drawers, a surface that records blits, and
// solid images to load into catalogs.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Common/Pellit/DataModel/Objects/CaptureParam.h"
#include "Common/Pellit/GUI/Event.h"
#include "Common/Pellit/GUI/LightWidget.h"
#include "Common/Pellit/Graphics/Bitmap.h"
#include "Common/Pellit/Graphics/DrawSurface.h"
#include "Common/Pellit/Graphics/ImageFile.h"
#include "LightWidgetDoubles.h"
#include "Platform/GDI/Gdi.h"

namespace WidgetTest {

using namespace Pellit;
using Core::C2DPoint;
using Core::C2DRectangle;
using Core::C2DSize;

// A parameter of the given type and range, at the given value.
struct ParamFixture
{
    ParamFixture(int32_t type, double min, double max, double defaultValue)
    {
        param.GetParamInfo().SetType(type);
        param.GetParamInfo().SetMax(max);
        param.GetParamInfo().SetMin(min);
        param.GetParamInfo().SetDefault(defaultValue);
        param.SetValue(defaultValue);
    }
    DataModel::Objects::CCaptureParam param;
};

// The modifier keys as the events see them whenever they are asked.
struct KeyboardState
{
    bool alt = false;
    bool shift = false;
    bool control = false;

    bool IsDown(GUI::EModifier modifier) const
    {
        switch (modifier) {
        case GUI::ModifierAlt:
            return alt;
        case GUI::ModifierShift:
            return shift;
        case GUI::ModifierControl:
            return control;
        }
        return false;
    }
};

class NativeEvent : public GUI::INativeEvent
{
public:
    uint32_t GetMessageId() const override { return 0; }
    uint64_t GetWParam() const override { return 0; }
    int64_t GetLParam() const override { return 0; }
    HWND GetWindowHandle() const override { return nullptr; }
    int64_t GetResult() const override { return result; }
    void SetResult(int64_t value) override { result = value; }

private:
    int64_t result = 0;
};

class EventBase : public virtual GUI::IEvent
{
public:
    GUI::INativeEvent& GetNativeEvent() const override { return native; }

private:
    mutable NativeEvent native;
};

class MouseEvent : public EventBase, public virtual GUI::IMouseEvent
{
public:
    MouseEvent(const KeyboardState& keys, C2DPoint point, uint32_t buttons)
        : keys(&keys),
          point(point),
          buttons(buttons)
    {}
    C2DPoint& GetPosition(C2DPoint& out) const override { return out = point; }
    bool IsModifierDown(GUI::EModifier modifier) const override { return keys->IsDown(modifier); }
    bool IsButtonDown(GUI::EMouseButton button) const override { return (buttons >> button & 1u) != 0; }
    bool IsAnyButtonDown() const override { return buttons != 0; }

private:
    const KeyboardState* keys;
    C2DPoint point;
    uint32_t buttons;
};

class WheelEvent : public EventBase, public virtual GUI::IMouseWheelEvent
{
public:
    WheelEvent(const KeyboardState& keys, int32_t notches) : keys(&keys), notches(notches) {}
    int32_t GetDelta() const override { return notches; }
    bool IsModifierDown(GUI::EModifier modifier) const override { return keys->IsDown(modifier); }

private:
    const KeyboardState* keys;
    int32_t notches;
};

class KeyEvent : public EventBase, public virtual GUI::IKeyEvent
{
public:
    KeyEvent(const KeyboardState& keys, GUI::EKey key, int8_t character, uint16_t repeat)
        : keys(&keys),
          key(key),
          character(character),
          repeat(repeat)
    {}
    GUI::EKey GetKey() const override { return key; }
    int8_t GetChar() const override { return character; }
    bool IsModifierDown(GUI::EModifier modifier) const override { return keys->IsDown(modifier); }
    uint16_t GetRepeatCount() const override { return repeat; }

private:
    const KeyboardState* keys;
    GUI::EKey key;
    int8_t character;
    uint16_t repeat;
};

// Hosts one light widget in a recording host with its own input manager and routes input as the window
// host does: a move first enters, then moves, and drags while a button is held; a key reaches the widget
// only when its keyboard target accepts it. Positions are in the widget's coordinates.
class WidgetHost
{
public:
    explicit WidgetHost(GUI::ILightWidget& widget) : widget(widget) { widget.SetHost(&host, &manager); }
    ~WidgetHost() { widget.SetHost(nullptr, nullptr); }
    WidgetHost(const WidgetHost&) = delete;
    WidgetHost& operator=(const WidgetHost&) = delete;

    void Move(C2DPoint p)
    {
        MouseEvent event(keys, p, buttons);
        if (!widget.IsMouseOver())
            widget.GetMouseTarget().OnEnter(event);
        widget.GetMouseTarget().OnMouseMove(event);
        if (buttons != 0)
            widget.GetMouseTarget().OnDrag(event);
    }
    void Leave()
    {
        EventBase event;
        widget.GetMouseTarget().OnLeave(event);
    }
    void LeftDown(C2DPoint p)
    {
        Move(p);
        buttons |= 1u;
        widget.GetMouseTarget().OnLeftDown(MouseEvent(keys, p, buttons));
    }
    void LeftUp(C2DPoint p)
    {
        buttons &= ~1u;
        widget.GetMouseTarget().OnLeftUp(MouseEvent(keys, p, buttons));
    }
    // Down, up, double click, up: the sequence of a double click.
    void LeftDoubleClick(C2DPoint p)
    {
        LeftDown(p);
        LeftUp(p);
        buttons |= 1u;
        widget.GetMouseTarget().OnLeftDoubleClick(MouseEvent(keys, p, buttons));
        LeftUp(p);
    }
    void Drag(C2DPoint from, C2DPoint to)
    {
        LeftDown(from);
        Move(to);
        LeftUp(to);
    }
    void RightDown(C2DPoint p)
    {
        Move(p);
        buttons |= 2u;
        widget.GetMouseTarget().OnRightDown(MouseEvent(keys, p, buttons));
    }
    void RightUp(C2DPoint p)
    {
        buttons &= ~2u;
        widget.GetMouseTarget().OnRightUp(MouseEvent(keys, p, buttons));
    }
    void Wheel(int32_t notches) { widget.GetMouseTarget().OnWheel(WheelEvent(keys, notches)); }

    // Answers whether the widget accepted the key.
    bool KeyDown(GUI::EKey key, uint16_t repeat = 1) { return DeliverDown(KeyEvent(keys, key, -1, repeat)); }
    bool Char(char character, uint16_t repeat = 1)
    {
        return DeliverDown(KeyEvent(keys, GUI::KeyNone, static_cast<int8_t>(character), repeat));
    }
    bool KeyUp(GUI::EKey key)
    {
        KeyEvent event(keys, key, -1, 1);
        if (!widget.GetKeyboardTarget().AcceptsKey(event))
            return false;
        widget.GetKeyboardTarget().OnKeyUp(event);
        return true;
    }
    void Focus(bool gained)
    {
        EventBase event;
        if (gained) {
            manager.focused = &widget;
            widget.GetKeyboardTarget().OnSetFocus(event);
        } else {
            manager.focused = nullptr;
            widget.GetKeyboardTarget().OnKillFocus(event);
        }
    }

    KeyboardState keys;
    GUITest::CRecordingHost host;
    GUITest::CTestInputManager manager;

private:
    bool DeliverDown(const KeyEvent& event)
    {
        if (!widget.GetKeyboardTarget().AcceptsKey(event))
            return false;
        widget.GetKeyboardTarget().OnKeyDown(event);
        return true;
    }

    GUI::ILightWidget& widget;
    uint32_t buttons = 0;
};

// A drawer painted into a 32-bit bitmap of its size (or a given one) over a background colour, read back
// by rows from the top without alpha.
struct Picture
{
    explicit Picture(Graphics::I2DGraphics& graphics, uint32_t background = 0x000000)
        : Picture(graphics, graphics.GetSize(), background)
    {}
    Picture(Graphics::I2DGraphics& graphics, C2DSize size, uint32_t background = 0x000000) : bitmap(size, 32)
    {
        auto* words = static_cast<uint32_t*>(bitmap.GetBits());
        for (int64_t i = 0; words && i < int64_t{size.width} * size.height; ++i)
            words[i] = 0xFF000000u | background;
        std::unique_ptr<Graphics::IDrawSurface> surface(bitmap.CreateDrawSurface(nullptr));
        graphics.Draw(*surface, nullptr);
    }
    uint32_t At(int32_t x, int32_t y) const
    {
        const C2DSize size = bitmap.GetSize();
        return static_cast<const uint32_t*>(bitmap.GetBits())[(size.height - 1 - y) * size.width + x] & 0xFFFFFF;
    }
    C2DSize GetSize() const { return bitmap.GetSize(); }

    // Saves the picture for a person to look at (in the build's test data folder) and compares it with the
    // reference of that name, which ZM_UPDATE_REFERENCES=1 rewrites. Answers the number of differing pixels.
    int MatchReference(const std::string& name) const
    {
        const std::filesystem::path reference = std::filesystem::path(ZM_GUIWIDGETS_REFERENCES) / (name + ".png");
        if (const char* root = std::getenv("ZM_TEST_ROOT")) {
            const std::filesystem::path folder = std::filesystem::path(root) / "GUIWidgets";
            std::filesystem::create_directories(folder);
            GdiSaveBitmapAsPng(bitmap.GetNativeHandle(), (folder / (name + ".png")).c_str(), FALSE);
        }
        const char* update = std::getenv("ZM_UPDATE_REFERENCES");
        if (update && std::string(update) == "1")
            GdiSaveBitmapAsPng(bitmap.GetNativeHandle(), reference.c_str(), FALSE);
        HBITMAP loaded = Graphics::LoadPNGFile(reference.c_str(), nullptr);
        if (!loaded)
            return -1;
        BITMAP bm{};
        GetObjectA(loaded, sizeof bm, &bm);
        const C2DSize size = bitmap.GetSize();
        int differing = 0;
        if (bm.bmWidth != size.width || bm.bmHeight != size.height) {
            differing = size.width * size.height;
        } else {
            const auto* words = static_cast<const uint32_t*>(bm.bmBits);
            for (int32_t y = 0; y < size.height; ++y)
                for (int32_t x = 0; x < size.width; ++x)
                    differing += (words[(size.height - 1 - y) * size.width + x] & 0xFFFFFF) != At(x, y);
        }
        DeleteObject(loaded);
        return differing;
    }

    Graphics::CDIBBitmap bitmap;
};

// A surface that records the blits it is asked for, in the coordinates it was given them (its origin
// offset applied).
class RecordingSurface : public Graphics::CDrawSurface
{
public:
    struct Blit
    {
        C2DPoint source;
        C2DPoint destination;
        C2DSize size;
        const Graphics::IImage* image;
    };
    using CDrawSurface::DrawBitmap;
    using CDrawSurface::DrawBitmapAlpha;
    void DrawBitmap(const Graphics::IImage& image, const C2DPoint& source, const C2DPoint& destination,
                    const C2DSize& size) override
    {
        blits.push_back({source, C2DPoint(destination.x + origin.x, destination.y + origin.y), size, &image});
    }
    void DrawBitmapAlpha(const Graphics::IImage& image, const C2DPoint& source, const C2DPoint& destination,
                         const C2DSize& size, uint8_t) override
    {
        DrawBitmap(image, source, destination, size);
    }
    void OffsetOrigin(const Core::C2DVector& offset) override
    {
        origin.x += offset.x;
        origin.y += offset.y;
    }
    C2DPoint GetOrigin() const override { return origin; }

    std::vector<Blit> blits;

private:
    C2DPoint origin;
};

// An opaque image of one colour (0xRRGGBB), shared.
inline std::unique_ptr<Graphics::ISharedImage> Solid(C2DSize size, uint32_t colour)
{
    Graphics::CDIBBitmap bitmap(size, 32);
    auto* words = static_cast<uint32_t*>(bitmap.GetBits());
    for (int64_t i = 0; i < int64_t{size.width} * size.height; ++i)
        words[i] = 0xFF000000u | colour;
    return std::unique_ptr<Graphics::ISharedImage>(bitmap.CreateSharedImage());
}

// An opaque image whose row y (from the top) has the colour rowColour(y).
template <class F>
std::unique_ptr<Graphics::ISharedImage> Rows(C2DSize size, F rowColour)
{
    Graphics::CDIBBitmap bitmap(size, 32);
    auto* words = static_cast<uint32_t*>(bitmap.GetBits());
    for (int32_t y = 0; y < size.height; ++y)
        for (int32_t x = 0; x < size.width; ++x)
            words[(size.height - 1 - y) * size.width + x] = 0xFF000000u | rowColour(y);
    return std::unique_ptr<Graphics::ISharedImage>(bitmap.CreateSharedImage());
}

// The same by columns.
template <class F>
std::unique_ptr<Graphics::ISharedImage> Columns(C2DSize size, F columnColour)
{
    Graphics::CDIBBitmap bitmap(size, 32);
    auto* words = static_cast<uint32_t*>(bitmap.GetBits());
    for (int32_t y = 0; y < size.height; ++y)
        for (int32_t x = 0; x < size.width; ++x)
            words[(size.height - 1 - y) * size.width + x] = 0xFF000000u | columnColour(x);
    return std::unique_ptr<Graphics::ISharedImage>(bitmap.CreateSharedImage());
}

// Counts the redraw rectangles a drawer asks for.
struct RedrawLog : Core::TIArgCommand<const C2DRectangle&>
{
    explicit RedrawLog(Graphics::I2DGraphics& graphics) : graphics(graphics)
    {
        graphics.GetRedrawEvents().AddNotify(*this);
    }
    ~RedrawLog() override { graphics.GetRedrawEvents().RemoveNotify(this); }
    void Execute(const C2DRectangle& r) override { rectangles.push_back(r); }
    Graphics::I2DGraphics& graphics;
    std::vector<C2DRectangle> rectangles;
};

} // namespace WidgetTest
