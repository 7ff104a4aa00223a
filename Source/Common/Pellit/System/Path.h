#pragma once

#include "Common/Pellit/Core/CharString.h"

namespace Pellit::System {

// A path value with the path arithmetic of the system. The separator is the backslash; a path that starts
// with a separator is absolute (the root of the file system). Calls into the operating system take the
// slash form (ToOSPath). Strings handed out are new[] arrays that the caller frees with delete[].
class CPath : public Core::CCharString
{
public:
    CPath() noexcept = default;
    CPath(const char* text) : Core::CCharString(text) {}              // NOLINT: paths pass as texts
    CPath(const Core::CCharString& text) : Core::CCharString(text) {} // NOLINT
    CPath(const CPath&) = default;
    CPath& operator=(const CPath&) = default;
    CPath& operator=(const char* text)
    {
        Core::CCharString::operator=(text);
        return *this;
    }

    // A network path (\\x), a drive path (C:\x, at least 4 long) or a path from the root (\x).
    bool IsAbsolute() const;
    // Appends a backslash unless the path is empty or ends with one, then the component.
    void Append(const char* component);
    void Append(const Core::CCharString& component) { Append(component.c_str()); }
    void EnsureTrailingSeparator();
    void RemoveTrailingSeparators();
    void ToForwardSlashes();
    // '/' becomes '\' and runs of backslashes collapse to one (a leading "\\" stays); "." and ".." stay.
    void Normalize();
    void GoToParent();
    void InsertBeforeExtension(const char* text);
    bool MakeAbsolute(const char* baseFolder);
    // Case-insensitive; on failure the path stays normalised.
    bool MakeRelative(const char* baseFolder);

    char* GetFolder() const;
    char* GetFileName() const;
    char* GetTitle() const;
    char* GetExtension() const;
    char* GetPathWithoutExtension() const;

    // The form the operating system takes: every backslash turned into a slash.
    char* ToOSPath() const;

    // Creates base, base\first (when given) and base\first\second; returns the last one as new[] text.
    static char* MakeFolderPath(const char* base, const char* first, const char* second);
};

} // namespace Pellit::System
