/*
 * Keeps font settings as plain values and turns them into GDI handles only when a handle is asked
 * for. A changed setting fires the description's event; the font classes listen to it and mark
 * their handle stale, and the next GetNativeFont replaces it. One font class owns its handle
 * outright, the other borrows it from a manager that keeps a counted handle for each distinct
 * description. Listener, stale flag and handle must stay in step, so the order of statements
 * matters when fonts are built, attached or detached.
 */
#include "Common/Pellit/Graphics/Font.h"

#include <cmath>
#include <cstring>

namespace Pellit::Graphics {

// The subscribers in events are not copied, so listeners of the source do not hear about changes
// to the copy.
CFontDescription::CFontDescription(const CFontDescription& other)
    : IFontDescription(),
      faceName(other.faceName),
      width(other.width),
      height(other.height),
      quality(other.quality),
      weight(other.weight),
      italic(other.italic),
      underline(other.underline),
      strikeOut(other.strikeOut),
      escapement(other.escapement)
{}

CFontDescription::CFontDescription(const IFontDescription& other) { Assign(other); }

// Writes the fields directly instead of calling the setters, so Assign sends one notification for
// the whole change rather than up to nine.
void CFontDescription::CopyFrom(const IFontDescription& s)
{
    faceName = s.GetFaceName();
    width = s.GetWidth();
    height = s.GetHeight();
    quality = s.GetQuality();
    weight = s.GetWeight();
    italic = s.GetItalic();
    underline = s.GetUnderline();
    strikeOut = s.GetStrikeOut();
    escapement = s.GetEscapement();
}

// The cast selects the other overload; without it this method would call itself without end.
void CFontDescription::Assign(const CFontDescription& source) { Assign(static_cast<const IFontDescription&>(source)); }

void CFontDescription::Assign(const IFontDescription& source)
{
    if (Equals(*this, source))
        return;
    CopyFrom(source);
    events.Notify();
}

void CFontDescription::Reset()
{
    const CFontDescription defaults;
    Assign(defaults);
}

namespace {
// Stores before notifying, so a listener reads the new value. Setting the value already held is
// silent and keeps the cached handle.
template <class T>
void SetAndNotify(T& field, T value, Core::CEventProvider& events)
{
    if (field == value)
        return;
    field = value;
    events.Notify();
}
} // namespace

void CFontDescription::SetFaceName(const char* name)
{
    if (faceName == (name ? name : ""))
        return;
    faceName = name;
    events.Notify();
}

void CFontDescription::SetWidth(int32_t value) { SetAndNotify(width, value, events); }
void CFontDescription::SetHeight(int32_t value) { SetAndNotify(height, value, events); }
void CFontDescription::SetQuality(int32_t value) { SetAndNotify(quality, value, events); }
void CFontDescription::SetWeight(int32_t value) { SetAndNotify(weight, value, events); }
void CFontDescription::SetItalic(bool value) { SetAndNotify(italic, value, events); }
void CFontDescription::SetUnderline(bool value) { SetAndNotify(underline, value, events); }
void CFontDescription::SetStrikeOut(bool value) { SetAndNotify(strikeOut, value, events); }

void CFontDescription::SetEscapement(float value)
{
    // A NaN never counts as a change.
    if (!(value < escapement) && !(value > escapement))
        return;
    escapement = value;
    events.Notify();
}

// Face names are compared byte by byte, so "Arial" and "arial" differ. The two negated comparisons
// let a NaN escapement equal itself, which keeps a map key that holds one findable.
bool CFontDescription::Equals(const IFontDescription& a, const IFontDescription& b) noexcept
{
    const float ea = a.GetEscapement(), eb = b.GetEscapement();
    return !(ea < eb) && !(ea > eb) && std::strcmp(a.GetFaceName(), b.GetFaceName()) == 0 &&
           a.GetHeight() == b.GetHeight() && a.GetWeight() == b.GetWeight() && a.GetQuality() == b.GetQuality() &&
           a.GetWidth() == b.GetWidth() && a.GetStrikeOut() == b.GetStrikeOut() &&
           a.GetUnderline() == b.GetUnderline() && a.GetItalic() == b.GetItalic();
}

// Equal descriptions must hash alike, and they share at least the face name. Fonts that differ
// only in size or weight collide here, and Equals tells them apart.
uint64_t CFontDescription::Hash(const IFontDescription& description) noexcept
{
    uint64_t h = 0xcbf29ce484222325ull;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(description.GetFaceName()); *p; ++p)
        h = (h ^ *p) * 0x100000001b3ull;
    // Folds the high half into the low half, so a 32-bit size_t still gets bits from both.
    return h ^ (h >> 32);
}

