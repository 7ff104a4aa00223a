#pragma once
// The events that window procedures hand to targets: one native message record, and typed views that read
// their values out of it on demand. Events live on the stack for one call; targets must not keep them.

#include <cstdint>

#include "Common/Pellit/Core/2DGeometry.h"
#include "Platform/Win32/WinTypes.h"

namespace Pellit::GUI {

// Framework key codes of WM_KEYDOWN / WM_KEYUP; 0 marks a WM_CHAR character, 15 any other key.
enum EKey : int32_t
{
    KeyNone = 0,
    KeyReturn = 1,
    KeySpace = 2,
    KeyTab = 3,
    KeyEscape = 4,
    KeyShift = 5,
    KeyAlt = 6,
    KeyUp = 7,
    KeyDown = 8,
    KeyLeft = 9,
    KeyRight = 10,
    KeyPageUp = 11,
    KeyPageDown = 12,
    KeyDelete = 13,
    KeyBackspace = 14,
    KeyOther = 15,
};

enum EModifier : int32_t
{
    ModifierAlt = 0,
    ModifierShift = 1,
    ModifierControl = 2,
};

enum EMouseButton : int32_t
{
    MouseButtonLeft = 0,
    MouseButtonRight = 1,
    MouseButtonMiddle = 2,
    // Either extra button.
    MouseButtonExtra = 3,
};

// The message as the window procedure received it, and the result it will return.
// GUI thread: the window's thread, within its window procedure.
class INativeEvent
{
public:
    virtual uint32_t GetMessageId() const = 0;
    virtual uint64_t GetWParam() const = 0;
    virtual int64_t GetLParam() const = 0;
    virtual HWND GetWindowHandle() const = 0;
    virtual int64_t GetResult() const = 0;
    virtual void SetResult(int64_t result) = 0;
    virtual ~INativeEvent() = default;
};

// GUI thread: the window's thread, within its window procedure.
class IEvent
{
public:
    virtual INativeEvent& GetNativeEvent() const = 0;
    virtual ~IEvent() = default;
};

// GUI thread, as every event.
class IPositionEvent : public virtual IEvent
{
public:
    virtual Core::C2DPoint& GetPosition(Core::C2DPoint& position) const = 0;
};

// GUI thread, as every event.
class IMouseEvent : public virtual IPositionEvent
{
public:
    virtual bool IsModifierDown(EModifier modifier) const = 0;
    virtual bool IsButtonDown(EMouseButton button) const = 0;
    virtual bool IsAnyButtonDown() const = 0;
};

// GUI thread, as every event.
class IMouseWheelEvent : public virtual IEvent
{
public:
    // Whole notches, positive away from the user.
    virtual int32_t GetDelta() const = 0;
    virtual bool IsModifierDown(EModifier modifier) const = 0;
};

// GUI thread, as every event.
class IKeyEvent : public virtual IEvent
{
public:
    virtual EKey GetKey() const = 0;
    // The character of a WM_CHAR, else -1.
    virtual int8_t GetChar() const = 0;
    virtual bool IsModifierDown(EModifier modifier) const = 0;
    virtual uint16_t GetRepeatCount() const = 0;
};

// GUI thread, as every event.
class ISizeEvent : public virtual IEvent
{
public:
    virtual Core::C2DSize& GetSize(Core::C2DSize& size) const = 0;
};

// GUI thread, as every event.
class IEnableEvent : public virtual IEvent
{
public:
    virtual bool IsEnabled() const = 0;
};

class IHotKeyEvent : public virtual IEvent
{};

class IWindowCreateEvent : public virtual IEvent
{};

} // namespace Pellit::GUI
