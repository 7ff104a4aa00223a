/*
 * Declares a font as a set of properties that reports its own changes, with two kinds of font on
 * top that supply a GDI handle. Setting a property only marks the handle out of date, and the next
 * GetNativeFont call replaces it. CFont makes and deletes its own handles, while CSharedFont takes
 * counted ones from a CFontManager, so equal descriptions share one GDI object. A handle fetched
 * before a change has to be fetched again after it.
 */
#pragma once

#include <cstdint>
#include <unordered_map>

#include "Common/Pellit/Core/CharString.h"
#include "Common/Pellit/Core/Command.h"
#include "Common/Pellit/Core/EventProvider.h"
#include "Common/Pellit/Graphics/Bitmap.h"
#include "Platform/GDI/Gdi.h"

namespace Pellit::Graphics {

// Not synchronised: called on the thread that owns the object, one call at a time.
class IFontDescription
{
public:
    virtual void SetFaceName(const char* name) = 0;
    virtual const char* GetFaceName() const = 0;
    virtual void SetWidth(int32_t width) = 0;
    virtual int32_t GetWidth() const = 0;
    virtual void SetHeight(int32_t height) = 0;
    virtual int32_t GetHeight() const = 0;
    // 0 default, 1 anti-aliased, 2 ClearType, 3 not anti-aliased.
    virtual void SetQuality(int32_t quality) = 0;
    virtual int32_t GetQuality() const = 0;
    virtual void SetWeight(int32_t weight) = 0;
    virtual int32_t GetWeight() const = 0;
    virtual void SetItalic(bool italic) = 0;
    virtual bool GetItalic() const = 0;
    virtual void SetUnderline(bool underline) = 0;
    virtual bool GetUnderline() const = 0;
    virtual void SetStrikeOut(bool strikeOut) = 0;
    virtual bool GetStrikeOut() const = 0;
    // Degrees.
    virtual void SetEscapement(float escapement) = 0;
    virtual float GetEscapement() const = 0;
    virtual ~IFontDescription() = default;
};

// The virtual base gives CFont and CSharedFont a single IFontDescription, reached both through
// this class and through IFont, so the setters here also implement those that IFont inherits.
class CFontDescription : public virtual IFontDescription
{
public:
    CFontDescription() = default;
    CFontDescription(const CFontDescription& other);
    explicit CFontDescription(const IFontDescription& other);
    CFontDescription& operator=(const CFontDescription&) = delete;

    // Takes the place of the deleted operator=: copies the values, keeps this object's own
    // subscribers and notifies once if something changed.
    virtual void Assign(const CFontDescription& source);
    virtual void Assign(const IFontDescription& source);

    void SetFaceName(const char* name) override;
    const char* GetFaceName() const override { return faceName.c_str(); }
    void SetWidth(int32_t value) override;
    int32_t GetWidth() const override { return width; }
    void SetHeight(int32_t value) override;
    int32_t GetHeight() const override { return height; }
    void SetQuality(int32_t value) override;
    int32_t GetQuality() const override { return quality; }
    void SetWeight(int32_t value) override;
    int32_t GetWeight() const override { return weight; }
    void SetItalic(bool value) override;
    bool GetItalic() const override { return italic; }
    void SetUnderline(bool value) override;
    bool GetUnderline() const override { return underline; }
    void SetStrikeOut(bool value) override;
    bool GetStrikeOut() const override { return strikeOut; }
    void SetEscapement(float value) override;
    float GetEscapement() const override { return escapement; }

    Core::IEventProvider& GetEvents() noexcept { return events; }
    // Goes back to the member defaults below, with at most one notification.
    void Reset();

    static bool Equals(const IFontDescription& a, const IFontDescription& b) noexcept;
    // FNV-1a 64 of the face name folded to h ^ (h >> 32); only the face name enters.
    static uint64_t Hash(const IFontDescription& description) noexcept;

private:
    void CopyFrom(const IFontDescription& source);

