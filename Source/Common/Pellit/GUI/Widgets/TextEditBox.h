#pragma once
// A single-line text box over the system "Edit" control, bound to a text value: it shows the value, writes
// what is typed back (at every change with change on type, else on Enter and when it loses the focus),
// captures the value from focus gain to focus loss or Enter, and notifies its Enter events. GUI thread.

#include "Common/Pellit/Core/Command.h"
#include "Common/Pellit/Core/EventProvider.h"
#include "Common/Pellit/Core/Holder.h"
#include "Common/Pellit/DataModel/Capture/CaptureText.h"
#include "Common/Pellit/Graphics/Color.h"
#include "Common/Pellit/Graphics/Font.h"
#include "Common/Pellit/GUI/Widget.h"

namespace Pellit::GUI::Widgets {

class CTextEditBoxBase : public CWidget
{
public:
    // The bound text is not owned and must outlive the box; it must not be null.
    explicit CTextEditBoxBase(DataModel::TICaptureValue<const char*>* boundText);
    ~CTextEditBoxBase() override;

    bool CreateInWidget(IWidget& parent) override;
    void HandleEvent(INativeEvent& event) override;
    // Repaints, then shows the bound text when the control shows another one.
    void InvalidateAll() override;

    // Applies at the next creation.
    void SetClientEdge(bool clientEdge) { this->clientEdge = clientEdge; }
    bool HasClientEdge() const noexcept { return clientEdge; }
    // Act on the existing control only.
    void SetLowerCase(bool lowerCase);
    void SetUpperCase(bool upperCase);
    // An unchanged colour repaints nothing.
    void SetTextColor(const Graphics::CColor& color);
    void SetBackgroundColor(const Graphics::CColor& color);
    void SetTextBackgroundColor(const Graphics::CColor& color);
    Graphics::CColor GetTextColor() const noexcept { return textColor; }
    Graphics::CColor GetBackgroundColor() const noexcept { return backgroundColor; }
    // The colour behind the text, which the skins call the edit background.
    Graphics::CColor GetTextBackgroundColor() const noexcept { return textBackgroundColor; }
    void SetFont(const Graphics::IFont& font);
    // The control's font; owned by the box, null when the control has none.
    Graphics::IFont* GetFont();
    // Change on type: write the text back at every change.
    void SetFlag(bool changeOnType) { this->changeOnType = changeOnType; }
    bool GetFlag() const noexcept { return changeOnType; }
    void SelectAllText();

    DataModel::TICaptureValue<const char*>* GetCaptureValue() { return boundText; }
    DataModel::TIConstCaptureValue<const char*>* GetConstCaptureValue() { return boundText; }

    Core::CEventProvider enterEvents;

private:
    const char* ReadControlText();
    void WriteBack();
    void ColorControl(INativeEvent& event);

    DataModel::TICaptureValue<const char*>* boundText;
    Core::INotify* textListener = nullptr;
    char* readBuffer = nullptr;
    uint32_t readBufferLength = 0;
    bool synchronising = false;
    bool changeOnType = true;
    bool modified = false;
    Graphics::CColor textColor;
    Graphics::CColor backgroundColor;
    Graphics::CColor textBackgroundColor;
    HBRUSH backgroundBrush = nullptr;
    Graphics::IFont* font = nullptr;
    bool clientEdge = true;
};

// The same box holding its own text, which starts empty.
class CTextEditBox : private Core::THolder<DataModel::CCaptureText, 0>, public CTextEditBoxBase
{
public:
    CTextEditBox() : CTextEditBoxBase(&GetHeld()) {}
};

} // namespace Pellit::GUI::Widgets
