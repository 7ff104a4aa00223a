/*
 * Fills a window with a skin and closes it on request. OnCreate passes the product texts to the
 * skin's defines before the pre-parse, adds the close action after it, and only then opens the
 * skin in the window's content widget. From then on the size listener keeps the content as large
 * as the skin, and Close destroys the window through a queued command.
 */
#include "Common/Pellit/AppEngine/UI/SkinAboutDialog.h"

#include <string>
#include <utility>

#include "Common/Pellit/AppEngine/Model/SkinModel.h"
#include "Common/Pellit/DataModel/Objects/Action.h"
#include "Common/Pellit/System/ThreadInvoker.h"

namespace Pellit::AppEngine {

namespace {

const char* TextOf(const char* text) { return text != nullptr ? text : ""; }

} // namespace

CGUISkinAboutDialog::CGUISkinAboutDialog(const char* skinFile)
    : CWidgetEventsTarget(&CWindow::GetEventsTarget()),
      skinFile(TextOf(skinFile))
{
    skinWidget.GetSizeEvents().AddNotify(&sizeListener);
}

CGUISkinAboutDialog::~CGUISkinAboutDialog()
{
    *alive = false;
    // Detached before Destroy, so that no size change calls back into a dialog that is being torn
    // down.
    skinWidget.GetSizeEvents().RemoveNotify(&sizeListener);
    Destroy();
}

void CGUISkinAboutDialog::SetSkinDefine(const char* name, const char* value)
{
    if (name != nullptr && *name != '\0')
        skinWidget.GetUIFactory().GetModelFactory().GetDefines().SetValue(name, TextOf(value));
}

bool CGUISkinAboutDialog::OnCreate(const GUI::IWindowCreateEvent& event)
{
    SetCloseOnEscape(true);
    if (!CWidgetEventsTarget::OnCreate(event))
        return false;
    SetTitle((std::string("About ") + TextOf(productInfo.GetName())).c_str());
    GUI::IWidget* content = GetContent();
    if (content == nullptr)
        return false;
    SetSkinDefine("SOFTWARE_NAME", productInfo.GetName());
    SetSkinDefine("SOFTWARE_VERSION", productInfo.GetVersion());
    SetSkinDefine("SOFTWARE_COPYRIGHT", productInfo.GetLegalNotice());
    SetSkinDefine("SOFTWARE_COMMENT", productInfo.GetComment());
    if (skinWidget.PreParseSkin(skinFile.c_str()) == nullptr)
        return false;
    // The window goes after the action's command has returned, never inside it.
    auto* close = new DataModel::Objects::CAction(
        new Core::TCommand<CGUISkinAboutDialog>(this, &CGUISkinAboutDialog::Close), true);
    skinWidget.GetSkinUI().GetModel().AddAction("CloseWindow", close, nullptr, 1);
    if (!skinWidget.OpenSkin(*content, skinFile.c_str(), true))
        return false;
    // Takes over the size the skin has right after opening; later changes arrive through the
    // listener.
    OnSkinSizeChanged();
    return true;
}

void CGUISkinAboutDialog::Close()
{
    // The command holds its own reference to the flag, so the flag outlives the dialog and can be
    // read before the dialog itself is touched.
    auto destroy = [this, living = alive] {
        if (*living)
            Destroy();
    };
    GetThreadInvoker().InvokeAsync(new Core::TCallCommand<decltype(destroy)>(std::move(destroy)), true);
}

void CGUISkinAboutDialog::OnSkinSizeChanged()
{
    if (GUI::IWidget* content = GetContent())
        content->SetSize(skinWidget.GetSize());
}

} // namespace Pellit::AppEngine
