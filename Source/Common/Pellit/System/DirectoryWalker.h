#pragma once

#include "Common/Pellit/Containers/Iterator.h"
#include "Common/Pellit/Core/CharString.h"

namespace Pellit::System {

// Iterates the entries of one folder; "." and ".." come first, like any entry.
class CDirectoryWalker : public virtual Containers::IConstValueIterator<const char*>
{
public:
    explicit CDirectoryWalker(const char* folder);
    // Copies only the folder; the copy starts closed.
    CDirectoryWalker(const CDirectoryWalker& other);
    CDirectoryWalker& operator=(const CDirectoryWalker&) = delete;
    ~CDirectoryWalker() override;

    bool IsDone() const override { return handle == nullptr; }
    void Close() override;
    void First() override;
    void Next() override;
    const char* GetValue() const override { return name.c_str(); }
    // A real folder; a symbolic link is not one.
    bool IsFolderEntry() const { return isFolder; }

private:
    void ReadEntry();

    void* handle = nullptr; // DIR*
    int position = 0;       // 0 ".", 1 "..", then the folder's own entries
    Core::CCharString name;
    bool isFolder = false;
    Core::CCharString folder;
};

} // namespace Pellit::System
