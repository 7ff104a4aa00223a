// Loading a skin from memory into a headless skin widget: both passes, the build and the one layout of the
// tree at its end, then the teardown. One skin has many widgets; the other many sub-skins below a parent
// that defines many templates, which every sub-skin takes over for each of its two passes.
#include <benchmark/benchmark.h>

#include <string>

#include "Common/Pellit/AppEngine/UI/SkinWidget.h"
#include "Common/Pellit/GUI/LightWidgets/GraphicsLightWidget.h"
#include "Common/Pellit/GUI/WidgetAdapter.h"
#include "Common/Pellit/Graphics/Drawers.h"
#include "Platform/User/UserTesting.h"
#include "Platform/User/WinUser.h"

namespace {

using namespace Pellit;

LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcA(window, message, wParam, lParam);
}

// A 4 x 4 light widget, as simple as a widget element gets.
bool OpenBox(AppEngine::CSkinUIElementsHandler& handler, const Containers::IConstNamedAttributes& attributes)
{
    handler.PushInheritedStyle(attributes, false);
    auto* drawer = new Graphics::CColorDrawer(Graphics::CColor(200, 80, 40), false);
    drawer->SetSize(Core::C2DSize(4, 4));
    return handler.AddLightWidget(new GUI::LightWidgets::CGraphicsLightWidget(drawer, 1), attributes, false,
                                  Core::C2DSize(4, 4), false, false, true, false);
}

// Loads the skin text once per iteration into a skin widget in a top-level window; items: state.range(0).
void LoadRepeatedly(benchmark::State& state, const std::string& text)
{
    User::Testing::Reset();
    User::Testing::UseManualClock(true);
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = &Proc;
    wc.lpszClassName = "SkinLoadBenchmarkTop";
    RegisterClassExA(&wc);
    HWND top = CreateWindowExA(0, wc.lpszClassName, "top", WS_POPUP | WS_VISIBLE, 0, 0, 800, 600, nullptr, nullptr,
                               nullptr, nullptr);
    GUI::IWidget* host = GUI::Win32::GetObjectFromHandle(top);
    AppEngine::CGUISkinWidget widget;
    widget.SetShowReport(false);
    widget.GetUIFactory().GetElementsHandler().RegisterHostElement("BOX", &OpenBox, nullptr);
    for (auto _ : state) {
        if (!widget.OpenSkinBuffer(*host, text.c_str(), true))
            state.SkipWithError("the skin did not load");
        widget.Destroy();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    User::Testing::Reset();
}

void BM_LoadSkinOfBoxes(benchmark::State& state)
{
    std::string text = R"(<SKIN background_color="#202020" layout_type="row">)";
    for (int64_t i = 0; i < state.range(0); ++i)
        text += "<BOX/>";
    LoadRepeatedly(state, text + "</SKIN>");
}
BENCHMARK(BM_LoadSkinOfBoxes)->Arg(10)->Arg(100)->Arg(1000);

void BM_LoadSubSkinsBelowTemplates(benchmark::State& state)
{
    // 200 templates of ten boxes each, as a product skin's shared parts are.
    std::string text = R"(<SKIN background_color="#202020" layout_type="row">)";
    for (int i = 0; i < 200; ++i) {
        text += "<TEMPLATE id=\"T" + std::to_string(i) + "\" a=\"1\" b=\"2\">";
        for (int j = 0; j < 10; ++j)
            text += R"(<BOX x="$a$" y="$b$"/>)";
        text += "</TEMPLATE>";
    }
    for (int64_t i = 0; i < state.range(0); ++i)
        text += R"(<PSML_WIDGET innerPSML="&lt;SKIN width='8' height='8'&gt;&lt;T0/&gt;&lt;/SKIN&gt;"/>)";
    LoadRepeatedly(state, text + "</SKIN>");
}
BENCHMARK(BM_LoadSubSkinsBelowTemplates)->Arg(4)->Arg(32)->Unit(benchmark::kMillisecond);

} // namespace
