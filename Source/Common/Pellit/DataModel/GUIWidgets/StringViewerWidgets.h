#pragma once
// A string's text as a light widget: read-only, or editable, where a left click types a new text in the
// string fine-edit dialog and a right-button press puts the default text back. GUI thread only; the
// string is borrowed and must outlive the widget.

#include <memory>

#include "Common/Pellit/DataModel/Controls/StringViewer.h"
#include "Common/Pellit/DataModel/GUIWidgets/StringFineEditDialog.h"
#include "Common/Pellit/GUI/InputTargets.h"
#include "Common/Pellit/GUI/LightWidget.h"
#include "Common/Pellit/Graphics/TextDrawer.h"

namespace Pellit::DataModel::GUIWidgets {

class CGUIStringViewer : public GUI::CLightWidget
{
public:
    // The transparent flag is the drawer's initial background option.
    explicit CGUIStringViewer(Objects::IConstCaptureString& string, bool transparent = false);
    ~CGUIStringViewer() override;

    Graphics::I2DGraphics& GetGraphics() override { return drawer; }
    Controls::CStringViewer& GetViewer() noexcept { return viewer; }
    Graphics::CTextDrawer& GetDrawer() noexcept { return drawer; }

private:
    Controls::CStringViewer viewer;
    Graphics::CTextDrawer drawer;
};

class CGUIStringEditableViewer : public GUI::CLightWidget
{
public:
    class CMouseEvents : public GUI::CMouseTarget
    {
    public:
        CMouseEvents(GUI::IMouseTarget* next, CGUIStringEditableViewer& owner) : CMouseTarget(next), owner(&owner) {}

        // GUI thread, from the light-widget host.
        void OnLeftClick(const GUI::IMouseEvent& event) override;
        void OnLeftDoubleClick(const GUI::IMouseEvent& event) override;
        // Restores the default text in one edit gesture; not passed on.
        void OnRightDown(const GUI::IMouseEvent& event) override;

        // The dialog held, or null.
        CGUISysStringFineEditDialog* GetDialog() const noexcept { return dialog.get(); }
        // GUI thread. Destroys the dialog held, which ends its edit gesture.
        void CloseDialog() { dialog.reset(); }

    private:
        void OpenEditDialog(const GUI::IMouseEvent& event);

        CGUIStringEditableViewer* owner;
        std::unique_ptr<CGUISysStringFineEditDialog> dialog;
    };

    // The transparent flag is the drawer's initial background option.
    explicit CGUIStringEditableViewer(Objects::ICaptureString& string, bool transparent = false);
    ~CGUIStringEditableViewer() override;

    Graphics::I2DGraphics& GetGraphics() override { return drawer; }
    GUI::IMouseTarget& GetMouseHandler() override { return mouseEvents; }
    Controls::CStringControl& GetControl() noexcept { return control; }
    Graphics::CTextDrawer& GetDrawer() noexcept { return drawer; }
    CMouseEvents& GetMouseEvents() noexcept { return mouseEvents; }
    // GUI thread. True: a left click opens the dialog; false: a left double click does.
    void SetEditOnSingleClick(bool single) noexcept { singleClick = single; }
    bool IsEditOnSingleClick() const noexcept { return singleClick; }

private:
    // The dialog edits the string it was opened on, which may go once the control follows another one (a
    // skin's unload hands it the placeholder first): a connection closes the dialog.
    class CControl : public Controls::CStringControl
    {
    public:
        CControl(Objects::ICaptureString& string, CGUIStringEditableViewer& owner)
            : CStringControl(string),
              owner(&owner)
        {}
        // GUI thread.
        void Connect(Objects::ICaptureString& newString) override;

    private:
        CGUIStringEditableViewer* owner;
    };

    CControl control;
    Graphics::CTextDrawer drawer;
    CMouseEvents mouseEvents;
    bool singleClick = true;
};

} // namespace Pellit::DataModel::GUIWidgets
