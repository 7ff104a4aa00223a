// libFuzzer target for ParseBuffer with a minimal handler set: a root name, one element with open and
// close handlers. Any bytes give messages or success, never a crash, leak or unbounded time.
#include "Common/Pellit/CoreUtilities/MemMessageLog.h"
#include "Common/Pellit/SkinEngine/SkinParser.h"

#include <cstddef>
#include <cstdint>
#include <string>

using namespace Pellit;
using namespace Pellit::AppEngine;

namespace {

struct Handlers
{
    int depth = 0;
    bool Open(const Containers::IConstNamedAttributes& a)
    {
        ++depth;
        return a.GetValue("fail") == nullptr;
    }
    bool Close()
    {
        --depth;
        return true;
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The XML engine stays up between inputs, as a skin load keeps it for its passes and items: starting
    // and ending it costs far more than parsing a small input.
    static const CSkinParser::CEngineHold engine;
    const std::string text(reinterpret_cast<const char*>(data), size);
    CoreUtilities::CMemMessageLog log;
    Handlers handlers;
    CSkinParser parser(&log);
    // A tenth of a skin load's replay bounds: inputs that reach them (a template using itself twice, a
    // REPEAT of many attributes) take the same paths at a tenth of the work.
    parser.SetReplayBounds(CReplayLimit::MaxElements / 10, CReplayLimit::MaxValues / 10);
    parser.SetRootElementName("MODEL");
    parser.RegisterOpenHandler("PARAM",
                               new Core::TArgReturnCommand<Handlers, bool, const Containers::IConstNamedAttributes&>(
                                   &handlers, &Handlers::Open));
    parser.RegisterCloseHandler("PARAM", new Core::TReturnCommand<Handlers, bool>(&handlers, &Handlers::Close));
    parser.ParseBuffer(text.c_str());
    return 0;
}
