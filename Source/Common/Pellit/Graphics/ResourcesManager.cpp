/*
 * Loads images, masks and cursors by path and keeps a reference to them for later requests. The
 * Get methods look in a map first and hand out a share or clone, so the caller and the cache each
 * hold their own object; the LoadImage methods bypass the maps. Combined images and alpha masks
 * have keys built from their paths, and masks are derived from images fetched through GetImage. A
 * failed image load is remembered too. Clear releases what the cache holds.
 */
#include "Common/Pellit/Graphics/ResourcesManager.h"

#include <memory>

#include "Common/Pellit/Graphics/ImageFile.h"

namespace Pellit::Graphics {

namespace {
const char* const MaskSeparator = "<+>";
const char* const AlphaSuffix = ":alpha";

bool IsEmpty(const char* text) { return !text || !*text; }

ISharedImage* LoadShared(const char* path, bool* hasAlpha)
{
    bool alpha = false;
    HBITMAP handle = LoadImageFile(path, &alpha);
    if (!handle)
        return nullptr;
    if (hasAlpha)
        *hasAlpha = alpha;
    return new CSharedImage(handle);
}

// Consumes both arguments: they are deleted on return, while the result is a separate object.
ISharedImage* Combine(ISharedImage* colour, ISharedImage* mask)
{
    std::unique_ptr<ISharedImage> colourOwner(colour), maskOwner(mask);
    return CombineImageWithMask(*colour, *mask, nullptr);
}

// A share count of 1 means that the cache is the last holder, so the object can go. Remembered
// failures have a null image and survive unless all is set, so a file that was missing is not
// tried again until Clear(true).
template <class Map>
void DropUnshared(Map& map, bool all)
{
    for (auto it = map.begin(); it != map.end();) {
        // One map stores an entry with an image member, the other a bare pointer; the branch picks
        // the right one at compile time.
        auto* object = [&] {
            if constexpr (requires { it->second.image; })
                return it->second.image;
            else
                return it->second;
        }();
        if (all || (object && object->GetShareCount() == 1)) {
            delete object;
            it = map.erase(it);
        } else {
            ++it;
        }
    }
}
} // namespace

CGraphicResourcesManager::~CGraphicResourcesManager() { Clear(true); }

// Null means the key was not tried yet; an entry with a null image means it was tried and failed.
const CGraphicResourcesManager::CImageEntry* CGraphicResourcesManager::Find(const std::string& key) const
{
    const auto it = images.find(key);
    return it == images.end() ? nullptr : &it->second;
}

ISharedImage* CGraphicResourcesManager::Share(const CImageEntry& entry, bool* hasAlpha)
{
    if (!entry.image)
        return nullptr;
    if (hasAlpha)
        *hasAlpha = entry.hasAlpha;
    return entry.image->Share();
}

ISharedImage* CGraphicResourcesManager::GetImage(const char* path, bool* hasAlpha)
{
    if (IsEmpty(path))
        return nullptr;
    if (const CImageEntry* entry = Find(path))
        return Share(*entry, hasAlpha);
    bool alpha = false;
    ISharedImage* image = LoadShared(path, &alpha);
    // The cache keeps a share and the caller gets the original. A failure is stored as null, which
    // spares a second read of the file.
    images.emplace(path, CImageEntry{image ? image->Share() : nullptr, alpha});
    if (image && hasAlpha)
        *hasAlpha = alpha;
    return image;
}

ISharedImage* CGraphicResourcesManager::GetImage(const char* path, const char* maskPath, bool* hasAlpha)
{
    if (IsEmpty(maskPath))
        return GetImage(path, hasAlpha);
    if (IsEmpty(path))
        return nullptr;
    const std::string key = std::string(path) + MaskSeparator + maskPath;
    if (const CImageEntry* entry = Find(key))
        return Share(*entry, hasAlpha);
    bool colourAlpha = false;
    ISharedImage* colour = GetImage(path, &colourAlpha);
    if (!colour) {
        images.emplace(key, CImageEntry{nullptr, false});
        return nullptr;
    }
    // Must be read before GetImage, which adds an entry for the mask itself. A failure entry older
    // than this call stays.
    const bool maskKnown = images.count(maskPath) != 0;
    ISharedImage* mask = GetImage(maskPath);
    if (!mask) {
        // Neither the combination nor the missing mask is remembered: both are tried again next time.
        if (!maskKnown)
            images.erase(maskPath);
        if (hasAlpha)
            *hasAlpha = colourAlpha;
        return colour;
    }
    // Combine deletes these two references; the single images stay cached under their own paths.
    ISharedImage* result = Combine(colour, mask);
    images.emplace(key, CImageEntry{result->Share(), true});
    if (hasAlpha)
        *hasAlpha = true;
    return result;
}

ISharedBitmap* CGraphicResourcesManager::GetMask(const char* path)
{
    if (IsEmpty(path))
        return nullptr;
    if (auto it = bitmaps.find(path); it != bitmaps.end())
        return it->second->Share();
    // The image is released on return. A failure gets no entry among the bitmaps, but the image
    // map remembers it.
    std::unique_ptr<ISharedImage> image(GetImage(path));
    if (!image)
        return nullptr;
    auto* mask = new CDIBBitmap(image->GetSize(), 1);
    CopyImageToBitmap(*image, *mask, nullptr, Core::C2DPoint());
    bitmaps.emplace(path, mask->Share());
    return mask;
}

ISharedBitmap* CGraphicResourcesManager::GetAlphaMask(const char* path)
{
    if (IsEmpty(path))
        return nullptr;
    // The suffix keeps this mask apart from the one GetMask stores under the bare path in the same
    // map.
    const std::string key = std::string(path) + AlphaSuffix;
    if (auto it = bitmaps.find(key); it != bitmaps.end())
        return it->second->Share();
    bool alpha = false;
    std::unique_ptr<ISharedImage> image(GetImage(path, &alpha));
    // An image without alpha gives null as well, so the caller must be ready for that even when
    // the file exists.
    if (!image || !alpha)
        return nullptr;
    ISharedBitmap* mask = MakeAlphaMask(*image);
    bitmaps.emplace(key, mask->Share());
    return mask;
}

void CGraphicResourcesManager::Clear(bool all)
{
    DropUnshared(bitmaps, all);
    DropUnshared(images, all);
}

ISharedImage* CGraphicResourcesManager::LoadImage(const char* path, bool* hasAlpha)
{
    return IsEmpty(path) ? nullptr : LoadShared(path, hasAlpha);
}

ISharedImage* CGraphicResourcesManager::LoadImage(const char* path, const char* maskPath, bool* hasAlpha)
{
    if (IsEmpty(maskPath))
        return LoadImage(path, hasAlpha);
    bool colourAlpha = false;
    ISharedImage* colour = LoadImage(path, &colourAlpha);
    if (!colour)
        return nullptr;
    ISharedImage* mask = LoadImage(maskPath);
    // A missing mask is not fatal: the colour image is returned alone with its own alpha flag, as
    // in GetImage.
    if (!mask) {
        if (hasAlpha)
            *hasAlpha = colourAlpha;
        return colour;
    }
    if (hasAlpha)
        *hasAlpha = true;
    return Combine(colour, mask);
}

} // namespace Pellit::Graphics

