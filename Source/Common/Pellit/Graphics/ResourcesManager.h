#pragma once

#include <string>
#include <unordered_map>

#include "Common/Pellit/Graphics/Bitmap.h"
#include "Common/Pellit/Graphics/Cursor.h"
#include "Common/Pellit/Graphics/Font.h"

namespace Pellit::Graphics {

// Loads each skin image file once and hands out shares of it; remembers failed plain loads.
// GUI thread only. Every returned object is a new share owned by the caller.
class CGraphicResourcesManager
{
public:
    CGraphicResourcesManager() = default;
    CGraphicResourcesManager(const CGraphicResourcesManager&) = delete;
    CGraphicResourcesManager& operator=(const CGraphicResourcesManager&) = delete;
    virtual ~CGraphicResourcesManager();

    ISharedImage* GetImage(const char* path, bool* hasAlpha = nullptr);
    // An absent or empty mask path means the plain form.
    ISharedImage* GetImage(const char* path, const char* maskPath, bool* hasAlpha);
    // One-bit hit-test masks: of the image itself, or of its alpha.
    ISharedBitmap* GetMask(const char* path);
    ISharedBitmap* GetAlphaMask(const char* path);
    // all = false drops only what no one else holds; all = true empties both caches.
    void Clear(bool all);
    // Uncached loads.
    ISharedImage* LoadImage(const char* path, bool* hasAlpha = nullptr);
    ISharedImage* LoadImage(const char* path, const char* maskPath, bool* hasAlpha);

private:
    struct CImageEntry
    {
        ISharedImage* image = nullptr;
        bool hasAlpha = false;
    };
    const CImageEntry* Find(const std::string& key) const;
    // A new share of a cached entry (null for a remembered failure).
    static ISharedImage* Share(const CImageEntry& entry, bool* hasAlpha);

    std::unordered_map<std::string, ISharedBitmap*> bitmaps;
    std::unordered_map<std::string, CImageEntry> images;
};

} // namespace Pellit::Graphics

namespace Pellit::GUI {

// The process-wide resources: cursors and the graphic caches.
class CResourcesManager
{
public:
    CResourcesManager() = default;
    CResourcesManager(const CResourcesManager&) = delete;
    CResourcesManager& operator=(const CResourcesManager&) = delete;
    virtual ~CResourcesManager();

    static CResourcesManager& GetInstance();

    // New cursor objects owned by the caller, or null.
    CCursor* LoadCursor(const char* path);
    CCursor* GetStandardCursor(int32_t kind);
    CCursor* GetCursor(const char* path);
    void Clear(bool all);

    Graphics::CGraphicResourcesManager& GetGraphics() noexcept { return graphics; }
    Graphics::CFontManager& GetFontManager() { return Graphics::GetFontManager(); }

private:
    std::unordered_map<std::string, CCursor*> cursors;
    Graphics::CGraphicResourcesManager graphics;
};

} // namespace Pellit::GUI
