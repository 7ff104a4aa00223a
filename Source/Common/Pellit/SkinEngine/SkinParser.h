#pragma once

#include "Common/Pellit/Containers/NamedAttributes.h"
#include "Common/Pellit/Core/CharString.h"
#include "Common/Pellit/Core/Command.h"
#include "Common/Pellit/Core/MessageLog.h"

#include <locale.h>

#include <memory>
#include <string>
#include <unordered_map>

namespace Pellit::AppEngine {

// What the dispatch of a PSML document calls for each element. Called on the thread that runs the parse.
class IParserElementHandler
{
public:
    // attributes are mutable: the dispatch rewrites them before any handler sees them.
    virtual bool OnElementOpen(const char* name, Containers::INamedAttributes& attributes) = 0;
    virtual bool OnElementClose(const char* name) = 0;
    virtual ~IParserElementHandler() = default;
};

using OpenHandler = Core::TIArgReturnCommand<bool, const Containers::IConstNamedAttributes&>;
using CloseHandler = Core::TIReturnCommand<bool>;

// Reads a PSML document with a SAX reader and dispatches its elements to the handlers registered by
// element name, collecting every problem as a message in the caller's log. One thread uses a parser; it
// is not shared and takes no lock. External DTDs and entities are never loaded.
class CSkinParser : public virtual IParserElementHandler
{
public:
    // log is borrowed and must outlive the parser.
    explicit CSkinParser(Core::IMessageLog* log);
    ~CSkinParser() override;
    CSkinParser(const CSkinParser&) = delete;
    CSkinParser& operator=(const CSkinParser&) = delete;

    // Takes ownership of command in every case; the last registration under a name wins. False (and the
    // command destroyed) for a null name or command.
    bool RegisterOpenHandler(const char* name, OpenHandler* command);
    bool RegisterCloseHandler(const char* name, CloseHandler* command);
    void RemoveOpenHandler(const char* name);
    void RemoveCloseHandler(const char* name);
    void ClearHandlers();
    void Reset();

    // Writes a define that the next parse substitutes as $name$; every parse empties the table at its end.
    void SetDefine(const char* name, const char* value);
    // The define table itself.
    Containers::INamedAttributes& GetDefines() noexcept { return defines; }

    // An empty name accepts any root element.
    void SetRootElementName(const char* name) { rootElementName = name != nullptr ? name : ""; }

    // Parses the text held in memory (up to its NUL); true when nothing failed.
    bool ParseBuffer(const char* text);
    // Parses the file at path; false with an error when it does not exist.
    bool ParseFile(const char* path);

    const char* GetCurrentElementName() const noexcept { return currentElementName.c_str(); }
    const char* GetCurrentFilePath() const noexcept { return currentFilePath.c_str(); }
    int32_t GetCurrentLine() const;

    bool OnElementOpen(const char* name, Containers::INamedAttributes& attributes) override;
    bool OnElementClose(const char* name) override;

    // The SAX side; the reader calls these during a parse.
    class CSaxHandler;

private:
    // What one parse saved, kept by the driver so that a parse nested in a handler restores its own.
    struct EngineState
    {
        locale_t savedLocale = nullptr;
        bool started = false;
    };
    bool InitEngine(EngineState& state);
    void EndParse(const EngineState& state);
    // source is null for a file parsed by its system id.
    bool RunReader(const char* text, const char* systemId);
    void Log(uint32_t level, const std::string& text);
    std::string RelativeFile() const;
    void SetFileDefines();

    Core::IMessageLog* log;
    std::unordered_map<std::string, std::unique_ptr<OpenHandler>> openHandlers;
    std::unordered_map<std::string, std::unique_ptr<CloseHandler>> closeHandlers;
    bool success = true;
    Core::CCharString currentElementName;
    bool rootSeen = false;
    Core::CCharString rootElementName;
    Containers::CNamedAttributes defines;
    Core::CCharString currentFilePath;
    Core::CCharString rootFolder;
    int32_t elementDepth = 0;
    const void* locator = nullptr;
    std::unique_ptr<CSaxHandler> sax;
};

} // namespace Pellit::AppEngine
