#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Common/Pellit/Core/CharString.h"

namespace Pellit::Containers {

// A named node of a menu tree: sub-folders, then items of type T.
// Not synchronised: called on the thread that owns the object, one call at a time.
template <class T>
class IFolder
{
public:
    virtual const char* GetName() const = 0;
    virtual int32_t GetSubFoldersCount() const = 0;
    virtual const IFolder<T>& GetSubFolder(int32_t index) const = 0;
    virtual int32_t GetItemsCount() const = 0;
    virtual T GetItem(int32_t index) const = 0;
    virtual ~IFolder() = default;
};

// S is the stored item type, handed out as T.
template <class T, class S = T>
class Folder : public virtual IFolder<T>
{
public:
    explicit Folder(const char* name = nullptr) : name(name) {}

    const char* GetName() const override { return name.c_str(); }
    int32_t GetSubFoldersCount() const override { return static_cast<int32_t>(subFolders.size()); }
    const IFolder<T>& GetSubFolder(int32_t index) const override { return *subFolders[index]; }
    int32_t GetItemsCount() const override { return static_cast<int32_t>(items.size()); }
    T GetItem(int32_t index) const override { return static_cast<T>(items[index]); }

    void SetName(const char* text) { name = text; }
    // The new folder stays owned by this one.
    Folder& AddSubFolder(const char* subName)
    {
        subFolders.push_back(std::make_unique<Folder>(subName));
        return *subFolders.back();
    }
    void AddItem(S item) { items.push_back(item); }
    void Clear()
    {
        subFolders.clear();
        items.clear();
    }

private:
    Core::CCharString name;
    std::vector<std::unique_ptr<Folder>> subFolders;
    std::vector<S> items;
};

} // namespace Pellit::Containers