HFONT CreateFontFromDescription(const IFontDescription& d)
{
    LOGFONTA lf;
    std::memset(&lf, 0, sizeof(lf));
    lf.lfCharSet = ANSI_CHARSET;
    lf.lfOutPrecision = OUT_STRING_PRECIS;
    lf.lfClipPrecision = CLIP_STROKE_PRECIS;
    lf.lfPitchAndFamily = 0;
    // Face names come from skins: cut to LF_FACESIZE - 1 so the name always ends in a NUL.
    std::strncpy(lf.lfFaceName, d.GetFaceName(), LF_FACESIZE - 1);
    lf.lfFaceName[LF_FACESIZE - 1] = '\0';
    lf.lfWidth = d.GetWidth();
    lf.lfHeight = d.GetHeight();
    lf.lfWeight = d.GetWeight();
    lf.lfItalic = d.GetItalic() ? 1 : 0;
    lf.lfUnderline = d.GetUnderline() ? 1 : 0;
    lf.lfStrikeOut = d.GetStrikeOut() ? 1 : 0;
    // ReadFontDescription does the reverse mapping. A number outside 1 to 3 becomes
    // DEFAULT_QUALITY and so reads back as 0.
    switch (d.GetQuality()) {
    case 1:
        lf.lfQuality = ANTIALIASED_QUALITY;
        break;
    case 2:
        lf.lfQuality = CLEARTYPE_QUALITY;
        break;
    case 3:
        lf.lfQuality = NONANTIALIASED_QUALITY;
        break;
    default:
        lf.lfQuality = DEFAULT_QUALITY;
        break;
    }
    // GDI counts in tenths of a degree: 90 gives 900.5, which the cast cuts to 900. The limit
    // below is the largest float under 2 to the power 31, so a value that passes fits a LONG.
    const float tenths = d.GetEscapement() * 10.0f + 0.5f;
    // Out-of-range and NaN escapements from skins must not reach an undefined conversion.
    const LONG escapement = std::isfinite(tenths) && std::fabs(tenths) < 2147483520.0f ? static_cast<LONG>(tenths) : 0;
    lf.lfEscapement = lf.lfOrientation = escapement;
    return CreateFontIndirectA(&lf);
}

// Goes through the setters, so each property that differs notifies on its own, and a listener can
// see a half-filled description.
void ReadFontDescription(HFONT font, IFontDescription& d)
{
    LOGFONTA lf;
    std::memset(&lf, 0, sizeof(lf));
    if (!font || GetObjectA(font, sizeof(lf), &lf) == 0)
        std::memset(&lf, 0, sizeof(lf));
    // One byte longer than the GDI field, so a name that fills the whole field still ends in a
    // NUL.
    char face[LF_FACESIZE + 1];
    std::memcpy(face, lf.lfFaceName, LF_FACESIZE);
    face[LF_FACESIZE] = '\0';
    d.SetFaceName(face);
    d.SetWidth(lf.lfWidth);
    d.SetHeight(lf.lfHeight);
    switch (lf.lfQuality) {
    case NONANTIALIASED_QUALITY:
        d.SetQuality(3);
        break;
    case ANTIALIASED_QUALITY:
        d.SetQuality(1);
        break;
    case CLEARTYPE_QUALITY:
        d.SetQuality(2);
        break;
    default:
        d.SetQuality(0);
        break;
    }
    d.SetWeight(lf.lfWeight);
    d.SetItalic(lf.lfItalic == 1);
    d.SetUnderline(lf.lfUnderline == 1);
    d.SetStrikeOut(lf.lfStrikeOut == 1);
    d.SetEscapement(static_cast<float>(lf.lfEscapement * 0.1));
}

// ---- CFont ----

CFont::CFont(const IFontDescription& description) : CFontDescription(description) { GetEvents().AddNotify(&listener); }

// The copy starts dirty and without a handle, and creates its own on first use. Taking over the
// handle would make both destructors delete it.
CFont::CFont(const CFont& other) : IFontDescription(), IFont(), CFontDescription(other)
{
    GetEvents().AddNotify(&listener);
}

CFont::CFont(HFONT handle) : nativeFont(handle)
{
    if (handle)
        ReadFontDescription(handle, *this);
    // The description was just read from this handle, so there is nothing to create. After a null
    // handle GetNativeFont returns null until a property changes.
    dirty = false;
    GetEvents().AddNotify(&listener);
}

CFont::~CFont()
{
    DeleteGDIObject(nativeFont);
    // The listener is destroyed before the events of the base class, so it has to leave their list
    // here.
    GetEvents().RemoveNotify(&listener);
}

HFONT CFont::GetNativeFont() const
{
    if (!dirty)
        return nativeFont;
    DeleteGDIObject(nativeFont);
    nativeFont = CreateFontFromDescription(*this);
    dirty = false;
    return nativeFont;
}

