/*
 * Gives scripts a file type whose open is bounded by a list of folders. A path is checked twice:
 * ResolveConfinedPath resolves its text and compares it with the folders, then OpenChecked opens
 * the result and compares the path the kernel reports for the descriptor. Only a descriptor that
 * passes both is wrapped in the FILE held by the add-on's base class, which the inherited calls
 * share with the counted reads here. The folder list is fetched at each open through the running
 * context's engine, so a changed list governs later opens but not a file already open.
 */
#include "Common/Pellit/AngelScriptEngine/ConfinedFile.h"

#include "Common/Pellit/AngelScriptEngine/ASEngine.h"
#include "Common/Pellit/AngelScriptEngine/ScriptString.h"
#include "Platform/Kernel/OSPath.h"

#include <scriptfile.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>

namespace Pellit::AngelScriptEngine {

namespace fs = std::filesystem;

namespace {

// weakly_canonical follows links through the part of the path that exists and normalizes the rest
// as text, so a file still to be created resolves too. out is written even when the answer is
// false; use it only after true.
bool Resolve(const fs::path& path, fs::path& out)
{
    std::error_code error;
    out = fs::weakly_canonical(path, error);
    if (error)
        return false;
    // A link that leads nowhere keeps its name here, and opening through it would create its target.
    fs::path prefix;
    // Links that could be followed are already gone from out, so a component that is still a link
    // is a dangling one. Components that do not exist report no link and pass, which is why error
    // is not looked at.
    for (const fs::path& part : out) {
        prefix /= part;
        if (fs::is_symlink(fs::symlink_status(prefix, error)))
            return false;
    }
    return true;
}

// Compares whole components, not characters: with folder /s/a, /s/a/x passes and /s/ab/x fails at
// "ab"; the folder itself counts as inside. Both paths must come resolved, since ".." would be
// compared as a plain name. An empty folder would match everything, so both callers drop empty
// names first.
bool IsInside(const fs::path& candidate, const fs::path& folder)
{
    auto c = candidate.begin();
    for (auto f = folder.begin(); f != folder.end(); ++f, ++c) {
        // Iterating "/s/a/" yields an empty last component, which would otherwise be compared with
        // "x" of /s/a/x and fail.
        if (f->empty() && std::next(f) == folder.end())
            break; // a trailing separator
        if (c == candidate.end() || *c != *f)
            return false;
    }
    return true;
}

// The add-on's file with an open that checks the path first. Its own members keep the add-on's
// behaviour; only the life cycle is this class's, so that the right destructor runs.
class CConfinedFile : public AngelScript::CScriptFile
{
public:
    // The add-on's constructor starts the count at one, which is the reference the script
    // receives.
    static CConfinedFile* Create() { return new CConfinedFile(); }

    void AddReference() const { ++refCount; }
    void ReleaseReference() const
    {
        if (--refCount == 0)
            delete this;
    }

    // Returns 0 on success, else -1. A path outside the folders also raises a script exception; an
    // unknown mode or a file that cannot be opened gives only the -1, which the script can handle.
    int OpenConfined(ScriptStringArgument filenameArgument, ScriptStringArgument modeArgument)
    {
        const std::string filename = ZMSystemPath(ScriptString(filenameArgument).c_str());
        const std::string mode = ScriptString(modeArgument);
        // Null when no script is running on this thread; then there is no folder list to consult
        // and the open fails without an exception.
        asIScriptContext* context = asGetActiveContext();
        const CASEngine* owner =
            context != nullptr ? static_cast<const CASEngine*>(context->GetEngine()->GetUserData()) : nullptr;
        std::string resolved;
        if (owner == nullptr || !ResolveConfinedPath(filename, owner->GetFileFolders(), resolved)) {
            if (context != nullptr)
                context->SetException("File access outside the allowed folders");
            return -1;
        }
        // The earlier file is closed only once the new path has passed, so a refused path leaves
        // it open. It must be closed before the open, so that its buffered writes are out before
        // "w" truncates the same file. If the open then fails, the object holds no file.
        if (file != nullptr)
            Close();
        const int fd = OpenChecked(resolved, mode, owner->GetFileFolders());
        if (fd == -2 && context != nullptr)
            context->SetException("File access outside the allowed folders");
        if (fd < 0)
            return -1;
        // OpenChecked lets only three modes through, so the last branch means "a". fdopen does not
        // truncate for "wb"; that has already happened. On success the FILE owns the descriptor,
        // so only the failure path closes it directly.
        file = ::fdopen(fd, mode == "r" ? "rb" : mode == "w" ? "wb" : "ab");
        if (file == nullptr) {
            ::close(fd);
            return -1;
        }
        return 0;
    }