namespace Pellit::GUI {

// Clears the graphics cache as well; that member's own destructor then finds empty maps.
CResourcesManager::~CResourcesManager() { Clear(true); }

CResourcesManager& CResourcesManager::GetInstance()
{
    static CResourcesManager instance;
    return instance;
}

CCursor* CResourcesManager::LoadCursor(const char* path)
{
    HCURSOR handle = Win32::LoadCursorFile(path);
    return handle ? new CCursor(handle) : nullptr;
}

CCursor* CResourcesManager::GetStandardCursor(int32_t kind) { return CreateStandardCursor(kind); }

// Unlike images, a cursor that fails to load leaves no entry, so the file is tried again on the
// next call.
CCursor* CResourcesManager::GetCursor(const char* path)
{
    if (!path || !*path)
        return nullptr;
    if (auto it = cursors.find(path); it != cursors.end())
        return it->second->Clone();
    CCursor* cursor = LoadCursor(path);
    if (cursor)
        cursors.emplace(path, cursor->Clone());
    return cursor;
}

// The flag reaches just the graphics cache. Cached cursors are dropped either way, since callers
// were given clones of their own.
void CResourcesManager::Clear(bool all)
{
    graphics.Clear(all);
    for (auto& [path, cursor] : cursors)
        delete cursor;
    cursors.clear();
}

} // namespace Pellit::GUI
