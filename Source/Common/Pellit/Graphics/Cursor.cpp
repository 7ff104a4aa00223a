/*
 * Lets cursors share one handle through a counted CSharedGDIObject record: clones add themselves
 * to the count, and a cursor leaves the record through ReleaseRecord, where the last holder
 * destroys an owned handle. The functions at the end obtain handles from the system or from a
 * file.
 */
#include "Common/Pellit/Graphics/Cursor.h"

#include <algorithm>
#include <string>

#include "Platform/GDI/GdiInternal.h"

namespace Pellit::GUI {

namespace {
void FreeCursor(HCURSOR cursor)
{
    // Shared system cursors refuse this and stay.
    ::DestroyCursor(cursor);
}
} // namespace

CCursor::CCursor(HCURSOR handle) : record(Graphics::CSharedGDIObject::Create(handle)) {}

CCursor::CCursor(HCURSOR handle, bool ownsHandle) : CCursor(handle)
{
    if (record)
        record->owned = ownsHandle;
}

CCursor::CCursor(Graphics::CSharedGDIObject* shared) : record(shared)
{
    if (record)
        record->Share();
}

CCursor::~CCursor() { ReleaseRecord(); }

void CCursor::ReleaseRecord()
{
    if (!record)
        return;
    // DeleteObject does not free cursors: the last holder does it here.
    if (record->shareCount == 1 && record->handle && record->owned) {
        FreeCursor(static_cast<HCURSOR>(record->handle));
        // Cleared before Release, so that the record no longer names a destroyed cursor.
        record->handle = nullptr;
    }
    record->Release();
    record = nullptr;
}

void CCursor::SetHandle(HCURSOR handle)
{
    // Clones made earlier keep the old record and its handle; only this cursor moves to the new
    // one.
    ReleaseRecord();
    record = Graphics::CSharedGDIObject::Create(handle);
}

HCURSOR CCursor::GetHandle() const { return record ? static_cast<HCURSOR>(record->handle) : nullptr; }
HCURSOR CCursor::GetHandle() { return record ? static_cast<HCURSOR>(record->handle) : nullptr; }

CCursor* CCursor::Clone() const { return record ? new CCursor(record) : new CCursor(static_cast<HCURSOR>(nullptr)); }
CCursor* CCursor::Clone() { return static_cast<const CCursor*>(this)->Clone(); }

HCURSOR CCursorAdapter::Detach()
{
    if (!record)
        return nullptr;
    auto* handle = static_cast<HCURSOR>(record->handle);
    // With the handle gone, ReleaseRecord finds nothing to destroy, so the cursor outlives this
    // holder.
    record->handle = nullptr;
    ReleaseRecord();
    return handle;
}

CCursor* CreateStandardCursor(int32_t kind)
{
    static const uint16_t identifiers[] = {32512, 32649, 32515, 32514, 32516, 32646, 32644,
                                           32645, 32642, 32643, 32648, 32650, 32513};
    if (kind < 0 || kind >= static_cast<int32_t>(std::size(identifiers)))
        return nullptr;
    // LoadCursorA accepts a system cursor's number in place of a name pointer: kind 1 becomes
    // 32649.
    const auto name = reinterpret_cast<LPCSTR>(static_cast<uintptr_t>(identifiers[kind]));
    HCURSOR handle = ::LoadCursorA(nullptr, name);
    if (!handle)
        return nullptr;
    // Not owned: system cursors are shared, so ReleaseRecord must leave the handle alone.
    return new CCursor(handle, false);
}

namespace Win32 {
HCURSOR LoadCursorFile(const char* path)
{
    if (!path)
        return nullptr;
    std::string systemPath(path);
    std::replace(systemPath.begin(), systemPath.end(), '\\', '/');
    return static_cast<HCURSOR>(
        LoadImageA(nullptr, systemPath.c_str(), IMAGE_CURSOR, 0, 0, LR_LOADFROMFILE | LR_DEFAULTSIZE));
}
} // namespace Win32

} // namespace Pellit::GUI
