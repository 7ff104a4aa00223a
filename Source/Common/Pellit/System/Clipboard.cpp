#include "Common/Pellit/System/Clipboard.h"

#include <cstring>

#include "Platform/Kernel/Clipboard.h"
#include "Platform/Kernel/GlobalMemory.h"

namespace Pellit::System {

namespace {

class CWin32GlobalDataBuffer : public virtual Core::IConstBuffer
{
public:
    explicit CWin32GlobalDataBuffer(HANDLE memory) : memory(memory) {}
    ~CWin32GlobalDataBuffer() override
    {
        if (locked != nullptr)
            GlobalUnlock(memory);
    }
    const void* GetData() override
    {
        if (locked == nullptr)
            locked = GlobalLock(memory);
        return locked;
    }
    size_t GetSize() override { return GlobalSize(memory); }

private:
    HANDLE memory;
    void* locked = nullptr;
};

// Holds the clipboard open for one operation.
class COpenScope
{
public:
    explicit COpenScope(CClipboard& clipboard) : clipboard(clipboard), open(clipboard.Open()) {}
    ~COpenScope()
    {
        if (open)
            clipboard.Close();
    }
    bool IsOpen() const { return open; }

private:
    CClipboard& clipboard;
    bool open;
};

} // namespace

class CClipboard::CWin32ClipboardFormatsIter : public virtual Containers::IConstValueIterator<const char*>
{
public:
    explicit CWin32ClipboardFormatsIter(CClipboard& clipboard) : clipboard(clipboard) { name[0] = '\0'; }
    ~CWin32ClipboardFormatsIter() override { clipboard.Close(); }

    bool IsDone() const override { return format == 0; }
    void Close() override
    {
        format = 0;
        name[0] = '\0';
    }
    void First() override
    {
        format = 0;
        Advance();
    }
    void Next() override
    {
        if (format != 0)
            Advance();
    }
    const char* GetValue() const override { return name; }

private:
    void Advance()
    {
        format = EnumClipboardFormats(format);
        name[0] = '\0';
        if (format != 0)
            GetClipboardFormatNameA(format, name, sizeof(name));
    }

    UINT format = 0;
    char name[256];
    CClipboard& clipboard;
};

CClipboard& CClipboard::GetInstance()
{
    static CClipboard instance;
    return instance;
}

bool CClipboard::Open()
{
    if (++openCount == 1 && !OpenClipboard(nullptr)) {
        --openCount;
        return false;
    }
    return true;
}

void CClipboard::Close()
{
    if (openCount <= 0)
        return;
    if (--openCount == 0)
        CloseClipboard();
}

bool CClipboard::Clear()
{
    COpenScope scope(*this);
    return scope.IsOpen() && EmptyClipboard() != FALSE;
}

bool CClipboard::SetData(const void* data, int32_t size, const char* formatName)
{
    if (data == nullptr || size < 1 || formatName == nullptr)
        return false;
    const UINT format = RegisterClipboardFormatA(formatName);
    if (format == 0)
        return false;
    COpenScope scope(*this);
    if (!scope.IsOpen())
        return false;
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, static_cast<SIZE_T>(size));
    if (memory == nullptr)
        return false;
    void* bytes = GlobalLock(memory);
    std::memcpy(bytes, data, static_cast<size_t>(size));
    GlobalUnlock(memory);
    if (SetClipboardData(format, memory) == nullptr) {
        GlobalFree(memory);
        return false;
    }
    return true;
}

bool CClipboard::IsFormatAvailable(const char* formatName)
{
    if (formatName == nullptr)
        return false;
    const UINT format = RegisterClipboardFormatA(formatName);
    return format != 0 && IsClipboardFormatAvailable(format) != FALSE;
}

uint32_t CClipboard::GetSequenceNumber() { return GetClipboardSequenceNumber(); }

Core::IConstBuffer* CClipboard::GetData(const char* formatName)
{
    if (formatName == nullptr)
        return nullptr;
    const UINT format = RegisterClipboardFormatA(formatName);
    if (format == 0)
        return nullptr;
    COpenScope scope(*this);
    if (!scope.IsOpen())
        return nullptr;
    HANDLE memory = GetClipboardData(format);
    return memory != nullptr ? new CWin32GlobalDataBuffer(memory) : nullptr;
}

Containers::IConstValueIterator<const char*>* CClipboard::GetFormats()
{
    if (!Open())
        return nullptr;
    return new CWin32ClipboardFormatsIter(*this);
}

} // namespace Pellit::System
