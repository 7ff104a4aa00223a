#pragma once
// The about box whose whole content is a skin: the product's texts reach the skin as "SOFTWARE_" defines,
// the skin's "CloseWindow" action and the Escape key close it, and the window is as large as the skin.
// GUI thread only.

#include <memory>

#include "Common/Pellit/AppEngine/UI/SkinWidget.h"
#include "Common/Pellit/Core/CharString.h"
#include "Common/Pellit/Core/Command.h"
#include "Common/Pellit/DataModel/Objects/ProductInfo.h"
#include "Common/Pellit/GUI/InputTargets.h"
#include "Common/Pellit/GUI/Window.h"

namespace Pellit::AppEngine {

class CGUISkinAboutDialog : public GUI::CWindow, private GUI::CWidgetEventsTarget
{
public:
    explicit CGUISkinAboutDialog(const char* skinFile);
    CGUISkinAboutDialog(const CGUISkinAboutDialog&) = delete;
    CGUISkinAboutDialog& operator=(const CGUISkinAboutDialog&) = delete;
    ~CGUISkinAboutDialog() override;

    // GUI thread: the product's name, version, legal notice and comment shown by the skin.
    void SetProductInfo(const DataModel::Objects::IConstProductInfo& info) { productInfo = info; }
    // GUI thread: a define of the skin, applied in both passes of the next load.
    void SetSkinDefine(const char* name, const char* value);
    // GUI thread: a tool window owned by the given window; false when the skin could not be loaded.
    bool Create(HWND owner) override { return CreateToolWindow(owner); }
    GUI::IWidgetEventsTarget& GetEventsTarget() override { return *this; }
    using CWindow::RunModal;
    // GUI thread: the modal loop, with the owner disabled, until the window is closed.
    void RunModal() { CWindow::RunModal(true); }
    CGUISkinWidget& GetSkinWidget() noexcept { return skinWidget; }

private:
    bool OnCreate(const GUI::IWindowCreateEvent& event) override;
    void OnSkinSizeChanged();
    void Close();

    Core::CCharString skinFile;
    DataModel::Objects::CProductInfo productInfo;
    Core::TCommand<CGUISkinAboutDialog> sizeListener{this, &CGUISkinAboutDialog::OnSkinSizeChanged};
    CGUISkinWidget skinWidget;
    // Cleared by the destructor: a close queued on the GUI thread may run after the dialog is gone.
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
};

} // namespace Pellit::AppEngine