    // The add-on's reads into counted strings: readString reads at most what is left of the file, and
    // a line grows in the string itself, so the budget bounds what a long file can make.
    CScriptString ReadCounted(asUINT length)
    {
        CScriptString text;
        if (file == nullptr)
            return text;
        const int size = GetSize();
        const int position = GetPos();
        // With 100 bytes in the file, position 90 and length 50, left is 10 and the string is
        // sized to 10. A position at or past the end gives 0.
        const size_t left = size > position && position >= 0 ? static_cast<size_t>(size - position) : 0;
        if (!text.Resize(std::min<size_t>(length, left)) || text.Size() == 0)
            return text;
        // fread may deliver fewer bytes than asked for; this cuts the text to what arrived.
        text.Resize(std::fread(text.MutableData(), 1, text.Size(), file));
        return text;
    }

    CScriptString ReadLineCounted()
    {
        CScriptString line;
        if (file == nullptr)
            return line;
        // The line keeps its newline; positions count the bytes read, which may hold zeros.
        char chunk[256];
        // Each turn takes at most 255 bytes, as fgets keeps one for its terminator: a line of 600
        // bytes, newline included, arrives as 255, 255 and 90. A last line without a newline ends
        // when the next fgets finds nothing.
        for (;;) {
            const long start = std::ftell(file);
            if (std::fgets(chunk, sizeof chunk, file) == nullptr)
                break;
            const long end = std::ftell(file);
            // A failed ftell gives length 0 and ends the line, which also keeps chunk[length - 1]
            // in range.
            const size_t length = start >= 0 && end > start ? std::min<size_t>(end - start, sizeof chunk) : 0;
            if (length == 0 || !line.Append(std::string_view(chunk, length)) || chunk[length - 1] == '\n')
                break;
        }
        return line;
    }

    int WriteCounted(ScriptStringArgument text) { return WriteString(ScriptString(text)); }

private:
    // Private, so that objects come only from Create and go only through ReleaseReference.
    CConfinedFile() = default;
    ~CConfinedFile() = default;

    // The add-on's modes "r", "w" and "a" on a regular file that is no link and, as opened, lies inside
    // the folders (a folder swapped for a link meanwhile is caught). -1 when it cannot be opened, -2 when
    // the opened file lies outside.
    static int OpenChecked(const std::string& path, const std::string& mode, const std::vector<std::string>& folders)
    {
        // O_NONBLOCK keeps the open from hanging on a pipe, and O_NOCTTY keeps a terminal from
        // becoming the controlling one. O_NOFOLLOW makes the open fail when the last component is
        // a link. "w" goes without O_TRUNC because the file has not been checked yet.
        int flags = O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY;
        if (mode == "r")
            flags |= O_RDONLY;
        else if (mode == "w")
            flags |= O_WRONLY | O_CREAT;
        else if (mode == "a")
            flags |= O_WRONLY | O_CREAT | O_APPEND;
        else
            return -1;
        const int fd = ::open(path.c_str(), flags, 0666);
        if (fd < 0)
            return -1;
        struct stat status;
        std::error_code error;
        // This link names the file behind the descriptor, whatever path leads to by now.
        const fs::path opened = fs::read_symlink("/proc/self/fd/" + std::to_string(fd), error);
        int outcome = fd;
        // The type is judged first, so a directory or pipe gives -1 wherever it lies. Truncation
        // comes last, so an existing file that fails a check keeps its content.
        if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode))
            outcome = -1;
        else if (error || !std::any_of(folders.begin(), folders.end(), [&opened](const std::string& folder) {
                     fs::path realFolder;
                     return !folder.empty() && Resolve(fs::path(folder), realFolder) && IsInside(opened, realFolder);
                 }))
            outcome = -2;
        else if (::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0 ||
                 (mode == "w" && ::ftruncate(fd, 0) != 0))
            outcome = -1;
        if (outcome < 0)
            ::close(fd);
        return outcome;
    }
};

} // namespace

