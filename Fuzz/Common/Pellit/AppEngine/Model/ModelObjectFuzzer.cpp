// libFuzzer target for DeSerializeModelObject: any XML document read into a parameter, a string, a
// curve, a surface and two nested groups (one holding itself twice), then written back. Never a crash, a
// leak or a value outside the parameter's range.
#include "Common/Pellit/AppEngine/Model/ModelObjectSerialization.h"
#include "Common/Pellit/AppEngine/Model/SkinModel.h"
#include "Common/Pellit/Serialization/XmlDataObject.h"
#include "Support/FuzzGroup.h"
#include "Support/FuzzObjects.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace Pellit;
using namespace Pellit::AppEngine;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Serialization::CXmlDataObject document("Root");
    if (!document.Parse(reinterpret_cast<const char*>(data), size))
        return 0;
    ZMFuzz::CFuzzObjects plain;
    ZMFuzz::CFuzzGroup inner;
    ZMFuzz::CFuzzGroup outer;
    CSkinModel model(nullptr, nullptr);
    plain.AddTo(model);
    model.AddObjectsGroup("inner", &inner, nullptr, 0);
    model.AddObjectsGroup("outer", &outer, nullptr, 0);
    ISkinDynamicObjectsDictionary& objects = model.GetObjects();
    inner.AddObject("p", objects.Find("p"));
    inner.AddObject("s", objects.Find("s"));
    outer.AddObject("inner", objects.Find("inner"));
    outer.AddObject("c", objects.Find("c"));
    outer.AddObject("self", objects.Find("outer"));
    outer.AddObject("again", objects.Find("outer"));

    for (const char* key : {"p", "s", "c", "f", "inner", "outer"})
        DeSerializeModelObject(document, key, objects.Find(key));
    if (!plain.ParamInRange())
        std::abort();
    Serialization::CXmlDataObject written("Root");
    for (const char* key : {"p", "s", "c", "f", "inner", "outer"})
        SerializeModelObject(written, key, objects.Find(key));
    model.Clear();
    return 0;
}
