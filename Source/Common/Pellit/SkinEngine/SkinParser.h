#pragma once

#include "Common/Pellit/Containers/NamedAttributes.h"
#include "Common/Pellit/Core/CharString.h"
#include "Common/Pellit/Core/Command.h"
#include "Common/Pellit/Core/MessageLog.h"
#include "Common/Pellit/Serialization/Serializable.h"
#include "Common/Pellit/SkinEngine/DefineParser.h"
#include "Common/Pellit/SkinEngine/ParserElementHandler.h"
#include "Common/Pellit/SkinEngine/TemplateParser.h"

#include <locale.h>

#include <cstdint>
#include <deque>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace Pellit::AppEngine {

using OpenHandler = Core::TIArgReturnCommand<bool, const Containers::IConstNamedAttributes&>;
using CloseHandler = Core::TIReturnCommand<bool>;

// Reads a PSML document with a SAX reader and dispatches its elements to the handlers registered by
// element name, running the preprocessor (INCLUDE, DEFINE, TEMPLATE, VARIABLE, REPEAT, $name$) in between
// and collecting every problem as a message in the caller's log. Everything a parse accumulates (defines,
// templates, variables, include-once keys) is gone at its end. One thread uses a parser; it is not shared
// and takes no lock. External DTDs and entities are never loaded.
class CSkinParser : public virtual IParserElementHandler
{
public:
    // Content bits of a public state.
    enum : uint32_t
    {
        kFilePaths = 1,
        kVariables = 2,
        kTemplates = 4,
        kDefines = 8,
        kAll = 15
    };

    // A view of a parser's paths, defines, templates and variables, for the parsers of sub-skins and
    // collection items. Serialize reads the parser at that moment, DeSerialize writes into it. Used on
    // the model thread.
    class CPublicState : public virtual Serialization::ISerializable
    {
    public:
        CPublicState(CSkinParser& parser, uint32_t mask) : parser(parser), mask(mask) {}
        bool Serialize(Serialization::IWriteDataStream& stream) const override;
        bool DeSerialize(Serialization::IReadDataStream& stream) override;

    private:
        CSkinParser& parser;
        uint32_t mask;
    };

    // Keeps the XML engine up while it lives, so that a run of parses or replays (the items of one count
    // change) starts it once. Used on the model thread.
    class CEngineHold
    {
    public:
        CEngineHold();
        ~CEngineHold();
        CEngineHold(const CEngineHold&) = delete;
        CEngineHold& operator=(const CEngineHold&) = delete;

    private:
        bool started = false;
    };

    // Makes each parameter of a content replay a define while it lives, so that the files the content
    // includes read $name$ as the content itself does; the earlier defines come back at its end. Used on
    // the model thread.
    class CReplayDefines
    {
    public:
        CReplayDefines(CSkinParser& parser, const Containers::IConstNamedAttributes& parameters);
        ~CReplayDefines();
        CReplayDefines(const CReplayDefines&) = delete;
        CReplayDefines& operator=(const CReplayDefines&) = delete;

    private:
        struct Saved
        {
            std::string name;
            bool held;
            std::string value;
        };
        CSkinParser& parser;
        std::vector<Saved> saved;
    };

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
    // Back to the reserved handlers only.
    void Reset();
    void RegisterReservedHandlers();

    // Writes a define that the next parse substitutes as $name$; every parse empties the table at its end.
    void SetDefine(const char* name, const char* value);
    // The define table itself.
    Containers::INamedAttributes& GetDefines() noexcept { return defines; }

    // Every later parse and replay of this parser stops at these bounds where they are below the
    // defaults of CReplayLimit (a caller that allows less work per document). Model thread.
    void SetReplayBounds(int64_t maxElements, int64_t maxValues) { replayLimit = CReplayLimit(maxElements, maxValues); }

    // An empty name accepts any root element.
    void SetRootElementName(const char* name) { rootElementName = name != nullptr ? name : ""; }

