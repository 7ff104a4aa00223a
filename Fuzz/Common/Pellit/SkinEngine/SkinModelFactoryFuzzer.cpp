// libFuzzer target for the model factory: a pre-parse and a parse of any bytes into a skin model, then
// a second parse into the same model, Clear and destruction. Never a crash, a leak or unbounded time.
#include "Common/Pellit/AppEngine/Model/SkinModel.h"
#include "Common/Pellit/CoreUtilities/MemMessageLog.h"
#include "Common/Pellit/SkinEngine/SkinModelFactory.h"
#include "Common/Pellit/SkinEngine/SkinParser.h"

#include <cstddef>
#include <cstdint>
#include <string>

using namespace Pellit;
using namespace Pellit::AppEngine;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    CoreUtilities::CMemMessageLog log;
    CSkinParser parser(&log);
    CSkinModel model(nullptr, nullptr, &log);
    {
        CSkinModelFactory factory(&log, &parser, &model);
        factory.ParseModelBuffer(text.c_str(), true);
    }
    {
        CSkinModelFactory again(&log, &parser, &model);
        again.ParseModelBuffer(text.c_str(), false);
    }
    model.Clear();
    return 0;
}
