#pragma once
// A skin widget fixture that finds the sub-skins a load placed in the widget tree.

#include <memory>
#include <string>

#include "Common/Pellit/AppEngine/UI/SubSkinLightWidget.h"
#include "Common/Pellit/GUI/Widgets/LightWidgetAdapter.h"
#include "SkinUIFixture.h"
#include "Support/CountingNotify.h"

namespace SkinUITest {

using namespace Pellit;

class SubSkinFixture : public SkinUIFixture
{
protected:
    // The text of the last loading report, one line after another.
    static std::string ReportText()
    {
        std::string text;
        for (const std::string& line : LastReport().lines)
            text += line + "\n";
        return text;
    }
    static bool Near(COLORREF colour, int r, int g, int b)
    {
        return GetRValue(colour) == r && GetGValue(colour) == g && GetBValue(colour) == b;
    }
    static AppEngine::CGUISubSkinLightWidget* FindIn(GUI::ILightWidget& light)
    {
        if (auto* found = dynamic_cast<AppEngine::CGUISubSkinLightWidget*>(&light))
            return found;
        std::unique_ptr<Containers::I2WaysIterator<GUI::ILightWidget>> children(light.CreateChildIterator());
        for (children->First(); !children->IsDone(); children->Next()) {
            if (auto* found = FindIn(children->GetCurrent()))
                return found;
        }
        return nullptr;
    }
    // The first sub-skin widget that some load placed in the tree, or null.
    AppEngine::CGUISubSkinLightWidget* SubSkin()
    {
        AppEngine::CGUISubSkinLightWidget* found = nullptr;
        widget->GetSkinData().ForEachWidgetRoot([&found](GUI::IWidget& root) {
            if (auto* adapter = dynamic_cast<GUI::CLightWidgetAdapter*>(&root); adapter != nullptr && found == nullptr)
                found = FindIn(*adapter->GetRootWidget());
        });
        return found;
    }
    // The value of a read-only model parameter, -1 when there is none.
    double ConstValue(const char* id)
    {
        Runtime::IDynamicObject* object = Find(id);
        auto* param =
            object != nullptr ? Runtime::GetDynamicInterface<DataModel::Objects::IConstCaptureParam>(object) : nullptr;
        return param != nullptr ? param->GetValue() : -1.0;
    }
    // Opens a 200 x 100 white skin holding the element alone, in its middle.
    bool OpenWith(const std::string& element, const std::string& model = "")
    {
        return Open(R"(<SKIN background_color="#FFFFFF" width="200" height="100">)" + element + "<MODEL>" + model +
                    "</MODEL></SKIN>");
    }
};

// A blue sub-skin of 60 x 40 with a green box of 20 x 20 in its middle.
constexpr const char* kBlueSubSkin =
    R"(<SKIN background_color="#0000FF" width="60" height="40"><BOX color="#00FF00" width="20" height="20"/></SKIN>)";

} // namespace SkinUITest
