#pragma once

#include <cstdint>

#include "Common/Pellit/Core/Command.h"
#include "Common/Pellit/SkinEngine/CustomAction.h"
#include "Common/Pellit/SkinEngine/CustomActionFactoryEntry.h"

// How a custom widget that a host program registers by element name reaches the skin's model objects by
// id: the same look-ups as a custom action's, in both passes, plus the notifier through which it asks
// for redraws.

namespace Pellit::Core {
class IMessageLog;
}

namespace Pellit::AppEngine {

class CSkinModelFactory;

// The custom widget's way back to the light widget that hosts it.
class IAppGuiNotifier
{
public:
    // Called on the GUI thread: redraws that rectangle of the hosting widget.
    virtual void Invalidate(int32_t x, int32_t y, int32_t width, int32_t height) = 0;
    virtual ~IAppGuiNotifier() = default;
};

// What a custom widget sees of the model and of its host while it connects.
class IAppGuiConnect : public IAppModelConnect
{
public:
    // Called on the model thread from ICustomWidget::Connect: the hosting widget's notifier, borrowed;
    // null without one.
    virtual IAppGuiNotifier* GetNotifier() = 0;
};

class ICustomWidgetGraphicsHandler;
class ICustomWidgetKeyboardHandler;
class ICustomWidgetMouseHandler;

// An object that a host program's factory makes for one of its own SKIN elements; the widget that hosts
// it owns it.
class ICustomWidget
{
public:
    // Called on the model thread; null silences the widget. Returns the previous log.
    virtual Core::IMessageLog* SetMessageLog(Core::IMessageLog* log) = 0;
    // Called on the model thread: looks its objects up by id, reporting missing ids in its log.
    virtual bool Connect(IAppGuiConnect& connect) = 0;
    // Called on the GUI thread: forgets the objects found by Connect.
    virtual void Disconnect() = 0;
    // Called on the GUI thread; each null when the widget has none, borrowed.
    virtual ICustomWidgetGraphicsHandler* GetGraphicsHandler() = 0;
    virtual ICustomWidgetKeyboardHandler* GetKeyboardHandler() = 0;
    virtual ICustomWidgetMouseHandler* GetMouseHandler() = 0;
    virtual ~ICustomWidget() = default;
};

// The pre-parse view: every id asked for becomes required, so the model creates or publishes it; nothing
// is found.
class CPreProGuiConnect : public IAppGuiConnect
{
public:
    // Both borrowed; notifier may be null.
    CPreProGuiConnect(CSkinModelFactory& factory, IAppGuiNotifier* notifier) noexcept
        : model(factory),
          notifier(notifier)
    {}
    // Called on the model thread; always null.
    Runtime::IDynamicObject* FindObject(const char* id) override { return model.FindObject(id); }
    // Called on the model thread; the model's, borrowed.
    System::IThreadInvoker* GetThreadInvoker() override { return model.GetThreadInvoker(); }
    // Called on the model thread; the model's, borrowed.
    System::ITimerProvider* GetTimerProvider() override { return model.GetTimerProvider(); }
    // Called on the model thread.
    IAppGuiNotifier* GetNotifier() override { return notifier; }

private:
    CPreProAppModel model;
    IAppGuiNotifier* notifier;
};

// The link-step view: ids are found among the effective model's objects.
class CLinkGuiConnect : public IAppGuiConnect
{
public:
    // Both borrowed; notifier may be null.
    CLinkGuiConnect(CSkinModelFactory& factory, IAppGuiNotifier* notifier) noexcept : model(factory), notifier(notifier)
    {}
    // Called on the model thread; null for an unknown id.
    Runtime::IDynamicObject* FindObject(const char* id) override { return model.FindObject(id); }
    // Called on the model thread; the model's, borrowed.
    System::IThreadInvoker* GetThreadInvoker() override { return model.GetThreadInvoker(); }
    // Called on the model thread; the model's, borrowed.
    System::ITimerProvider* GetTimerProvider() override { return model.GetTimerProvider(); }
    // Called on the model thread.
    IAppGuiNotifier* GetNotifier() override { return notifier; }

private:
    CLinkAppModel model;
    IAppGuiNotifier* notifier;
};

// The link-time connection of one custom widget, queued with the model factory's deferred connections.
class CCustomWidgetConnect : public Core::TIReturnCommand<bool>
{
public:
    // All borrowed: the widget and the notifier belong to the hosting widget, which outlives the parse.
    // A null widget (its factory made none) fails the connection.
    CCustomWidgetConnect(CSkinModelFactory& modelFactory, ICustomWidget* widget, IAppGuiNotifier* notifier) noexcept
        : modelFactory(modelFactory),
          widget(widget),
          notifier(notifier)
    {}
    // Called on the model thread after the parse pass: connects with the skin's log, so the widget
    // reports the ids it cannot find there; false without a widget or when the widget refuses.
    bool Execute() override;

private:
    CSkinModelFactory& modelFactory;
    ICustomWidget* widget;
    IAppGuiNotifier* notifier;
};

// The pre-parse of one custom widget element: the widget connects silenced to the recording view, so
// every id it asks for becomes required, then forgets what it found. Called on the model thread; false
// for a null widget.
bool PreParseCustomWidget(CSkinModelFactory& modelFactory, ICustomWidget* widget, IAppGuiNotifier* notifier);

} // namespace Pellit::AppEngine