    // Parses the text held in memory (up to its NUL); true when nothing failed. Paths resolve through the
    // root folder a public state restored. False with an error when called from inside this parser's
    // own parse.
    bool ParseBuffer(const char* text);
    // Parses the file at path (made absolute against the root folder); false with an error when it does
    // not exist.
    bool ParseFile(const char* path);
    // Forgets which files exist; answers are kept for the parser's life otherwise.
    void ClearFileCache() { fileCache.clear(); }
    bool FileExistsCached(const char* path);

    // Records every element from the next one until the close of the element whose handler called this,
    // which arrives at its close handler; that handler calls EndRecording. Nothing when already recording.
    void BeginRecording(void* cookie);
    // The recorded content (the caller owns it), or null when nothing was being recorded; cookie (when
    // given) receives what BeginRecording stored, 0 without a recording.
    IParsedTemplate* EndRecording(void** cookie = nullptr);
    // text with the parameters of the open template instances and REPEAT iterations, then the defines,
    // substituted; result receives a new[] text the caller frees.
    void PreprocessText(const char* text, char** result);
    // A new public state over this parser (the caller owns it).
    Serialization::ISerializable* SaveState(uint32_t mask) { return new CPublicState(*this, mask); }
    // The templates the parse has defined up to here; a sub-skin shares them (CTemplatesMap::ShareInto) instead of
    // saving them in its state.
    CTemplatesMap& GetTemplates() noexcept { return templateParser.GetTemplates(); }
    // Replays recorded content (a collection item's) with the parameters into this parser's handlers as
    // a parse of its own runs a document: the XML engine up for its INCLUDEs, the "C" locale, the parse
    // state fresh before and emptied after. True when nothing failed; false with an error when called
    // from inside this parser's own parse.
    // replayed (when given) receives the number of elements the replay took.
    bool ReplayContent(IParsedTemplate& content, const Containers::IConstNamedAttributes& parameters,
                       int64_t* replayed = nullptr);

    const char* GetCurrentElementName() const noexcept { return currentElementName.c_str(); }
    const char* GetCurrentFilePath() const noexcept { return currentFilePath.c_str(); }
    // The folder of the root file with its trailing separator.
    const char* GetRootFilePath() const noexcept { return rootFolder.c_str(); }
    int32_t GetCurrentLine() const;

    // File attributes resolved against the root folder; new[] paths the caller frees, or null. See the
    // readers in AttributeReaders.h.
    char* ResolveFilePath(const Containers::IConstNamedAttributes& attributes, const char* name, const char* suffix,
                          const char* insert);
    char* FindFileAttribute(const Containers::IConstNamedAttributes& attributes, const std::vector<const char*>& parts);
    char* FindFileAttributeWithSuffixes(const Containers::IConstNamedAttributes& attributes,
                                        const std::vector<const char*>& parts,
                                        const std::vector<const char*>& suffixes);
    // REPEAT's count and start: a whole decimal integer, else a constant formula (truncated toward zero,
    // saturated at the 32-bit limits, NaN 0). The empty or missing text is 0. False with an error when
    // neither reads.
    bool GetIntOrFormula(const Containers::IConstNamedAttributes& attributes, const char* name, int32_t& value);

    bool OnElementOpen(const char* name, Containers::INamedAttributes& attributes) override;
    bool OnElementClose(const char* name) override;
    void OnValueTooLong(const char* name) override;

    // The reserved elements' handlers.
    bool OnInclude(const Containers::IConstNamedAttributes& attributes);
    bool OnIncludeOnce(const Containers::IConstNamedAttributes& attributes);
    bool OnDefine(const Containers::IConstNamedAttributes& attributes);
    bool OnDefineEnd();
    bool OnUndefine(const Containers::IConstNamedAttributes& attributes);
    bool OnUndefineEnd();
    bool OnTemplate(const Containers::IConstNamedAttributes& attributes);
    bool OnTemplateEnd();
    bool OnVariable(const Containers::IConstNamedAttributes& attributes);
    bool OnLocalVariable(const Containers::IConstNamedAttributes& attributes);
    bool OnRepeat(const Containers::IConstNamedAttributes& attributes);
    bool OnRepeatEnd();