// The cast selects the const overload, which does the work; a plain call would recurse.
HFONT CFont::GetNativeFont() { return static_cast<const CFont*>(this)->GetNativeFont(); }

void CFont::AttachNativeFont(HFONT handle)
{
    DeleteGDIObject(nativeFont);
    nativeFont = handle;
    if (handle) {
        ReadFontDescription(handle, *this);
    } else {
        Reset();
    }
    // Must come last: the setters and Reset above fire the listener, which sets dirty, and the
    // next GetNativeFont would then delete the handle just attached.
    dirty = false;
}

HFONT CFont::DetachNativeFont()
{
    // Brings the handle up to date first, so the caller receives one that matches the current
    // description, and owns it from here on.
    HFONT handle = GetNativeFont();
    nativeFont = nullptr;
    dirty = false;
    return handle;
}

// ---- CSharedFont ----

CSharedFont::CSharedFont(CFontManager& m) : manager(&m) { GetEvents().AddNotify(&listener); }

CSharedFont::CSharedFont(CFontManager& m, const IFontDescription& description)
    : CFontDescription(description),
      manager(&m)
{
    GetEvents().AddNotify(&listener);
}

CSharedFont::CSharedFont(const CSharedFont& other)
    : IFontDescription(),
      IFont(),
      CFontDescription(other),
      manager(other.manager)
{
    GetEvents().AddNotify(&listener);
}

CSharedFont::~CSharedFont()
{
    ReleaseHeld();
    GetEvents().RemoveNotify(&listener);
}

// Releases with acquiredWith because the current description may have changed since, and the
// manager would then look up a different entry.
void CSharedFont::ReleaseHeld() const
{
    if (nativeFont) {
        manager->ReleaseFont(acquiredWith);
        nativeFont = nullptr;
    }
}

HFONT CSharedFont::GetNativeFont() const
{
    if (!dirty)
        return nativeFont;
    ReleaseHeld();
    // Updated only after the old share is released, as the release still needs the previous key.
    acquiredWith.Assign(static_cast<const IFontDescription&>(*this));
    nativeFont = manager->AcquireFont(acquiredWith);
    dirty = false;
    return nativeFont;
}

HFONT CSharedFont::GetNativeFont() { return static_cast<const CSharedFont*>(this)->GetNativeFont(); }

// ---- CFontManager ----

CFontManager::~CFontManager()
{
    // Setting the count to 1 makes this Release the last one, however many shares are still out.
    for (auto& [key, record] : entries) {
        record->shareCount = 1;
        record->Release();
    }
}

HFONT CFontManager::AcquireFont(const IFontDescription& description)
{
    CFontDescription key(description);
    auto it = entries.find(key);
    if (it != entries.end()) {
        it->second->Share();
        return static_cast<HFONT>(it->second->handle);
    }
    CFont temporary(description);
    // Detaching keeps the destructor of the temporary from deleting the handle that is about to be
    // shared.
    HFONT handle = temporary.DetachNativeFont();
    CSharedGDIObject* record = CSharedGDIObject::Create(handle);
    if (!record) {
        DeleteGDIObject(handle);
        return nullptr;
    }
    entries.emplace(key, record);
    return handle;
}

void CFontManager::ReleaseFont(const IFontDescription& description)
{
    const CFontDescription key(description);
    auto it = entries.find(key);
    if (it == entries.end())
        return;
    CSharedGDIObject* record = it->second;
    // The last share removes the entry before Release, so the map does not keep a pointer to a
    // finished record. The record was read out first because erase invalidates the iterator.
    if (record->shareCount == 1)
        entries.erase(it);
    record->Release();
}

int32_t CFontManager::GetShareCount(const IFontDescription& description) const
{
    const CFontDescription key(description);
    auto it = entries.find(key);
    return it == entries.end() ? 0 : it->second->shareCount;
}

CFontManager& GetFontManager()
{
    static CFontManager manager;
    return manager;
}

namespace {
CFontDescription StockGuiFontDescription()
{
    CFontDescription description;
    // The stock font belongs to the system, so it is only read; a CFont built on the handle would
    // delete it.
    ReadFontDescription(static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)), description);
    return description;
}

CSharedFont& DefaultFont()
{
    // The manager is made first, so it outlives the default font at exit.
    static CSharedFont font(GetFontManager(), StockGuiFontDescription());
    static const bool fetched = (font.GetNativeFont(), true);
    (void)fetched;
    return font;
}
} // namespace

IFont& GetDefaultFont() { return DefaultFont(); }
// This is the same object as GetDefaultFont returns, so a change made here alters the default font
// for all its users.
IFontDescription& GetDefaultFontDescription() { return DefaultFont(); }

} // namespace Pellit::Graphics
