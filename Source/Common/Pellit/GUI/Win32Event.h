#pragma once
// The native event record of a Win32 message and the typed events over it. Typed events borrow the record,
// which outlives them, and compute every answer from the message values when asked.

#include <cstdint>

#include "Common/Pellit/GUI/Event.h"

namespace Pellit::GUI {

class CWin32NativeEvent : public virtual INativeEvent, public virtual IEvent
{
public:
    CWin32NativeEvent(HWND window, uint32_t message, uint64_t wParam, int64_t lParam) noexcept;
    // Copies the message; the result starts at 0 whatever the other event holds.
    explicit CWin32NativeEvent(const INativeEvent& other) noexcept;

    uint32_t GetMessageId() const override { return message; }
    uint64_t GetWParam() const override { return wParam; }
    int64_t GetLParam() const override { return lParam; }
    HWND GetWindowHandle() const override { return window; }
    int64_t GetResult() const override { return result; }
    void SetResult(int64_t value) override { result = value; }

    // Targets receive events as const and still set the record's result through it.
    INativeEvent& GetNativeEvent() const override { return const_cast<CWin32NativeEvent&>(*this); }

private:
    uint32_t message;
    uint64_t wParam;
    int64_t lParam;
    HWND window;
    int64_t result = 0;
};

// The part every typed event shares: the borrowed record.
class CWin32EventBase : public virtual IEvent
{
public:
    explicit CWin32EventBase(INativeEvent& native) noexcept : native(&native) {}

    INativeEvent& GetNativeEvent() const override { return *native; }

protected:
    // Low and high words of the lParam, sign-extended.
    int32_t LowWord() const noexcept { return static_cast<int16_t>(native->GetLParam() & 0xFFFF); }
    int32_t HighWord() const noexcept { return static_cast<int16_t>((native->GetLParam() >> 16) & 0xFFFF); }

private:
    INativeEvent* native;
};

// WM_MOVE, WM_MOUSEHOVER.
class CWin32PositionEvent : public CWin32EventBase, public virtual IPositionEvent
{
public:
    using CWin32EventBase::CWin32EventBase;
    Core::C2DPoint& GetPosition(Core::C2DPoint& position) const override;
};

// Mouse buttons, move, hover and leave.
class CWin32MouseEvent : public CWin32PositionEvent, public virtual IMouseEvent
{
public:
    using CWin32PositionEvent::CWin32PositionEvent;
    bool IsModifierDown(EModifier modifier) const override;
    bool IsButtonDown(EMouseButton button) const override;
    bool IsAnyButtonDown() const override;
};

class CWin32MouseWheelEvent : public CWin32EventBase, public virtual IMouseWheelEvent
{
public:
    using CWin32EventBase::CWin32EventBase;
    // Truncated toward zero: a partial notch counts nothing.
    int32_t GetDelta() const override;
    bool IsModifierDown(EModifier modifier) const override;
};

// WM_KEYDOWN, WM_KEYUP, WM_CHAR.
class CWin32KeyEvent : public CWin32EventBase, public virtual IKeyEvent
{
public:
    using CWin32EventBase::CWin32EventBase;
    EKey GetKey() const override;
    int8_t GetChar() const override;
    bool IsModifierDown(EModifier modifier) const override;
    uint16_t GetRepeatCount() const override;
};

class CWin32SizeEvent : public CWin32EventBase, public virtual ISizeEvent
{
public:
    using CWin32EventBase::CWin32EventBase;
    Core::C2DSize& GetSize(Core::C2DSize& size) const override;
};

class CWin32EnableEvent : public CWin32EventBase, public virtual IEnableEvent
{
public:
    using CWin32EventBase::CWin32EventBase;
    bool IsEnabled() const override;
};

// WM_CREATE.
class CWin32OpenEvent : public CWin32EventBase, public virtual IWindowCreateEvent
{
public:
    using CWin32EventBase::CWin32EventBase;
    // The rectangle of the CREATESTRUCT; all zero when the message carries none.
    Core::C2DRectangle& GetRect(Core::C2DRectangle& rectangle) const;
};

// WM_HOTKEY.
class CWin32HotKeyEvent : public CWin32EventBase, public virtual IHotKeyEvent
{
public:
    using CWin32EventBase::CWin32EventBase;
    uint32_t GetVirtualKey() const;
    // MOD_ALT, MOD_CONTROL, MOD_SHIFT, MOD_WIN.
    uint32_t GetModifiers() const;
};

namespace Private {

// WM_DESTROY, WM_SETFOCUS, WM_KILLFOCUS: nothing but the record.
class CEvent : public CWin32EventBase
{
public:
    using CWin32EventBase::CWin32EventBase;
};

// A mouse event moved into another widget's coordinates; everything else is the wrapped event's.
class CTranslatedMouseEvent : public virtual IMouseEvent
{
public:
    explicit CTranslatedMouseEvent(const IMouseEvent& wrapped) noexcept : wrapped(&wrapped) {}

    void SetOffset(const Core::C2DPoint& value) noexcept { offset = value; }

    INativeEvent& GetNativeEvent() const override { return wrapped->GetNativeEvent(); }
    Core::C2DPoint& GetPosition(Core::C2DPoint& position) const override;
    bool IsModifierDown(EModifier modifier) const override { return wrapped->IsModifierDown(modifier); }
    bool IsButtonDown(EMouseButton button) const override { return wrapped->IsButtonDown(button); }
    bool IsAnyButtonDown() const override { return wrapped->IsAnyButtonDown(); }

private:
    const IMouseEvent* wrapped;
    Core::C2DPoint offset{0, 0};
};

} // namespace Private

} // namespace Pellit::GUI
