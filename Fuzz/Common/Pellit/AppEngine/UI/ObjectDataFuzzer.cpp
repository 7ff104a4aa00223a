// libFuzzer target for the readers of the object actions: the input after its first byte is an object
// file or the payload of an object clipboard entry, read into a parameter, a string, a curve, a surface or
// a group. Never a crash, a leak, a parameter outside its range, or a refused read that changed a
// parameter or a string.
#include "Common/Pellit/AppEngine/Model/ModelObjectSerialization.h"
#include "Common/Pellit/AppEngine/Model/SkinModel.h"
#include "Common/Pellit/AppEngine/UI/ObjectData.h"
#include "Common/Pellit/Serialization/ObjectClipboard.h"
#include "Common/Pellit/Serialization/XmlDataObject.h"
#include "Common/Pellit/System/Clipboard.h"
#include "Support/FuzzGroup.h"
#include "Support/FuzzObjects.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

using namespace Pellit;
using namespace Pellit::AppEngine;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > (1u << 20))
        return 0;
    const uint8_t selector = data[0];
    const char* text = reinterpret_cast<const char*>(data + 1);
    const size_t length = size - 1;

    ZMFuzz::CFuzzObjects plain;
    ZMFuzz::CFuzzGroup group;
    CSkinModel model(nullptr, nullptr);
    plain.AddTo(model);
    model.AddObjectsGroup("g", &group, nullptr, 0);
    ISkinDynamicObjectsDictionary& objects = model.GetObjects();
    group.AddObject("p", objects.Find("p"));
    group.AddObject("s", objects.Find("s"));
    static constexpr const char* Targets[] = {"p", "s", "c", "f", "g"};
    Runtime::IDynamicObject* target = objects.Find(Targets[selector % 5]);
    const char* applicativeType = (selector & 8) != 0 ? "Mixer" : "";
    plain.param.SetValue(0.5);
    plain.text.SetValue("before");

    bool read = false;
    if ((selector & 16) == 0) {
        Serialization::CXmlDataObject document("Export");
        if (document.Parse(text, length))
            read = ReadObjectDocument(document, applicativeType, target);
    } else {
        System::CClipboard& system = System::CClipboard::GetInstance();
        const std::string type = MakeObjectClipboardType(target);
        std::unique_ptr<char[]> format(Serialization::CObjectClipboard::MakeFormatName(
            *applicativeType != '\0' ? applicativeType : nullptr, type.c_str()));
        system.Clear();
        if (system.SetData(text, static_cast<int32_t>(length), format.get())) {
            Serialization::CObjectClipboard clipboard(&system);
            CanPasteModelObject(clipboard, target, applicativeType);
            read = PasteModelObject(clipboard, target, applicativeType);
        }
        system.Clear();
    }
    if (!plain.ParamInRange())
        std::abort();
    const bool single = selector % 5 < 2;
    if (!read && single && (plain.param.GetValue() != 0.5 || std::string(plain.text.GetValue()) != "before"))
        std::abort();
    Serialization::CXmlDataObject written("Export");
    SerializeModelObject(written, "content", target);
    model.Clear();
    return 0;
}
