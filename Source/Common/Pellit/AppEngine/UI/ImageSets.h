#pragma once
// The setting of one image of a multi-image widget from the element's attributes: meter film strips,
// group box frames, the state images of buttons and knobs, slider and linear meter tracks, thumbs and
// selections, joystick thumbs. Every image set of the widgets takes an opaque image or an alpha image
// by index. Parse pass, GUI thread.

#include <cstdint>
#include <vector>

#include "Common/Pellit/AppEngine/UI/SkinUIElementsHandler.h"
#include "Common/Pellit/Containers/NamedAttributes.h"
#include "Common/Pellit/DataModel/GUIWidgets/WidgetStates.h"
#include "Common/Pellit/Graphics/Bitmap.h"

namespace Pellit::AppEngine {

// Reads the image whose attribute name is made of the parts (a base name and suffixes such as "_hover")
// with its masks and, when there is one, sets it as image index of the set: at full opacity over its
// alpha when the file has alpha, opaque otherwise. True when an image was found; without one the
// image of that index stays as it was.
template <class Images>
bool SetImageFromAttributes(CSkinUIElementsHandler& handler, Images& images,
                            const Containers::IConstNamedAttributes& attributes, const std::vector<const char*>& parts,
                            int32_t index)
{
    CSkinUIElementsHandler::CLoadedImage loaded = handler.LoadImageWithMasks(attributes, parts);
    if (!loaded.image)
        return false;
    if (loaded.hasAlpha)
        images.SetAlphaImage(index, *loaded.image, loaded.mouseMask.get(), 255);
    else
        images.SetNormalImage(index, *loaded.image, loaded.mouseMask.get());
    return true;
}

// The five state images of a pushable widget from base, base + "_disabled", "_focus", "_hover" and
// "_pushed", at the indices of the pushable state. True when the normal image was found.
template <class Images>
bool SetStateImagesFromAttributes(CSkinUIElementsHandler& handler, Images& images,
                                  const Containers::IConstNamedAttributes& attributes, const char* base)
{
    using namespace DataModel::GUIWidgets::PushableWidget;
    const bool normal = SetImageFromAttributes(handler, images, attributes, {base}, StateNormal);
    SetImageFromAttributes(handler, images, attributes, {base, "_disabled"}, StateDisabled);
    SetImageFromAttributes(handler, images, attributes, {base, "_focus"}, StateFocus);
    SetImageFromAttributes(handler, images, attributes, {base, "_hover"}, StateHover);
    SetImageFromAttributes(handler, images, attributes, {base, "_pushed"}, StatePushed);
    return normal;
}

} // namespace Pellit::AppEngine
