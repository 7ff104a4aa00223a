#include "Common/Pellit/Core/StringTokenizer.h"

namespace Pellit::Core {

CStringTokenizer::CStringTokenizer(const CCharString& source_, char separator_) noexcept
    : source(&source_),
      separator(separator_)
{}

void CStringTokenizer::SetDone()
{
    direction = 0;
    Clear(false);
    done = true;
    position = source->GetLength() + 1;
}

void CStringTokenizer::First()
{
    if (source->IsEmpty()) {
        SetDone();
        return;
    }
    direction = 1;
    position = 0;
    done = false;
    Clear(false);
    if (source->c_str()[0] == separator)
        return; // the first field is empty
    position = -1;
    Next();
}

void CStringTokenizer::Last()
{
    if (source->IsEmpty()) {
        SetDone();
        return;
    }
    direction = -1;
    position = source->GetLength();
    done = false;
    Clear(false);
    Previous();
}

void CStringTokenizer::Next()
{
    if (direction == -1) {
        direction = 1;
        Step(); // steps over the field that was current
    }
    Step();
}

void CStringTokenizer::Previous()
{
    if (direction == 1) {
        direction = -1;
        StepBack();
    }
    StepBack();
}

void CStringTokenizer::Step()
{
    const int32_t length = source->GetLength();
    const int32_t p = position;
    if (p >= length) {
        SetDone();
        return;
    }
    int32_t next = source->Find(separator, p + 1);
    if (next < 0)
        next = length;
    position = next;
    if (next >= p + 2)
        Assign(*source, p + 1, next - 1, false);
    else
        Clear(false);
}

void CStringTokenizer::StepBack()
{
    const int32_t p = position;
    if (p < 0) {
        SetDone();
        return;
    }
    int32_t previous = -1;
    if (p > 0) {
        const char* s = source->c_str();
        for (int32_t i = p - 1; i >= 0; --i)
            if (s[i] == separator) {
                previous = i;
                break;
            }
    }
    position = previous;
    if (p - previous >= 2)
        Assign(*source, previous + 1, p - 1, false);
    else
        Clear(false);
}

void CStringTokenizer::Split(const CCharString& source, char separator, IReceiver& receiver)
{
    CStringTokenizer tokenizer(source, separator);
    for (tokenizer.First(); !tokenizer.IsDone(); tokenizer.Next())
        if (!tokenizer.IsEmpty())
            receiver.OnToken(tokenizer.c_str());
}

} // namespace Pellit::Core
