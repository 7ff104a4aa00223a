#pragma once

#include "Common/Pellit/Core/EventProvider.h"
#include "Common/Pellit/DataModel/Objects/ParamValueToText.h"

#include <functional>
#include <memory>
#include <string>

namespace Pellit::DataModel::Objects::Testing {

// Counts notifications and optionally runs a probe inside each one.
struct CountingListener : Core::INotify
{
    void Notify() override
    {
        ++count;
        if (probe)
            probe();
    }
    int count = 0;
    std::function<void()> probe;
};

// Subscribes for the length of a test scope.
class ScopedListener
{
public:
    explicit ScopedListener(Core::IEventProvider& provider) : provider(provider) { provider.AddNotify(&listener); }
    ~ScopedListener() { provider.RemoveNotify(&listener); }
    int Count() const { return listener.count; }
    CountingListener& Get() { return listener; }

private:
    Core::IEventProvider& provider;
    CountingListener listener;
};

// Takes ownership of an array-new text.
inline std::string TakeText(char* text)
{
    std::unique_ptr<char[]> owned(text);
    return owned ? std::string(owned.get()) : std::string("<null>");
}

// The text that a value-to-text object makes of x.
inline std::string Show(const IParamValueToText& valueToText, double x)
{
    char* text = nullptr;
    valueToText.ValueToText(x, &text);
    return TakeText(text);
}

} // namespace Pellit::DataModel::Objects::Testing
