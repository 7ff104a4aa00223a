#pragma once

#include <cstdint>

#include "Common/Pellit/Containers/Iterator.h"
#include "Common/Pellit/Core/Buffer.h"

namespace Pellit::System {

// Byte blocks on the system clipboard under formats named by strings.
// GUI thread, as the system clipboard wants.
class IClipboard
{
public:
    virtual bool Clear() = 0;
    virtual bool SetData(const void* data, int32_t size, const char* formatName) = 0;
    virtual bool IsFormatAvailable(const char* formatName) = 0;
    virtual uint32_t GetSequenceNumber() = 0;
    // A new buffer (the caller deletes it), usable only while the clipboard stays open, that is inside
    // an enclosing operation such as a live formats iterator. Its size is that of the clipboard block:
    // readers never read past it.
    virtual Core::IConstBuffer* GetData(const char* formatName) = 0;
    // A new iterator over the format names; the clipboard stays open until it is deleted.
    virtual Containers::IConstValueIterator<const char*>* GetFormats() = 0;
    virtual ~IClipboard() = default;
};

// The process's view of the system clipboard. Operations open it on entry and close it on leaving,
// under a nesting count, so that nested operations share one opening. Used from the GUI thread only.
class CClipboard : public virtual IClipboard
{
public:
    static CClipboard& GetInstance();

    bool Clear() override;
    bool SetData(const void* data, int32_t size, const char* formatName) override;
    bool IsFormatAvailable(const char* formatName) override;
    uint32_t GetSequenceNumber() override;
    Core::IConstBuffer* GetData(const char* formatName) override;
    Containers::IConstValueIterator<const char*>* GetFormats() override;

    int32_t GetOpenCount() const { return openCount; }

    // Opens (count + 1) and closes (count - 1); false when another process holds the clipboard.
    bool Open();
    void Close();

    class CWin32ClipboardFormatsIter;

private:
    CClipboard() = default;

    int32_t openCount = 0;
};

} // namespace Pellit::System
