/*
 * Builds the widgets of the text and image elements while a skin is parsed. Each opening handler
 * first pushes the inherited style, then creates its widget, connects it to a string or picture,
 * and passes it on with the attributes. TEXT and TEXT_FIELD meet in AddTextWidget, which measures
 * the text at once, so their string has to be connected before that call. TEXT_EDIT_BOX leaves its
 * attributes to BindEditBoxAttributes, and IMAGE works out its requested size from the loaded
 * picture.
 */
#include "Common/Pellit/AppEngine/UI/AttributeBinders.h"
#include "Common/Pellit/AppEngine/UI/SkinUIElementsHandler.h"
#include "Common/Pellit/AppEngine/UI/SkinWidget.h"
#include "Common/Pellit/DataModel/GUIWidgets/NativeTextWidgets.h"
#include "Common/Pellit/DataModel/GUIWidgets/StringViewerWidgets.h"
#include "Common/Pellit/GUI/LightWidgets/BitmapLightWidget.h"
#include "Common/Pellit/GUI/LightWidgets/TextLightWidget.h"
#include "Common/Pellit/Runtime/DynamicObject.h"
#include "Common/Pellit/SkinEngine/AttributeReaders.h"

namespace Pellit::AppEngine {

namespace {

using Binders::ReadCoordinate;
using Containers::IConstNamedAttributes;

// The object of the id that the model holds already, or null: a text measured over it gets the size of
// the string it will show, not that of the empty placeholder.
template <class Kind>
Kind* FindExisting(CSkinModelFactory& factory, const char* id)
{
    // A missing string_id arrives here as null, since OnTextField passes the attribute on
    // unchecked; null and empty both mean that there is nothing to look up.
    if (id == nullptr || *id == '\0')
        return nullptr;
    Runtime::IDynamicObject* object = factory.GetObjectDictionary().Find(id);
    return object != nullptr ? Runtime::GetDynamicInterface<Kind>(object) : nullptr;
}

} // namespace

void CSkinUIElementsHandler::RegisterTextImageElementHandlers()
{
    AddOpenHandler("TEXT", &CSkinUIElementsHandler::OnText);
    AddCloseHandler("TEXT", &CSkinUIElementsHandler::CloseElement);
    AddOpenHandler("TEXT_FIELD", &CSkinUIElementsHandler::OnTextField);
    AddCloseHandler("TEXT_FIELD", &CSkinUIElementsHandler::CloseElement);
    AddOpenHandler("TEXT_EDIT_BOX", &CSkinUIElementsHandler::OnTextEditBox);
    AddCloseHandler("TEXT_EDIT_BOX", &CSkinUIElementsHandler::CloseElement);
    AddOpenHandler("IMAGE", &CSkinUIElementsHandler::OnImage);
    AddCloseHandler("IMAGE", &CSkinUIElementsHandler::CloseElement);
}

// Any negative width or height counts as not given and is replaced by the measured one. With width
// 200 and no height, the text is measured against 200 and the request is 200 by the measured
// height. The result is false when either the binding or the adding failed.
bool CSkinUIElementsHandler::AddTextWidget(GUI::ILightWidget* widget, Graphics::CTextDrawer& drawer,
                                           const IConstNamedAttributes& attributes, bool mouseSensitiveByDefault)
{
    // Bound before the measurement, which has to see the drawer as the attributes leave it. A
    // failure is only remembered: the widget is still added below.
    const bool bound = BindTextAttributes(&drawer, attributes);
    const int32_t width = ReadCoordinate(attributes, "width", -1);
    const int32_t height = ReadCoordinate(attributes, "height", -1);
    if (width < 0) {
        // Without a width there is no line length to break at.
        Graphics::CTextFormat format = drawer.GetTextFormat();
        format.flags &= ~Graphics::CTextFormat::WordBreak;
        drawer.SetTextFormat(format);
    }
    // The drawer sizes itself only on the axes that the attributes leave open; this is set before
    // MeasureText runs on the same drawer.
    drawer.SetAutoSize(width < 0, height < 0);
    const Core::C2DSize measured = drawer.MeasureText(width < 0 ? 0 : width);
    const Core::C2DSize requested(width < 0 ? measured.width : width, height < 0 ? measured.height : height);
    const bool added = AddLightWidget(widget, attributes, mouseSensitiveByDefault, requested, false, false, true, true);
    return added && bound;
}

bool CSkinUIElementsHandler::OnText(const IConstNamedAttributes& attributes)
{
    PushInheritedStyle(attributes, false);
    const char* stringId = attributes.GetValue("string_id");
    // Without a string_id the text is fixed and comes from the value attribute; with one, a viewer
    // follows a string of the model.
    if (stringId == nullptr || *stringId == '\0') {
        auto* label = new GUI::LightWidgets::CTextLightWidget(true);
        const char* value = attributes.GetValue("value");
        label->text.SetValue(value != nullptr ? value : "");
        return AddTextWidget(label, label->drawer, attributes, false);
    }
    auto* viewer = new DataModel::GUIWidgets::CGUIStringViewer(*skinUI->GetModel().GetStringPlaceholder(), true);
    ConnectConstString(&viewer->GetViewer(), attributes);
    // A string that exists already is connected here directly, because AddTextWidget measures
    // before this handler returns.
    if (auto* string = FindExisting<DataModel::Objects::IConstCaptureString>(modelFactory, stringId))
        viewer->GetViewer().Connect(*string);
    return AddTextWidget(viewer, viewer->GetDrawer(), attributes, false);
}

// Works like TEXT with a string_id, but over an editable string, and the field is mouse sensitive
// unless the attributes say otherwise. A single click does not start an edit.
bool CSkinUIElementsHandler::OnTextField(const IConstNamedAttributes& attributes)
{
    PushInheritedStyle(attributes, false);
    auto* field = new DataModel::GUIWidgets::CGUIStringEditableViewer(*skinUI->GetModel().GetStringPlaceholder(), true);
    field->SetEditOnSingleClick(false);
    ConnectString(&field->GetControl(), attributes);
    if (auto* string = FindExisting<DataModel::Objects::ICaptureString>(modelFactory, attributes.GetValue("string_id")))
        field->GetControl().Connect(*string);
    const bool result = AddTextWidget(field, field->GetDrawer(), attributes, true);
    // The control joins the skin's captures whatever AddTextWidget returned.
    skinUI->AddCapture(&field->GetControl());
    return result;
}

// No existing string is looked up as in the other two text handlers, since nothing is measured
// here.
bool CSkinUIElementsHandler::OnTextEditBox(const IConstNamedAttributes& attributes)
{
    PushInheritedStyle(attributes, false);
    auto* box = new DataModel::GUIWidgets::CGUISysStringEditBox(*skinUI->GetModel().GetStringPlaceholder());
    ConnectString(&box->GetControl(), attributes);
    const bool result = BindEditBoxAttributes(box, attributes);
    skinUI->AddCapture(&box->GetControl());
    return result;
}

bool CSkinUIElementsHandler::OnImage(const IConstNamedAttributes& attributes)
{
    PushInheritedStyle(attributes, false);
    auto* picture = new GUI::LightWidgets::CBitmapLightWidget();
    Graphics::CImageGraphics& drawer = picture->image;
    const CLoadedImage loaded = LoadImageAttribute(attributes, "image");
    // Without a loaded image the widget is still created and added, with whatever size the empty
    // drawer reports.
    if (loaded.image != nullptr) {
        if (loaded.hasAlpha)
            drawer.SetImage(*loaded.image, loaded.mouseMask.get(), 255);
        else
            drawer.SetImage(*loaded.image, loaded.mouseMask.get());
        drawer.UpdateSize();
    }
    if (GetBool(attributes, "repeat", "true"))
        drawer.SetDrawMode(Graphics::CImageGraphics::Repeat);
    // Read after repeat, so stretch wins when both attributes are "true".
    if (GetBool(attributes, "stretch", "true"))
        drawer.SetDrawMode(Graphics::CImageGraphics::Stretch);
    const int32_t width = ReadCoordinate(attributes, "width", -1);
    const int32_t height = ReadCoordinate(attributes, "height", -1);
    const Core::C2DSize size = drawer.GetImageSize();
    // A picture of 64 by 32 with width 100 and no height requests 100 by 32; the picture's
    // proportions are not kept.
    const Core::C2DSize requested(width < 0 ? size.width : width, height < 0 ? size.height : height);
    const bool tiled = drawer.GetDrawMode() == Graphics::CImageGraphics::Repeat;
    // The two flags in the middle are set per axis, for a repeated image whose size on that axis
    // was not given: with width 300 and no height they are false and true.
    return AddLightWidget(picture, attributes, false, requested, width < 0 && tiled, height < 0 && tiled, true, true);
}

} // namespace Pellit::AppEngine