    Core::CCharString faceName;
    int32_t width = 0;
    int32_t height = 0;
    int32_t quality = 1;
    // The same value as GDI's FW_NORMAL.
    int32_t weight = 400;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    float escapement = 0.0f;
    // Part of the object and not of its value: neither copying nor Assign carries subscribers
    // over.
    Core::CEventProvider events;
};

// Not synchronised: the thread that loads or draws it (the GUI thread for anything shown).
class IFont : public virtual IFontDescription
{
public:
    virtual IFont* Clone() const = 0;
    virtual HFONT GetNativeFont() const = 0;
    virtual HFONT GetNativeFont() = 0;
};

class CFontManager;

// Sole owner of its handle, which it deletes on replacement and on destruction. Callers of
// GetNativeFont only borrow it.
class CFont : public CFontDescription, public virtual IFont
{
public:
    explicit CFont(const IFontDescription& description);
    CFont(const CFont& other);
    // Takes ownership of the handle and reads its description.
    explicit CFont(HFONT handle);
    ~CFont() override;

    using CFontDescription::Assign;
    virtual void Assign(const CFont& source) { CFontDescription::Assign(static_cast<const IFontDescription&>(source)); }
    virtual void Assign(const IFont& source) { CFontDescription::Assign(static_cast<const IFontDescription&>(source)); }
    // Takes ownership and deletes the handle held so far. The description follows the new handle;
    // null resets it to the defaults.
    virtual void AttachNativeFont(HFONT handle);
    // The caller must delete the result. Until a property changes again, GetNativeFont returns
    // null.
    virtual HFONT DetachNativeFont();

    // The caller owns the clone, which creates a handle of its own when first asked.
    IFont* Clone() const override { return new CFont(*this); }
    HFONT GetNativeFont() const override;
    HFONT GetNativeFont() override;

private:
    // Only sets a flag, so several setter calls in a row cost one font creation, at the next
    // GetNativeFont.
    void OnChanged() { dirty = true; }

    // Mutable together with dirty, because the const GetNativeFont refreshes both.
    mutable HFONT nativeFont = nullptr;
    mutable bool dirty = true;
    // Registered by address with the base's events: a new constructor must add it, and the
    // destructor removes it.
    Core::TCommand<CFont> listener{this, &CFont::OnChanged};
};

class CSharedFont : public CFontDescription, public virtual IFont
{
public:
    explicit CSharedFont(CFontManager& manager);
    CSharedFont(CFontManager& manager, const IFontDescription& description);
    CSharedFont(const CSharedFont& other);
    ~CSharedFont() override;

    IFont* Clone() const override { return new CSharedFont(*this); }
    HFONT GetNativeFont() const override;
    HFONT GetNativeFont() override;

private:
    void OnChanged() { dirty = true; }
    void ReleaseHeld() const;

    // Not owned. It must outlive this font, whose destructor may still release a share through it.
    CFontManager* manager;
    mutable HFONT nativeFont = nullptr;
    mutable bool dirty = true;
    // The description the held handle was acquired with.
    mutable CFontDescription acquiredWith;
    Core::TCommand<CSharedFont> listener{this, &CSharedFont::OnChanged};
};

class CFontManager
{
public:
    CFontManager() = default;
    CFontManager(const CFontManager&) = delete;
    CFontManager& operator=(const CFontManager&) = delete;
    virtual ~CFontManager();

    // Balance each handle received with one ReleaseFont for an equal description, and do not
    // delete the handle directly.
    virtual HFONT AcquireFont(const IFontDescription& description);
    // A description without an entry is ignored.
    virtual void ReleaseFont(const IFontDescription& description);

    // Share count of the entry for the description; 0 when there is none.
    int32_t GetShareCount(const IFontDescription& description) const;
    size_t GetEntryCount() const noexcept { return entries.size(); }

private:
    struct KeyHash
    {
        size_t operator()(const CFontDescription& d) const noexcept
        {
            return static_cast<size_t>(CFontDescription::Hash(d));
        }
    };
    // Must agree with KeyHash: whatever compares equal here has to hash to the same value.
    struct KeyEqual
    {
        bool operator()(const CFontDescription& a, const CFontDescription& b) const noexcept
        {
            return CFontDescription::Equals(a, b);
        }
    };
    // Keys are copies made when a font is acquired, so a font that changes later does not disturb
    // its entry.
    std::unordered_map<CFontDescription, CSharedGDIObject*, KeyHash, KeyEqual> entries;
};

// Returns a new GDI font on each call, which the caller must delete.
HFONT CreateFontFromDescription(const IFontDescription& description);
void ReadFontDescription(HFONT font, IFontDescription& description);
CFontManager& GetFontManager();
IFont& GetDefaultFont();
IFontDescription& GetDefaultFontDescription();

} // namespace Pellit::Graphics
