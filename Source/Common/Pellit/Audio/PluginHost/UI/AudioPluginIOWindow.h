#pragma once
// The modal dialog that wires a hosted plug-in into its band channel: how many of the plug-in's inputs and
// outputs are used and which host channel feeds each input and receives each output. Every edit goes to
// the caller's I/O map at once; the caller decides after "Ok" whether the edited map is used. GUI thread
// only.

#include <cstdint>
#include <list>
#include <memory>
#include <vector>

#include "Common/Pellit/Audio/DSP/AudioProcessor.h"
#include "Common/Pellit/Audio/DSP/ProcessorIOMap.h"
#include "Common/Pellit/Core/Command.h"
#include "Common/Pellit/DataModel/Capture/CaptureValueWrapper.h"
#include "Common/Pellit/DataModel/GUIWidgets/NativeParamWidgets.h"
#include "Common/Pellit/DataModel/Objects/ParamInfo.h"
#include "Common/Pellit/GUI/InputTargets.h"
#include "Common/Pellit/GUI/Widgets/Button.h"
#include "Common/Pellit/GUI/Widgets/DropDownList.h"
#include "Common/Pellit/GUI/Window.h"
#include "Common/Pellit/Layout/GroupLayoutCell.h"

namespace Pellit::Audio::PluginHost {

class CAudioPluginIOWindow : public GUI::CWindow, private GUI::CWidgetEventsTarget
{
public:
    // A count parameter: an integer from -1 (automatic) to the processor's full channel count.
    using CCountParam = DataModel::TCaptureValueWrapper<DSP::CProcessorIOMap, DataModel::Objects::IConstParamInfo,
                                                        DataModel::Objects::CParamInfo, int32_t>;

    // The most rows a side shows, and the highest count its list offers: a plug-in's channel counts are
    // its own to announce, and each row is a native list.
    static constexpr int32_t MaxRows = 128;

    // GUI thread. The map and the processor are borrowed and must outlive the window; a null processor has
    // no channels. The rows are as many as the processor's full channel counts (at most MaxRows); host
    // counts are taken between 0 and CProcessorIOMap::MaxChannels. Creates no window.
    CAudioPluginIOWindow(DSP::CProcessorIOMap& map, Plugin::IAudioProcessor* processor, int32_t hostInputsCount,
                         int32_t hostOutputsCount);
    CAudioPluginIOWindow(const CAudioPluginIOWindow&) = delete;
    CAudioPluginIOWindow& operator=(const CAudioPluginIOWindow&) = delete;
    ~CAudioPluginIOWindow() override;

    // GUI thread: the dialog window class, owned by the given window.
    bool Create(HWND parent) override { return CreateWithDialogClass(parent, 0); }
    GUI::IWidgetEventsTarget& GetEventsTarget() override { return *this; }

    // GUI thread: creates the window (owned by the owner's root window, top-level without an owner),
    // centres it, shows it in front and runs its modal loop with the owner disabled. True when "Ok" or
    // Enter ended it. The caller sets the title first.
    bool ShowModal(GUI::IObject* owner);

    // GUI thread: what the window shows, for its owner and tests.
    int32_t GetInputRowsCount() const noexcept { return static_cast<int32_t>(inputRows.size()); }
    int32_t GetOutputRowsCount() const noexcept { return static_cast<int32_t>(outputRows.size()); }
    CCountParam& GetInputsCountParam() noexcept { return inputsCountParam; }
    CCountParam& GetOutputsCountParam() noexcept { return outputsCountParam; }
    // Null while the window does not exist.
    DataModel::GUIWidgets::CGUISysParamDropDownList* GetInputsCountList() const noexcept { return inputsCountList; }
    DataModel::GUIWidgets::CGUISysParamDropDownList* GetOutputsCountList() const noexcept { return outputsCountList; }
    GUI::Widgets::CDropDownList& GetInputChannelList(int32_t i) { return inputLists[static_cast<size_t>(i)]; }
    GUI::Widgets::CDropDownList& GetOutputChannelList(int32_t i) { return outputLists[static_cast<size_t>(i)]; }
    // The title cell or the row is laid out as visible; false while the window does not exist.
    bool IsInputsTitleShown() const;
    bool IsOutputsTitleShown() const;
    bool IsInputRowShown(int32_t i) const;
    bool IsOutputRowShown(int32_t i) const;
    GUI::Widgets::CButton& GetOkButton() noexcept { return okButton; }
    GUI::Widgets::CButton& GetCancelButton() noexcept { return cancelButton; }
    bool GetResult() const noexcept { return result; }

private:
    using CListListener = Core::TArgCommandWrapper<Core::TArgCommand<CAudioPluginIOWindow, int32_t>>;
    class CListNotify;
    class COkCancelNotify;

    bool OnCreate(const GUI::IWindowCreateEvent& event) override;
    void OnDestroy(const GUI::IEvent& event) override;
    void DestroyContent();
    void UpdateVisibility();
    void FillChannelLists();
    void OnInputsCountChanged();
    void OnOutputsCountChanged();
    void OnInputSelected(int32_t row);
    void OnOutputSelected(int32_t row);
    void OnOk();
    void OnCancel();

    DSP::CProcessorIOMap* map;
    Plugin::IAudioProcessor* processor;
    int32_t hostInputsCount;
    int32_t hostOutputsCount;
    std::list<std::unique_ptr<GUI::CWidget>> createdWidgets;
    std::unique_ptr<Layout::CGroupLayoutCell> rootCell;
    CCountParam inputsCountParam;
    CCountParam outputsCountParam;
    Core::TCommand<CAudioPluginIOWindow> inputsCountListener{this, &CAudioPluginIOWindow::OnInputsCountChanged};
    Core::TCommand<CAudioPluginIOWindow> outputsCountListener{this, &CAudioPluginIOWindow::OnOutputsCountChanged};
    std::unique_ptr<COkCancelNotify> okHandler;
    std::unique_ptr<COkCancelNotify> cancelHandler;
    GUI::Widgets::CButton okButton;
    GUI::Widgets::CButton cancelButton;
    bool result = false;
    bool refilling = false;
    Layout::ILayoutCell* inputsTitleCell = nullptr;
    Layout::ILayoutCell* outputsTitleCell = nullptr;
    std::vector<Layout::ILayoutCell*> inputRows;
    std::vector<Layout::ILayoutCell*> outputRows;
    std::unique_ptr<GUI::Widgets::CDropDownList[]> inputLists;
    std::unique_ptr<GUI::Widgets::CDropDownList[]> outputLists;
    std::vector<std::unique_ptr<CListNotify>> inputListListeners;
    std::vector<std::unique_ptr<CListNotify>> outputListListeners;
    DataModel::GUIWidgets::CGUISysParamDropDownList* inputsCountList = nullptr;
    DataModel::GUIWidgets::CGUISysParamDropDownList* outputsCountList = nullptr;
};

} // namespace Pellit::Audio::PluginHost
