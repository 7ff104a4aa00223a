#pragma once
// Native tooltips and one-line edit boxes over the text adapters: a parameter's or a string's text as the
// tooltip of the parent widget, or typed in an edit box. The adapter is a part of the widget; the model
// object is borrowed and must outlive the widget. GUI thread only.

#include "Common/Pellit/Core/Holder.h"
#include "Common/Pellit/DataModel/Controls/ParamTextViewer.h"
#include "Common/Pellit/DataModel/Controls/StringViewer.h"
#include "Common/Pellit/GUI/Widgets/TextEditBox.h"
#include "Common/Pellit/GUI/Widgets/Tooltip.h"

namespace Pellit::DataModel::GUIWidgets {

class CGUISysParamTooltip : private Core::THolder<Controls::CParamTextViewer, 0>, public GUI::Widgets::CTooltipBase
{
public:
    CGUISysParamTooltip(Objects::IConstCaptureParam& param, bool balloon)
        : THolder(param),
          CTooltipBase(&GetHeld(), balloon ? BalloonStyle : 0)
    {}

    Controls::CParamTextViewer& GetViewer() noexcept { return GetHeld(); }
};

// Never a balloon.
class CGUISysStringTooltip : private Core::THolder<Controls::CStringViewer, 0>, public GUI::Widgets::CTooltipBase
{
public:
    CGUISysStringTooltip(Objects::IConstCaptureString& string, bool) : THolder(string), CTooltipBase(&GetHeld(), 0) {}

    Controls::CStringViewer& GetViewer() noexcept { return GetHeld(); }
};

// Writes the string at every keystroke.
class CGUISysStringEditBox : private Core::THolder<Controls::CStringControl, 0>, public GUI::Widgets::CTextEditBoxBase
{
public:
    explicit CGUISysStringEditBox(Objects::ICaptureString& string) : THolder(string), CTextEditBoxBase(&GetHeld())
    {
        SetFlag(true);
    }

    Controls::CStringControl& GetControl() noexcept { return GetHeld(); }
};

// Writes the parameter on Enter and when the box loses the focus.
class CGUISysParamTextEditBox : private Core::THolder<Controls::CParamTextControl, 0>,
                                public GUI::Widgets::CTextEditBoxBase
{
public:
    explicit CGUISysParamTextEditBox(Objects::ICaptureParam& param) : THolder(param), CTextEditBoxBase(&GetHeld())
    {
        SetFlag(false);
    }

    Controls::CParamTextControl& GetControl() noexcept { return GetHeld(); }
};

} // namespace Pellit::DataModel::GUIWidgets
