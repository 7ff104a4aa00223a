#pragma once

#include "Common/Pellit/Core/CharString.h"

#include <cstdint>

namespace Pellit::Core {

// Walks the fields of a string separated by one character, forward or backward. Every separator
// delimits two fields, so "a;;b" gives a, "", b; an empty source gives no field at all.
// The source is borrowed: it must outlive the tokenizer and stay unchanged while it is walked.
class CStringTokenizer : public CCharString
{
public:
    // Receives the fields that Split finds.
    // Called back within Split, on its caller's thread.
    class IReceiver
    {
    public:
        virtual void OnToken(const char* token) = 0;
        virtual ~IReceiver() = default;
    };

    CStringTokenizer(const CCharString& source, char separator) noexcept;

    void First();
    void Next();
    void Last();
    void Previous();
    bool IsDone() const noexcept { return done || source->IsEmpty(); }
    const CCharString& GetToken() const noexcept { return *this; }
    void SetDone();

    // Calls the receiver once per non-empty field, in order.
    static void Split(const CCharString& source, char separator, IReceiver& receiver);

private:
    void Step();
    void StepBack();

    const CCharString* source;
    char separator;
    int32_t position = 0;
    int32_t direction = 0;
    bool done = false;
};

} // namespace Pellit::Core

namespace Pellit::CoreUtilities {
using Core::CStringTokenizer;
}
