#pragma once
// A skin model whose objects are borrowed dynamic objects added by id: what code reaching a model's
// objects from outside needs.

#include "Common/Pellit/AppEngine/Model/SkinModel.h"
#include "Common/Pellit/Runtime/DynamicObject.h"

namespace ZMTest {

class SkinModelDouble : public Pellit::AppEngine::CSkinModel
{
public:
    explicit SkinModelDouble(Pellit::System::IThreadInvoker* invoker = nullptr) : CSkinModel(nullptr, invoker) {}

    // The object stays the caller's and must outlive the double.
    void Add(const char* id, Pellit::Runtime::IDynamicObject& object) { GetObjects().Add(id, &object, false); }
};

} // namespace ZMTest