    // Bounds of the work one document can ask for.
    static constexpr int32_t MaxTemplateInstances = 128;
    static constexpr int32_t MaxRepeatCount = 100000;
    static constexpr int32_t MaxIncludeDepth = 32;
    // Included files one parse reads at most: the elements of included files are no replays, so a REPEAT
    // or a fan of files that include others twice would otherwise read files without end.
    static constexpr int32_t MaxIncludedFiles = 1024;
    static constexpr int32_t MaxAliasChain = 64;
    // Elements of one file nested deeper than this end the file's parse with an error.
    static constexpr int32_t MaxNesting = 1024;
    // The bytes that the values a parse defines (VARIABLE, LOCAL_VARIABLE) may hold at once.
    static constexpr size_t MaxDefinedBytes = 64u << 20;

    // The SAX side; the reader calls these during a parse.
    class CSaxHandler;

private:
    // What one parse saved, kept by the driver so that a parse nested in a handler restores its own.
    struct EngineState
    {
        locale_t savedLocale = nullptr;
        bool started = false;
    };
    struct RepeatState
    {
        int32_t count = 0;
        int32_t start = 0;
        Core::CCharString indexList;
        Core::CCharString indexName;
        bool recording = false;
    };
    struct LocalVariable
    {
        int32_t depth;
        std::string name;
    };

    bool InitEngine(EngineState& state);
    void EndParse(const EngineState& state);
    void ResetParseState();
    bool ParseIncludedFile(const char* path);
    // source is null for a file parsed by its system id.
    bool RunReader(const char* text, const char* systemId);
    void Log(uint32_t level, const std::string& text);
    std::string RelativeFile() const;
    void SetFileDefines();
    void SetBuiltInDefines();
    void ReleaseLocalVariables();
    bool OpenTemplateInstance(const char* name, IParsedTemplate& tmpl, Containers::INamedAttributes& attributes);
    void ReportLimit();
    bool Include(const Containers::IConstNamedAttributes& attributes, bool once);
    // Tries attributes named by joined parts; the inner search of FindFileAttribute.
    char* FindInParts(const Containers::IConstNamedAttributes& attributes, const std::vector<const char*>& parts);

    Core::IMessageLog* log;
    std::unordered_map<std::string, bool> fileCache;
    std::unordered_map<std::string, std::unique_ptr<OpenHandler>> openHandlers;
    std::unordered_map<std::string, std::unique_ptr<CloseHandler>> closeHandlers;
    bool success = true;
    Core::CCharString currentElementName;
    bool rootSeen = false;
    CDefineParser defineParser;
    CTemplateParser templateParser;
    CTemplateParser repeatParser;
    RepeatState repeat;
    std::unique_ptr<CTemplateParser> recordingParser;
    void* recordingCookie = nullptr;
    int32_t recordingDepth = 0;
    bool defineMode = false;
    bool undefineMode = false;
    bool templateRecording = false;
    // The element depth of the open DEFINE or UNDEFINE element.
    int32_t modeDepth = 0;
    Containers::CNamedAttributes defines;
    Core::CCharString rootElementName;
    Core::CCharString currentFilePath;
    Core::CCharString rootFolder;
    std::set<std::string> includeOnceKeys;
    std::deque<std::unique_ptr<IParsedTemplateInstance>> pendingInstances;
    std::vector<IParsedTemplateInstance*> substitutionStack;
    std::deque<LocalVariable> localVariables;
    int32_t elementDepth = 0;
    const void* locator = nullptr;
    std::unique_ptr<CSaxHandler> sax;
    // Files being parsed, outermost first: an INCLUDE of one of them would never end.
    std::vector<std::string> includeChain;
    int32_t aliasChain = 0;
    bool parsing = false;
    CReplayLimit replayLimit;
    bool limitReported = false;
    // The templates whose recursion bound this parse has reported.
    std::unordered_set<std::string> recursionReported;
    int32_t includedFiles = 0;
    bool includeLimitReported = false;
    bool tooLongReported = false;
    // The bytes of the values SetDefine holds in this parse.
    size_t definedBytes = 0;
};

} // namespace Pellit::AppEngine
