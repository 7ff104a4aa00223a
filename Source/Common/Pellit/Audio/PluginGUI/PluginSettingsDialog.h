#pragma once

#include <cstdint>
#include <vector>

#include "Common/Pellit/Audio/PluginGUI/GeneralSettingsPane.h"
#include "Common/Pellit/Audio/PluginGUI/MIDICCSettingsPane.h"
#include "Common/Pellit/Core/Command.h"
#include "Common/Pellit/GUI/InputTargets.h"
#include "Common/Pellit/GUI/Widgets/Button.h"
#include "Common/Pellit/GUI/Widgets/TabWidget.h"
#include "Common/Pellit/GUI/Window.h"
#include "Common/Pellit/Serialization/Serializable.h"

namespace Pellit::Audio::Plugin {

// The modal, tabbed settings dialog of the editor: "General", then "Control Input" and "Control Output"
// for the lists that have entries. It edits only what it is lent (copies the editor makes); whoever
// opens it applies them when RunModal answers true ("Ok"). "Cancel", Escape and the close box end it
// with false. Only the selected tab is kept in its state. GUI thread only.
class CPluginSettingsDialog : public GUI::CWindow,
                              private GUI::CWidgetEventsTarget,
                              public virtual Serialization::ISerializable
{
public:
    using CParameters = std::vector<const DataModel::Objects::IConstParamInfo*>;

    // Everything is borrowed and must outlive the dialog; a null value leaves its row or column out.
    // Creates no window.
    CPluginSettingsDialog(IConstMIDICCMessage& lastMessage, DataModel::CCaptureText& skinPath,
                          const CParameters& inputParams, Containers::IVector<IMIDICCSetting>& inputSettings,
                          const CParameters& outputParams, Containers::IVector<IMIDICCSetting>& outputSettings,
                          Core::TIValue<double>* refreshRate, Core::TIValue<bool>* useGlobalSkin,
                          Core::TIValue<bool>* inputUsesGlobal, Core::TIValue<bool>* outputUsesGlobal);
    CPluginSettingsDialog(const CPluginSettingsDialog&) = delete;
    CPluginSettingsDialog& operator=(const CPluginSettingsDialog&) = delete;
    ~CPluginSettingsDialog() override;

    // GUI thread. The dialog window class, owned by the given window.
    bool Create(HWND owner) override { return CreateWithDialogClass(owner, 0); }
    GUI::IWidgetEventsTarget& GetEventsTarget() override { return *this; }

    // The window's own modal loop stays reachable.
    using CWindow::RunModal;
    // GUI thread. Runs the modal loop with the owner disabled until the window is gone; true only after
    // "Ok".
    virtual bool RunModal();
    // GUI thread. A negative index, or one past the tabs the dialog shows, is ignored.
    void SelectTab(int32_t index);
    int32_t GetSelectedTab() { return tabs.GetSelectedTab(); }
    int32_t GetTabCount() const noexcept { return tabCount; }

    // GUI thread. "v" = 0 and "tab"; reading selects the tab only when both keys were read.
    bool Serialize(Serialization::IWriteDataStream& stream) const override;
    bool DeSerialize(Serialization::IReadDataStream& stream) override;

    CGeneralSettingsPane& GetGeneralPane() noexcept { return generalPane; }
    CMIDICCSettingsPane& GetInputPane() noexcept { return inputPane; }
    CMIDICCSettingsPane& GetOutputPane() noexcept { return outputPane; }
    GUI::Widgets::CButton& GetOkButton() noexcept { return okButton; }
    GUI::Widgets::CButton& GetCancelButton() noexcept { return cancelButton; }
    GUI::Widgets::CTabWidget& GetTabWidget() noexcept { return tabs; }

private:
    bool OnCreate(const GUI::IWindowCreateEvent& event) override;
    void OnDestroy(const GUI::IEvent& event) override;
    void OnOk();
    void OnCancel();

    GUI::Widgets::CTabWidget tabs;
    CGeneralSettingsPane generalPane;
    CMIDICCSettingsPane inputPane;
    CMIDICCSettingsPane outputPane;
    GUI::Widgets::CButton okButton;
    GUI::Widgets::CButton cancelButton;
    Core::TCommand<CPluginSettingsDialog> okCommand{this, &CPluginSettingsDialog::OnOk};
    Core::TCommand<CPluginSettingsDialog> cancelCommand{this, &CPluginSettingsDialog::OnCancel};
    bool commandsRegistered = false;
    bool result = false;
    int32_t tabCount = 0;
};

} // namespace Pellit::Audio::Plugin
