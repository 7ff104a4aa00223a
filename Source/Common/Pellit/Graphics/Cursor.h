#pragma once
// The GUI's cursor objects, as far as the resource caches need them.

#include <cstdint>

#include "Common/Pellit/Graphics/Bitmap.h"

namespace Pellit::GUI {

// A mouse cursor as a value that widgets clone and keep. GUI thread only.
class ICursor
{
public:
    virtual HCURSOR GetHandle() const = 0;
    virtual HCURSOR GetHandle() = 0;
    // A new cursor sharing this one's handle; the caller owns it.
    virtual ICursor* Clone() const = 0;
    virtual ICursor* Clone() = 0;
    virtual ~ICursor() = default;
};

// Holds a cursor handle in a shared record; the last holder frees the handle.
class CCursor : public virtual ICursor
{
public:
    explicit CCursor(HCURSOR handle);
    // Without ownsHandle the handle is never freed (the system's shared cursors).
    CCursor(HCURSOR handle, bool ownsHandle);
    explicit CCursor(Graphics::CSharedGDIObject* shared);
    CCursor(const CCursor&) = delete;
    CCursor& operator=(const CCursor&) = delete;
    ~CCursor() override;

    virtual void SetHandle(HCURSOR handle);

    HCURSOR GetHandle() const override;
    HCURSOR GetHandle() override;
    CCursor* Clone() const override;
    CCursor* Clone() override;
    int32_t GetShareCount() const noexcept { return record ? record->shareCount : 0; }

protected:
    void ReleaseRecord();

    Graphics::CSharedGDIObject* record = nullptr;
};

// A cursor over a handle whose owner can take it back.
class CCursorAdapter : public CCursor
{
public:
    explicit CCursorAdapter(HCURSOR handle) : CCursor(handle) {}

    // Takes the handle out of the shared record (every holder of the record then reads null and none
    // frees it), lets the record go and answers the handle; null without a record.
    HCURSOR Detach();
};

// The system cursor of a standard kind: 0 arrow, 1 hand, 2 cross, 3 wait, 4 up arrow, 5 size all,
// 6 size west-east, 7 size north-south, 8 size north-west/south-east, 9 size north-east/south-west,
// 10 no, 11 app starting, 12 I-beam. Null for other kinds or when the system has no such cursor.
CCursor* CreateStandardCursor(int32_t kind);

namespace Win32 {
// A cursor file; null for a null path or when it cannot be loaded. The caller owns the handle.
HCURSOR LoadCursorFile(const char* path);
} // namespace Win32

} // namespace Pellit::GUI
