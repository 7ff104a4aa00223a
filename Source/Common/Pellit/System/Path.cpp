/*
 * Does path arithmetic on plain text, mostly by copying the path into a std::string, editing it
 * and assigning the result back. The separator searches look for backslashes only, so text with
 * slashes must pass through Normalize first; GoToParent and MakeRelative do that themselves, while
 * the getters take the path as it stands. Only MakeFolderPath touches the file system.
 */
#include "Common/Pellit/System/Path.h"

#include <cctype>
#include <cstring>
#include <string>

#include "Common/Pellit/System/Files.h"
#include "Platform/Kernel/OSPath.h"

namespace Pellit::System {

namespace {

char* NewText(const std::string& s)
{
    char* out = new char[s.size() + 1];
    std::memcpy(out, s.c_str(), s.size() + 1);
    return out;
}

// Collapses a run by skipping a backslash whenever the output already ends with one. A leading
// pair is copied beforehand, since the loop would reduce it to one: \\\srv//a becomes \\srv\a.
std::string NormalizedText(std::string s)
{
    for (char& c : s)
        if (c == '/')
            c = '\\';
    std::string out;
    out.reserve(s.size());
    std::size_t i = 0;
    if (s.size() >= 2 && s[0] == '\\' && s[1] == '\\') {
        out = "\\\\";
        i = 2;
        while (i < s.size() && s[i] == '\\')
            ++i;
    }
    for (; i < s.size(); ++i) {
        if (s[i] == '\\' && !out.empty() && out.back() == '\\')
            continue;
        out.push_back(s[i]);
    }
    return out;
}

std::string FileNameOf(const std::string& s)
{
    std::size_t end = s.size();
    while (end > 0 && s[end - 1] == '\\')
        --end;
    if (end == 0)
        return std::string();
    std::size_t sep = s.rfind('\\', end - 1);
    return sep == std::string::npos ? s.substr(0, end) : s.substr(sep + 1, end - sep - 1);
}

// Works byte by byte and so keeps the length, which lets MakeRelative cut the original path at a
// position found in the lowered one. The cast is needed because tolower is undefined for negative
// char values.
std::string Lower(std::string s)
{
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

} // namespace

bool CPath::IsAbsolute() const
{
    const std::string s = c_str();
    if (s.size() > 2 && s[0] == '\\' && s[1] == '\\')
        return true;
    if (s.size() >= 4 && s[1] == ':' && s[2] == '\\')
        return true;
    return !s.empty() && (s[0] == '\\' || s[0] == '/');
}

void CPath::Append(const char* component)
{
    EnsureTrailingSeparator();
    // The qualified name reaches the base class's Append; a plain call would enter this method
    // again without end.
    Core::CCharString::Append(component != nullptr ? component : "");
}

void CPath::EnsureTrailingSeparator()
{
    if (!IsEmpty() && c_str()[GetLength() - 1] != '\\')
        Core::CCharString::Append("\\");
}

void CPath::RemoveTrailingSeparators()
{
    int32_t n = GetLength();
    while (n > 0 && c_str()[n - 1] == '\\')
        --n;
    Truncate(n);
}

void CPath::ToForwardSlashes()
{
    std::string s = c_str();
    for (char& c : s)
        if (c == '\\')
            c = '/';
    Assign(s.c_str());
}

void CPath::Normalize()
{
    if (IsEmpty())
        return;
    Assign(NormalizedText(c_str()).c_str());
}

void CPath::GoToParent()
{
    Normalize();
    std::string s = c_str();
    std::string component;
    // The length of the text to keep; npos means there was no separator to cut at, 0 that nothing
    // would be left before the component.
    std::size_t cut = std::string::npos;
    if (s.empty() || s.back() != '\\') {
        std::size_t sep = s.rfind('\\');
        component = sep == std::string::npos ? s : s.substr(sep + 1);
        cut = sep;
    } else {
        std::size_t sep = s.size() >= 2 ? s.rfind('\\', s.size() - 2) : std::string::npos;
        if (sep == std::string::npos) {
            component = s.substr(0, s.size() - 1);
            cut = 0;
        } else {
            component = s.substr(sep + 1, s.size() - sep - 2);
            cut = sep + 1;
        }
    }
    const bool dot = component == ".";
    if (component != ".." && cut != 0 && (cut != std::string::npos || dot)) {
        Assign(cut == std::string::npos ? "" : s.substr(0, cut).c_str());
        // A "." names the folder itself, so removing it has not yet gone up a level: a\b\. first
        // becomes a\b and then a.
        if (dot)
            GoToParent();
        return;
    }
    if (!s.empty() && s.back() != '\\')
        s.push_back('\\');
    s += "..";
    Assign(s.c_str());
}

// For a.txt and _1 the result is a_1.txt. Without a dot, or with a null text, the path stays
// unchanged.
void CPath::InsertBeforeExtension(const char* text)
{
    int32_t dot = ReverseFind('.');
    if (dot < 0 || text == nullptr)
        return;
    Insert(text, dot);
}

// Returns false when the path was absolute already and is left alone. Only the base is normalized;
// the path's own text is appended as it is.
bool CPath::MakeAbsolute(const char* baseFolder)
{
    if (IsAbsolute())
        return false;
    CPath result(baseFolder);
    result.Normalize();
    result.EnsureTrailingSeparator();
    // An empty base stands for the root, so x becomes \x.
    if (result.IsEmpty())
        result.Core::CCharString::Append("\\");
    result.Core::CCharString::Append(c_str());
    Assign(result.c_str());
    return true;
}

bool CPath::MakeRelative(const char* baseFolder)
{
    Normalize();
    std::string base = baseFolder != nullptr ? baseFolder : "";
    // The closing separator makes the match end at a whole component: base C:\a must not match
    // C:\ab\c. If the base already ended with one, normalizing merges the two. C:\a itself does
    // not match either, as it lacks the separator.
    base += "\\";
    base = NormalizedText(base);
    const std::string path = c_str();
    if (Lower(path).rfind(Lower(base), 0) != 0)
        return false;
    Assign(path.substr(base.size()).c_str());
    return true;
}

char* CPath::GetFolder() const
{
    const std::string s = c_str();
    std::size_t sep = s.rfind('\\');
    return NewText(sep == std::string::npos ? std::string() : s.substr(0, sep + 1));
}

char* CPath::GetFileName() const { return NewText(FileNameOf(c_str())); }

// Cuts at the last dot only: a.tar.gz gives a.tar, and .cfg gives an empty title.
char* CPath::GetTitle() const
{
    std::string name = FileNameOf(c_str());
    std::size_t dot = name.rfind('.');
    return NewText(dot == std::string::npos ? name : name.substr(0, dot));
}

// The dot belongs to the result, so b.txt gives .txt, and appending this to
// GetPathWithoutExtension restores the path.
char* CPath::GetExtension() const
{
    const std::string s = c_str();
    std::size_t dot = s.rfind('.');
    return NewText(dot == std::string::npos ? std::string() : s.substr(dot));
}

char* CPath::GetPathWithoutExtension() const
{
    const std::string s = c_str();
    std::size_t dot = s.rfind('.');
    return NewText(dot == std::string::npos ? s : s.substr(0, dot));
}

char* CPath::ToOSPath() const { return NewText(ZMSystemPath(c_str())); }

// Creates the folders from the outside in, so that each parent is handled before its child. An
// empty or null part is skipped: C:\a with null and b gives C:\a\b.
char* CPath::MakeFolderPath(const char* base, const char* first, const char* second)
{
    CPath path(base);
    CreateFolder(path.c_str());
    if (first != nullptr && *first != '\0') {
        path.Append(first);
        CreateFolder(path.c_str());
    }
    if (second != nullptr && *second != '\0') {
        path.Append(second);
        CreateFolder(path.c_str());
    }
    return NewText(path.c_str());
}

} // namespace Pellit::System