bool ResolveConfinedPath(const std::string& path, const std::vector<std::string>& folders, std::string& resolved)
{
    if (folders.empty() || path.empty())
        return false;
    std::string text = path;
    // A backslash is an ordinary name character on this platform, so without this "a\b" would be
    // one component.
    std::replace(text.begin(), text.end(), '\\', '/');
    fs::path candidate(text);
    // Only the first folder serves as base, but any folder may accept the result: with /s/one and
    // /s/two, "../two/x" becomes /s/two/x and passes through the second.
    if (candidate.is_relative())
        candidate = fs::path(folders.front()) / candidate;
    fs::path real;
    if (!Resolve(candidate, real))
        return false;
    // A folder that cannot be resolved is passed over and the others still count. resolved is
    // written only on a match.
    for (const std::string& folder : folders) {
        fs::path realFolder;
        if (folder.empty() || !Resolve(fs::path(folder), realFolder))
            continue;
        if (IsInside(real, realFolder)) {
            resolved = real.string();
            return true;
        }
    }
    return false;
}

// The type "string" must be registered before this runs, since the declarations below use it.
void RegisterConfinedFile(asIScriptEngine* engine)
{
    using AngelScript::CScriptFile;
    engine->RegisterObjectType("file", 0, asOBJ_REF);
    engine->RegisterObjectBehaviour("file", asBEHAVE_FACTORY, "file @f()", asFUNCTION(CConfinedFile::Create),
                                    asCALL_CDECL);
    engine->RegisterObjectBehaviour("file", asBEHAVE_ADDREF, "void f()", asMETHOD(CConfinedFile, AddReference),
                                    asCALL_THISCALL);
    engine->RegisterObjectBehaviour("file", asBEHAVE_RELEASE, "void f()", asMETHOD(CConfinedFile, ReleaseReference),
                                    asCALL_THISCALL);
    engine->RegisterObjectMethod("file", "int open(const string &in, const string &in)",
                                 asMETHOD(CConfinedFile, OpenConfined), asCALL_THISCALL);
    // Members of the add-on's class can be called on a CConfinedFile directly, because it is the
    // only base and shares the object's address.
    engine->RegisterObjectMethod("file", "int close()", asMETHOD(CScriptFile, Close), asCALL_THISCALL);
    engine->RegisterObjectMethod("file", "int getSize() const", asMETHOD(CScriptFile, GetSize), asCALL_THISCALL);
    engine->RegisterObjectMethod("file", "bool isEndOfFile() const", asMETHOD(CScriptFile, IsEOF), asCALL_THISCALL);
    engine->RegisterObjectMethod("file", "string readString(uint)", asMETHOD(CConfinedFile, ReadCounted),
                                 asCALL_THISCALL);
    engine->RegisterObjectMethod("file", "string readLine()", asMETHOD(CConfinedFile, ReadLineCounted),
                                 asCALL_THISCALL);
    engine->RegisterObjectMethod("file", "int64 readInt(uint)", asMETHOD(CScriptFile, ReadInt), asCALL_THISCALL);
    engine->RegisterObjectMethod("file", "uint64 readUInt(uint)", asMETHOD(CScriptFile, ReadUInt), asCALL_THISCALL);
    engine->RegisterObjectMethod("file", "float readFloat()", asMETHOD(CScriptFile, ReadFloat), asCALL_THISCALL);
    engine->RegisterObjectMethod("file", "double readDouble()", asMETHOD(CScriptFile, ReadDouble), asCALL_THISCALL);
    engine->RegisterObjectMethod("file", "int writeString(const string &in)", asMETHOD(CConfinedFile, WriteCounted),
                                 asCALL_THISCALL);
    engine->RegisterObjectMethod("file", "int writeInt(int64, uint)", asMETHOD(CScriptFile, WriteInt), asCALL_THISCALL);
    engine->RegisterObjectMethod("file", "int writeUInt(uint64, uint)", asMETHOD(CScriptFile, WriteUInt),
                                 asCALL_THISCALL);
    engine->RegisterObjectMethod("file", "int writeFloat(float)", asMETHOD(CScriptFile, WriteFloat), asCALL_THISCALL);
    engine->RegisterObjectMethod("file", "int writeDouble(double)", asMETHOD(CScriptFile, WriteDouble),
                                 asCALL_THISCALL);
    engine->RegisterObjectMethod("file", "int getPos() const", asMETHOD(CScriptFile, GetPos), asCALL_THISCALL);
    engine->RegisterObjectMethod("file", "int setPos(int)", asMETHOD(CScriptFile, SetPos), asCALL_THISCALL);
    engine->RegisterObjectMethod("file", "int movePos(int)", asMETHOD(CScriptFile, MovePos), asCALL_THISCALL);
    engine->RegisterObjectProperty("file", "bool mostSignificantByteFirst",
                                   asOFFSET(CScriptFile, mostSignificantByteFirst));
}

} // namespace Pellit::AngelScriptEngine
