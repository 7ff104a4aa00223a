#include "Common/Pellit/AppEngine/UI/GuiConnect.h"

#include "Common/Pellit/SkinEngine/SkinModelFactory.h"

namespace Pellit::AppEngine {

namespace {

// Gives the widget another log for the scope and the previous one back afterwards.
class CWidgetLogSwap
{
public:
    CWidgetLogSwap(ICustomWidget& widget, Core::IMessageLog* log) : widget(widget), previous(widget.SetMessageLog(log))
    {}
    CWidgetLogSwap(const CWidgetLogSwap&) = delete;
    CWidgetLogSwap& operator=(const CWidgetLogSwap&) = delete;
    ~CWidgetLogSwap() { widget.SetMessageLog(previous); }

private:
    ICustomWidget& widget;
    Core::IMessageLog* previous;
};

} // namespace

bool CCustomWidgetConnect::Execute()
{
    if (widget == nullptr)
        return false;
    CLinkGuiConnect finder(modelFactory, notifier);
    const CWidgetLogSwap reporting(*widget, modelFactory.GetMessageLog());
    return widget->Connect(finder);
}

bool PreParseCustomWidget(CSkinModelFactory& modelFactory, ICustomWidget* widget, IAppGuiNotifier* notifier)
{
    if (widget == nullptr)
        return false;
    // Every look-up misses in this pass, so none is worth a message.
    const CWidgetLogSwap silent(*widget, nullptr);
    CPreProGuiConnect recorder(modelFactory, notifier);
    widget->Connect(recorder);
    widget->Disconnect();
    return true;
}

} // namespace Pellit::AppEngine
