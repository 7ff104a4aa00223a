/*
 * Turns XML skin text into calls on registered open and close handlers, resolving definitions,
 * templates, repeats, variables and includes on the way. ParseBuffer, ParseFile and ReplayContent
 * each prepare with InitEngine, feed elements in and clean up with EndParse; for XML, RunReader
 * drives a Xerces reader whose events reach OnElementOpen and OnElementClose through the SAX
 * handler. Those two either record an element for later or resolve and execute it, depending on
 * the mode flags that DEFINE, UNDEFINE, TEMPLATE and REPEAT set. Opens and closes have to pair up,
 * because elementDepth, pendingInstances and substitutionStack work as stacks across the two
 * calls. Variables share one table, defines, and one sticky flag, success, gathers failures from
 * the whole parse.
 */
#include "Common/Pellit/SkinEngine/SkinParser.h"

#include "Common/Pellit/Core/CLocale.h"
#include "Common/Pellit/Core/SaturatingCast.h"
#include "Common/Pellit/Math/Function.h"
#include "Common/Pellit/Serialization/DataStream.h"
#include "Common/Pellit/SkinEngine/AttributeReaders.h"
#include "Common/Pellit/SkinEngine/Defines.h"
#include "Common/Pellit/SkinEngine/Formula.h"
#include "Common/Pellit/SkinEngine/NamedAttributesSerializer.h"
#include "Common/Pellit/SkinEngine/XMLNamedAttributes.h"
#include "Platform/Shell/ShellFolders.h"

#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/sax/Locator.hpp>
#include <xercesc/sax/SAXParseException.hpp>
#include <xercesc/sax2/Attributes.hpp>
#include <xercesc/sax2/DefaultHandler.hpp>
#include <xercesc/sax2/SAX2XMLReader.hpp>
#include <xercesc/sax2/XMLReaderFactory.hpp>
#include <xercesc/util/OutOfMemoryException.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/SecurityManager.hpp>
#include <xercesc/util/XMLString.hpp>
#include <xercesc/util/XMLUni.hpp>

#include <algorithm>
#include <cinttypes>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <strings.h>
#include <sys/stat.h>

namespace Pellit::AppEngine {

namespace X = XERCES_CPP_NAMESPACE;

namespace {

// Levels passed on to the message log. In the SAX handler's Report, kError also marks the parse as
// failed, while a warning leaves the outcome alone.
constexpr uint32_t kError = 0;
constexpr uint32_t kWarning = 1;
constexpr uint32_t kInfo = 2;
// Entity expansions allowed per document: enough for any skin, far too few for an expansion bomb.
constexpr XMLSize_t kEntityExpansionLimit = 10000;

using Attributes = const Containers::IConstNamedAttributes&;

// One step down an alias chain, undone however the nested dispatch ends.
class CChainStep
{
public:
    // Keeps a reference, so the counter has to outlive the step; both uses pass the parser's
    // aliasChain. Copying is deleted because a second destructor would lower the counter twice.
    explicit CChainStep(int32_t& depth) noexcept : depth(depth) { ++depth; }
    ~CChainStep() { --depth; }
    CChainStep(const CChainStep&) = delete;
    CChainStep& operator=(const CChainStep&) = delete;

private:
    int32_t& depth;
};

// Used where a path goes to the file system, a message or a define; rootFolder keeps its
// backslashes. "skins\a.xml" becomes "skins/a.xml".
std::string ToOSPath(const std::string& path)
{
    std::string os = path;
    for (char& c : os) {
        if (c == '\\')
            c = '/';
    }
    return os;
}

// The copy comes from new[], so whoever receives it frees it with delete[]. The extra byte carries
// the terminator.
char* NewText(const std::string& text)
{
    char* copy = new char[text.size() + 1];
    std::memcpy(copy, text.c_str(), text.size() + 1);
    return copy;
}

// The create flag asks the shell to make the folder when it is absent. On failure the text is
// empty, so a define built from it exists but holds nothing.
std::string ShellFolder(int folder)
{
    char path[MAX_PATH] = {};
    if (SHGetFolderPathA(nullptr, folder | CSIDL_FLAG_CREATE, nullptr, SHGFP_TYPE_CURRENT, path) != S_OK)
        return std::string();
    return path;
}

// A variable's value: an integer when the value is one (in the 32-bit range), else 20 significant digits.
std::string VariableText(double value)
{
    char text[64];
    // The range test comes before the cast, which would be undefined for a value outside 32 bits;
    // NaN fails the comparisons and takes the other branch. 3.0 gives "3", 2.5 gives "2.5", and
    // 3000000000.0 is too large for the cast but still prints as "3000000000".
    if (value >= INT32_MIN && value <= INT32_MAX && value == std::trunc(value))
        std::snprintf(text, sizeof text, "%" PRId32, static_cast<int32_t>(value));
    else
        std::snprintf(text, sizeof text, "%.20g", value);
    return text;
}

// Text of a constant formula; false when it does not build.
bool EvaluateConstant(const char* formula, double& value)
{
    // The parsed formula is owned here and freed on return. When it does not build, value keeps
    // what the caller had in it.
    std::unique_ptr<Math::IConstant> constant(ParseConstantFormula(formula));
    if (constant == nullptr)
        return false;
    value = constant->GetValue();
    return true;
}

} // namespace

// The SAX reader's content, error, lexical and entity handler for one parser.
class CSkinParser::CSaxHandler : public X::DefaultHandler
{
public:
    explicit CSaxHandler(CSkinParser& parser) : parser(parser) {}

    // The locator belongs to the reader that supplies it, so it is good only while that reader
    // lives; RunReader puts the earlier one back afterwards.
    void setDocumentLocator(const X::Locator* const locator) override { parser.locator = locator; }

    // Thrown out of the reader to end a document that nests too deep or declares too large entities.
    struct CTooDeep
    {};

    // Each use of an internal entity copies its text (the reader counts the uses, not their size), so
    // large declarations are refused before any use.
    static constexpr XMLSize_t MaxEntityLength = 4096;
    // Sixteen entities of the full 4096 characters reach exactly 65536 and pass; one more
    // character in a further entity is refused.
    static constexpr XMLSize_t MaxEntityTotal = 65536;

    void internalEntityDecl(const XMLCh* const name, const XMLCh* const value) override
    {
        const XMLSize_t length = value != nullptr ? X::XMLString::stringLen(value) : 0;
        // Added before the test, so the entity that crosses the total is itself refused. A null
        // value counts as length 0.
        entityTotal += length;
        if (length > MaxEntityLength || entityTotal > MaxEntityTotal) {
            Refuse("entity '" + TranscodeXML(name) + "' refused: entities hold at most " +
                   std::to_string(MaxEntityLength) + " characters each and " + std::to_string(MaxEntityTotal) +
                   " in all");
            // Unwinds out of the reader to RunReader, which catches this type without logging
            // again, since Refuse has already reported the cause.
            throw CTooDeep{};
        }
    }

    // The characters of the internal entities the document being read declared.
    XMLSize_t entityTotal = 0;

    void startElement(const XMLCh* const, const XMLCh* const, const XMLCh* const qname,
                      const X::Attributes& attributes) override
    {
        // The reader's work per element grows with the nesting, so a deep document would take time that
        // grows with the square of its size.
        if (++depth > MaxNesting) {
            Refuse("elements nest more than " + std::to_string(MaxNesting) + " levels deep");
            // The raised depth needs no undoing here: RunReader restores the saved value after the
            // exception.
            throw CTooDeep{};
        }
        const std::string name = TranscodeXML(qname);
        // Kept for PreprocessText, which names this element when a value grows too long. It is set
        // here and not in OnElementOpen, so an alias is reported under the name written in the
        // file.
        parser.currentElementName = name.c_str();
        // Copied into a set that can be changed, because alias resolution and '$' expansion work
        // on the attributes in place.
        CXMLNamedAttributes set;
        for (XMLSize_t i = 0; i < attributes.getLength(); ++i)
            set.AddXMLAttribute(attributes.getQName(i), attributes.getValue(i));
        parser.OnElementOpen(name.c_str(), set);
    }

    void endElement(const XMLCh* const, const XMLCh* const, const XMLCh* const qname) override
    {
        --depth;
        parser.OnElementClose(TranscodeXML(qname).c_str());
    }

    // The element nesting of the document being read; each reader (an included file's too) starts at 0.
    int32_t depth = 0;

    // None of these three throws, so whether reading goes on after a problem is left to the
    // reader.
    void warning(const X::SAXParseException& e) override { Report(kWarning, "", e); }
    void error(const X::SAXParseException& e) override { Report(kError, "line ", e); }
    void fatalError(const X::SAXParseException& e) override { Report(kError, "Fatal error line ", e); }

    // An external DTD is never read; saying so beats silently ignoring declarations the author relies on.
    void startDTD(const XMLCh* const, const XMLCh* const, const XMLCh* const systemId) override
    {
        // A DOCTYPE with just an internal subset has no system id and passes here; its entities
        // are measured in internalEntityDecl.
        if (systemId != nullptr && systemId[0] != 0)
            Refuse("external DTD '" + TranscodeXML(systemId) + "' refused");
    }

    // Resolves nothing: every external entity reads as empty, with an error.
    X::InputSource* resolveEntity(const XMLCh* const, const XMLCh* const systemId) override
    {
        Refuse("external entity '" + TranscodeXML(systemId) + "' refused");
        static const XMLByte empty[1] = {0};
        // The reader takes ownership of the returned source and deletes it. The final false keeps
        // the static buffer out of that ownership, and with length 0 its byte is not read.
        return new X::MemBufInputSource(empty, 0, "", false);
    }

private:
    void Report(uint32_t level, const char* prefix, const X::SAXParseException& e)
    {
        if (level == kError)
            parser.success = false;
        const std::string line = prefix + std::to_string(static_cast<long long>(e.getLineNumber())) + ": ";
        parser.Log(level, line + TranscodeXML(e.getMessage()) + " (" + parser.RelativeFile() + ")");
    }

    // Fails the parse and logs, but does not stop the reader; a caller that must stop throws
    // CTooDeep itself. The line comes from the locator, as there is no SAX exception to ask.
    void Refuse(const std::string& what)
    {
        parser.success = false;
        parser.Log(kError, "line " + std::to_string(parser.GetCurrentLine()) + ": " + what + " (" +
                               parser.RelativeFile() + ")");
    }

    CSkinParser& parser;
};

// The SAX handler and the reserved commands hold references or pointers to this object, so it has
// to stay at one address for its lifetime.
CSkinParser::CSkinParser(Core::IMessageLog* log)
    : log(log),
      defineParser(log),
      templateParser(log, "TEMPLATE", "TEMPLATE_INNER_CONTENT"),
      repeatParser(log, "REPEAT", nullptr),
      sax(std::make_unique<CSaxHandler>(*this))
{
    RegisterReservedHandlers();
}

CSkinParser::~CSkinParser()
{
    fileCache.clear();
    // Instances refer to recorded nodes: they go first.
    pendingInstances.clear();
    // Holds plain pointers to instances owned elsewhere, so clearing it frees nothing.
    substitutionStack.clear();
    recordingParser.reset();
}

// Ownership passes on entry, even when registration is refused: command is then deleted before
// false returns. A second registration under one name destroys the first handler, so a handler
// must not replace itself while it runs.
bool CSkinParser::RegisterOpenHandler(const char* name, OpenHandler* command)
{
    std::unique_ptr<OpenHandler> owned(command);
    if (name == nullptr || command == nullptr)
        return false;
    openHandlers[name] = std::move(owned);
    return true;
}

// Same ownership rule as RegisterOpenHandler. An open handler needs no close partner; INCLUDE and
// VARIABLE have none.
bool CSkinParser::RegisterCloseHandler(const char* name, CloseHandler* command)
{
    std::unique_ptr<CloseHandler> owned(command);
    if (name == nullptr || command == nullptr)
        return false;
    closeHandlers[name] = std::move(owned);
    return true;
}

// Removing an unregistered name does nothing. Reserved names can be removed as well, after which
// they count as unknown tags until Reset.
void CSkinParser::RemoveOpenHandler(const char* name)
{
    if (name != nullptr)
        openHandlers.erase(name);
}

void CSkinParser::RemoveCloseHandler(const char* name)
{
    if (name != nullptr)
        closeHandlers.erase(name);
}

// Takes the reserved elements away too, so INCLUDE, DEFINE and the rest stop working until Reset
// registers them again.
void CSkinParser::ClearHandlers()
{
    openHandlers.clear();
    closeHandlers.clear();
}

// Drops the caller's handlers and restores the reserved ones. Variables, definitions and templates
// are left as they are.
void CSkinParser::Reset()
{
    ClearHandlers();
    RegisterReservedHandlers();
}

// DEFINE, UNDEFINE, TEMPLATE and REPEAT have close handlers because they switch the parser into a
// mode that the close must end; the others finish their work on open. Being in openHandlers is
// also what stops DEFINE from reusing a name, and that covers the caller's handlers too.
void CSkinParser::RegisterReservedHandlers()
{
    using Open = Core::TArgReturnCommand<CSkinParser, bool, Attributes>;
    using Close = Core::TReturnCommand<CSkinParser, bool>;
    RegisterOpenHandler("INCLUDE", new Open(this, &CSkinParser::OnInclude));
    RegisterOpenHandler("INCLUDE_ONCE", new Open(this, &CSkinParser::OnIncludeOnce));
    RegisterOpenHandler("DEFINE", new Open(this, &CSkinParser::OnDefine));
    RegisterCloseHandler("DEFINE", new Close(this, &CSkinParser::OnDefineEnd));
    RegisterOpenHandler("UNDEFINE", new Open(this, &CSkinParser::OnUndefine));
    RegisterCloseHandler("UNDEFINE", new Close(this, &CSkinParser::OnUndefineEnd));
    RegisterOpenHandler("TEMPLATE", new Open(this, &CSkinParser::OnTemplate));
    RegisterCloseHandler("TEMPLATE", new Close(this, &CSkinParser::OnTemplateEnd));
    RegisterOpenHandler("VARIABLE", new Open(this, &CSkinParser::OnVariable));
    RegisterOpenHandler("LOCAL_VARIABLE", new Open(this, &CSkinParser::OnLocalVariable));
    RegisterOpenHandler("REPEAT", new Open(this, &CSkinParser::OnRepeat));
    RegisterCloseHandler("REPEAT", new Close(this, &CSkinParser::OnRepeatEnd));
}

// Gives 0 when no reader is active, as during ReplayContent. The cast is needed because the member
// is stored as an untyped pointer.
int32_t CSkinParser::GetCurrentLine() const
{
    return locator != nullptr ? static_cast<int32_t>(static_cast<const X::Locator*>(locator)->getLineNumber()) : 0;
}

// ---- dispatch

bool CSkinParser::OnElementOpen(const char* name, Containers::INamedAttributes& attributes)
{
    if (name == nullptr)
        return false;
    bool result = true;
    // The order of the modes matters. A REPEAT body is recorded first of all, so a DEFINE or
    // TEMPLATE inside it does not switch mode while the body is being read.
    if (repeat.recording) {
        repeatParser.RecordOpen(name, attributes);
    } else if (defineMode) {
        // Counted before the name is checked, because a rejected definition still gets a close,
        // and OnElementClose lowers the depth for it.
        ++elementDepth;
        if (openHandlers.count(name) != 0) {
            Log(kError, std::string(name) +
                            ": you cannot redefine reserved elements. Please choose another name for your definition");
            result = false;
        } else {
            bool tooLong = false;
            // Variables are replaced when the definition is made, so a later change to a variable
            // does not alter the recorded attributes.
            ExpandAttributes(defines, attributes, '$', &tooLong);
            if (tooLong)
                OnValueTooLong(name);
            defineParser.Define(name, attributes);
        }
    } else if (templateRecording) {
        // Recorded without '$' expansion, so the body keeps its references as written.
        templateParser.RecordOpen(name, attributes);
    } else if (undefineMode) {
        ++elementDepth;
        defineParser.Undefine(name);
    } else if (!rootElementName.IsEmpty() && !rootSeen && std::strcmp(name, rootElementName.c_str()) != 0) {
        // Set even though the element is wrong, so the message appears once and later elements go
        // on to normal dispatch. The parse still fails through result.
        rootSeen = true;
        Log(kError, std::string("Invalid file: root element must be '") + rootElementName.c_str() + "'");
        result = false;
    } else if (!rootElementName.IsEmpty() && rootSeen && std::strcmp(name, rootElementName.c_str()) == 0) {
        Log(kError, std::string("Invalid file: '") + rootElementName.c_str() + "' is reserved for root element");
        result = false;
    } else {
        rootSeen = true;
        if (const char* base = defineParser.Resolve(name, attributes)) {
            // The base type may be replaced by the nested dispatch: it is copied first.
            const std::string baseType = base;
            // Definitions that lead back to themselves, such as A based on B and B based on A,
            // would otherwise recurse until the stack ran out.
            if (aliasChain >= MaxAliasChain) {
                Log(kError, std::string(name) + ": invalid definition, its base_type chain does not end");
                success = false;
                return false;
            }
            const CChainStep step(aliasChain);
            // The return value can be dropped because the nested call has already merged its
            // failure into success.
            OnElementOpen(baseType.c_str(), attributes);
            return true;
        }
        // Expansion waits until the alias chain has ended, so it runs once, on the element that is
        // really dispatched, instead of at each step.
        bool tooLong = false;
        ExpandAttributes(defines, attributes, '$', &tooLong);
        if (tooLong)
            OnValueTooLong(name);
        if (IParsedTemplate* tmpl = templateParser.GetTemplates().Find(name)) {
            // Templates come before the recorder, so a template used inside recorded content is
            // opened as an instance and its own name is not recorded.
            result = OpenTemplateInstance(name, *tmpl, attributes);
        } else if (recordingParser != nullptr && recordingDepth >= 0) {
            // Counts the recorded elements still open. At 0, the next close belongs to the element
            // that started the recording and must not be recorded.
            ++recordingDepth;
            recordingParser->RecordOpen(name, attributes);
        } else {
            // Raised before the handler runs, so modeDepth and local variable scopes taken inside
            // a handler include the element itself. An unknown tag is counted too, since its close
            // lowers the depth again.
            ++elementDepth;
            const auto handler = openHandlers.find(name);
            if (handler != openHandlers.end())
                result = handler->second->Execute(attributes);
            else
                Log(kInfo, std::string("Skipping '") + name + "': unknown tag");
        }
    }
    // Failure sticks: once success is false, later good elements do not restore it.
    success = success && result;
    return result;
}

// Starts a template and runs it as far as it goes without the element's children; OnElementClose
// runs the rest. Each path that returns pushes exactly one entry on pendingInstances, null when
// nothing is left to run, because the matching close pops exactly one.
bool CSkinParser::OpenTemplateInstance(const char* name, IParsedTemplate& tmpl,
                                       Containers::INamedAttributes& attributes)
{
    if (tmpl.GetInstanceCount() >= MaxTemplateInstances) {
        // Once per template and parse: a body that uses its template twice meets the bound at every leaf
        // of its tree, tens of thousands of times before the replay limit ends it.
        if (recursionReported.insert(name).second)
            Log(kWarning, std::string("Recursion detected: '") + name +
                              " has been recursively instantiated more than " + std::to_string(MaxTemplateInstances) +
                              " times.");
        // The null entry keeps opens and closes paired although no instance was made. Without it,
        // this element's close would take the entry of an enclosing template.
        pendingInstances.emplace_back();
        return false;
    }
    if (replayLimit.IsExhausted()) {
        ReportLimit();
        pendingInstances.emplace_back();
        return false;
    }
    ++elementDepth;
    std::unique_ptr<IParsedTemplateInstance> instance(tmpl.CreateInstance(attributes, *this, &replayLimit));
    const size_t stackSize = substitutionStack.size();
    // The null marks a boundary for PreprocessText, which looks back no further. Text in this body
    // therefore sees this instance's parameters and those of repeats inside it, but not those of
    // an outer template.
    substitutionStack.push_back(nullptr);
    substitutionStack.push_back(instance.get());
    bool done = true;
    try {
        done = instance->Continue();
    } catch (...) {
        // The instance is destroyed as the exception leaves, so its pointer must be off the stack
        // before that.
        substitutionStack.resize(stackSize);
        throw;
    }
    // Finished in one go: the instance is dropped, its parameters no longer apply to the element's
    // children, and a null entry is pushed below. Otherwise both stack entries stay for the
    // children until the close.
    if (done) {
        substitutionStack.resize(stackSize);
        instance.reset();
    }
    --elementDepth;
    ReleaseLocalVariables();
    pendingInstances.push_back(std::move(instance));
    // The limit may have been reached while the body ran. The entry is already pushed at this
    // point, so returning false does not upset the pairing.
    if (replayLimit.IsExhausted()) {
        ReportLimit();
        return false;
    }
    return true;
}

void CSkinParser::ReportLimit()
{
    // One message per parse is enough, because callers meet the same limit repeatedly while the
    // recursion unwinds. This only logs; failing the parse is up to the caller.
    if (limitReported)
        return;
    limitReported = true;
    Log(kError, "Template and REPEAT expansion stopped: more than " + std::to_string(replayLimit.GetMaxElements()) +
                    " elements, " + std::to_string(replayLimit.GetMaxValues()) + " attribute values or " +
                    std::to_string(CReplayLimit::MaxDepth) + " nested levels");
}

bool CSkinParser::OnElementClose(const char* name)
{
    if (name == nullptr)
        return false;
    // While recording, closes go to the recorder until the one that ends the REPEAT itself. That
    // one falls through to its close handler, which ends the recording. Nested REPEAT elements are
    // told apart by the nesting count. TEMPLATE below works the same way.
    if (repeat.recording && repeatParser.GetOpenCount() != 1 &&
        !(std::strcmp(name, "REPEAT") == 0 && repeatParser.GetNesting() == 0)) {
        repeatParser.RecordClose(name);
        return true;
    }
    if (templateRecording && templateParser.GetOpenCount() != 1 &&
        !(std::strcmp(name, "TEMPLATE") == 0 && templateParser.GetNesting() == 0)) {
        templateParser.RecordClose(name);
        return true;
    }
    // Inside DEFINE and UNDEFINE the children are definitions, not elements: their closes reach no
    // handler (their opens reached none), so only the DEFINE or UNDEFINE element's own close ends the mode.
    if ((defineMode || undefineMode) && elementDepth > modeDepth) {
        --elementDepth;
        return true;
    }
    if (!defineMode && !undefineMode) {
        // Follows the alias chain as the open did, so the close handler of the final base type
        // runs. This relies on the definition still being in place at the close.
        if (const char* base = defineParser.GetBaseType(name)) {
            // Silent, because the open has already reported the endless chain. Using the same
            // limit keeps both directions equally deep.
            if (aliasChain >= MaxAliasChain)
                return true;
            const std::string baseType = base;
            const CChainStep step(aliasChain);
            OnElementClose(baseType.c_str());
            return true;
        }
    }
    bool result = true;
    // A template's name has no close handler to run; its close resumes the pending instance
    // instead. In DEFINE or UNDEFINE mode the handler is used regardless, since that is what ends
    // the mode.
    if (templateParser.GetTemplates().Find(name) == nullptr || defineMode || undefineMode) {
        if (recordingParser != nullptr && recordingDepth > 0) {
            --recordingDepth;
            recordingParser->RecordClose(name);
            return true;
        }
        const auto handler = closeHandlers.find(name);
        if (handler != closeHandlers.end())
            result = handler->second->Execute();
        // Lowered after the handler, so the handler can still read the local variables of its
        // element; they are removed right afterwards.
        --elementDepth;
        ReleaseLocalVariables();
    } else if (!pendingInstances.empty()) {
        // Taken off the stack before it resumes, because the rest of the body may open and close
        // templates that push and pop here too.
        std::unique_ptr<IParsedTemplateInstance> instance = std::move(pendingInstances.back());
        pendingInstances.pop_back();
        if (instance != nullptr) {
            // The top two entries are the null marker and the instance pointer that
            // OpenTemplateInstance left for the children. Both go once the body has finished, also
            // when it throws.
            const size_t stackSize = substitutionStack.size() >= 2 ? substitutionStack.size() - 2 : 0;
            try {
                instance->Continue();
            } catch (...) {
                substitutionStack.resize(stackSize);
                throw;
            }
            instance.reset();
            substitutionStack.resize(stackSize);
        }
    }
    success = success && result;
    return result;
}

void CSkinParser::ReleaseLocalVariables()
{
    // Works from the back, where the innermost scopes are, and stops at the first variable whose
    // scope is still open.
    while (!localVariables.empty() && localVariables.back().depth > elementDepth) {
        if (const char* held = defines.GetValue(localVariables.back().name.c_str())) {
            // Measures the value held now, not the one first assigned, as it may have been
            // overwritten since. The subtraction stops at 0 because the counter is unsigned.
            const size_t length = std::strlen(held);
            definedBytes = definedBytes > length ? definedBytes - length : 0;
        }
        defines.Remove(localVariables.back().name.c_str());
        localVariables.pop_back();
    }
}

// ---- defines and includes

void CSkinParser::OnValueTooLong(const char* name)
{
    // Comes before the early return, so a suppressed message still fails the parse.
    success = false;
    // Once per parse: a value that doubles in a REPEAT would report at every later turn.
    if (tooLongReported)
        return;
    tooLongReported = true;
    Log(kError, "line " + std::to_string(GetCurrentLine()) + ": " + (name != nullptr ? name : "") +
                    ": a value would be longer than " + std::to_string(MaxExpandedLength) +
                    " bytes after substitution (" + RelativeFile() + ")");
}

void CSkinParser::SetDefine(const char* name, const char* value)
{
    if (name == nullptr || name[0] == '\0')
        return;
    const char* earlier = defines.GetValue(name);
    const size_t before = earlier != nullptr ? std::strlen(earlier) : 0;
    const size_t after = value != nullptr ? std::strlen(value) : 0;
    // Only growth is checked, so a value may be shortened even when the table is full, and after -
    // before cannot wrap. Replacing 10 bytes by 4 with 100 counted leaves 94. When growth is
    // refused, the earlier value stays.
    if (after > before && (after > MaxExpandedLength || definedBytes + (after - before) > MaxDefinedBytes)) {
        success = false;
        Log(kError, "line " + std::to_string(GetCurrentLine()) + ": " + name + ": not defined, the defined values "
                        "would hold more than " + std::to_string(MaxDefinedBytes) + " bytes or one more than " +
                        std::to_string(MaxExpandedLength) + " (" + RelativeFile() + ")");
        return;
    }
    definedBytes = definedBytes + after - before;
    defines.SetValue(name, value != nullptr ? value : "");
}

// Run when a file starts and again when it ends, so both defines follow the file being read.
// "C:\skins\main.xml" gives _FILE_ "C:/skins/main.xml" and _DIR_ "C:/skins/"; without a separator
// _DIR_ is empty.
void CSkinParser::SetFileDefines()
{
    const std::string file = ToOSPath(currentFilePath.c_str());
    const size_t slash = file.rfind('/');
    SetDefine("_FILE_", file.c_str());
    SetDefine("_DIR_", slash == std::string::npos ? "" : file.substr(0, slash + 1).c_str());
}

void CSkinParser::SetBuiltInDefines()
{
    // Skins test these two texts, so they keep the values skins were written against.
    SetDefine("_SYSTEM_TYPE_", "Windows");
    // Looked up once, since two of the defines below share it.
    const std::string programFiles = ShellFolder(CSIDL_PROGRAM_FILES);
    SetDefine("_PROGRAM_FILES_PATH_", programFiles.c_str());
    SetDefine("_PROGRAM_FILES_PATH_X86_", ShellFolder(CSIDL_PROGRAM_FILESX86).c_str());
    SetDefine("_PROGRAM_FILES_PATH_X64_", programFiles.c_str());
    SetDefine("_USER_DOCUMENTS_PATH_", ShellFolder(CSIDL_PERSONAL).c_str());
    SetDefine("_PROCESSOR_ARCHITECTURE_", "x64");
}

bool CSkinParser::OnDefine(Attributes)
{
    defineMode = true;
    // The depth already includes DEFINE. At depth 1, a child raises it to 2, and its close sees 2
    // > 1 and is swallowed; the close of DEFINE sees 1 > 1, which is false, and reaches
    // OnDefineEnd.
    modeDepth = elementDepth;
    return true;
}

bool CSkinParser::OnDefineEnd()
{
    defineMode = false;
    return true;
}

bool CSkinParser::OnUndefine(Attributes)
{
    undefineMode = true;
    // Can share modeDepth with DEFINE because the two modes cannot nest: children of either reach
    // no handler.
    modeDepth = elementDepth;
    return true;
}

bool CSkinParser::OnUndefineEnd()
{
    undefineMode = false;
    return true;
}

bool CSkinParser::OnInclude(Attributes attributes) { return Include(attributes, false); }

bool CSkinParser::OnIncludeOnce(Attributes attributes) { return Include(attributes, true); }

bool CSkinParser::Include(Attributes attributes, bool once)
{
    // A null result becomes an empty path, which ParseIncludedFile reports as a file that does not
    // exist.
    std::unique_ptr<char[]> path(GetFilePath(attributes, "file", rootFolder.c_str()));
    const std::string text = path != nullptr ? path.get() : "";
    if (once) {
        // A repeated INCLUDE_ONCE counts as success. Plain INCLUDE records no key, so a file it
        // has read can still be read once more by INCLUDE_ONCE.
        if (includeOnceKeys.count(text) != 0)
            return true;
        // Stored before the file is read, so a file that names itself in INCLUDE_ONCE is skipped
        // quietly instead of being reported as a cycle.
        includeOnceKeys.insert(text);
    }
    return ParseIncludedFile(text.c_str());
}

bool CSkinParser::FileExistsCached(const char* path)
{
    if (path == nullptr || path[0] == '\0')
        return false;
    // Negative answers are cached as well, and neither ResetParseState nor EndParse empties the
    // cache, so a file created after the first lookup can still count as absent in a later parse.
    const auto found = fileCache.find(path);
    if (found != fileCache.end())
        return found->second;
    // Only regular files count: a device or a pipe named by a skin would block or never end.
    struct stat status;
    const bool exists = stat(ToOSPath(path).c_str(), &status) == 0 && S_ISREG(status.st_mode);
    fileCache.emplace(path, exists);
    return exists;
}

bool CSkinParser::ParseIncludedFile(const char* path)
{
    const Core::CCharString savedFile = currentFilePath;
    const void* savedLocator = locator;
    const std::string normalized = NormalizeFilePath(path).c_str();
    bool result = false;
    // The checks run from cheap to final, and the main file from ParseFile passes through them
    // too. includeChain holds the files open now and serves the cycle and depth checks;
    // includedFiles counts the files read in the whole parse. A main file that includes B twice is
    // no cycle, but counts 3 files.
    if (!FileExistsCached(path)) {
        Log(kError, ToOSPath(path) + ": file does not exist");
    } else if (std::find(includeChain.begin(), includeChain.end(), normalized) != includeChain.end()) {
        Log(kError, ToOSPath(path) + ": file includes itself");
    } else if (static_cast<int32_t>(includeChain.size()) >= MaxIncludeDepth) {
        Log(kError, ToOSPath(path) + ": includes nested more than " + std::to_string(MaxIncludeDepth) + " deep");
    } else if (includedFiles >= MaxIncludedFiles) {
        // Once per parse: a REPEAT around an INCLUDE would report each of its iterations.
        if (!includeLimitReported)
            Log(kError, ToOSPath(path) + ": not included, the parse has read " + std::to_string(MaxIncludedFiles) +
                            " included files");
        includeLimitReported = true;
    } else {
        ++includedFiles;
        // Set before the reader starts, so messages and _FILE_ already refer to the new file.
        currentFilePath = normalized.c_str();
        SetFileDefines();
        includeChain.push_back(normalized);
        result = RunReader(nullptr, ToOSPath(path).c_str());
        // RunReader catches what the reader throws, so this is reached after a failed read as
        // well.
        includeChain.pop_back();
    }
    currentFilePath = savedFile;
    locator = savedLocator;
    // Runs on the refused paths too, and gives the including file its own _FILE_ and _DIR_ back
    // for the elements that follow.
    SetFileDefines();
    if (!result)
        success = false;
    return result;
}

// ---- variables

bool CSkinParser::OnVariable(Attributes attributes)
{
    const char* id = attributes.GetValue("id");
    if (id == nullptr || id[0] == '\0') {
        Log(kError, "mandatory id for VARIABLE attribute empty or missing");
        return false;
    }
    // Only a warning: the assignment below still goes ahead.
    if (defines.GetValue(id) != nullptr && !GetBool(attributes, "override", "true"))
        Log(kWarning, std::string(id) + " variable already in use. New definition will overwrite previous one.");
    const char* formula = attributes.GetValue("formula");
    // A formula takes precedence over value. With neither, the variable is defined as empty text.
    // A formula result of 5.0 is stored as "5", not "5.0".
    if (formula == nullptr) {
        SetDefine(id, attributes.GetValue("value"));
        return true;
    }
    double value = 0.0;
    if (!EvaluateConstant(formula, value)) {
        Log(kError, std::string(id) + ":'" + formula + "' is an invalid formula.");
        return false;
    }
    SetDefine(id, VariableText(value).c_str());
    return true;
}

bool CSkinParser::OnLocalVariable(Attributes attributes)
{
    const char* id = attributes.GetValue("id");
    // Asked before OnVariable runs, because afterwards the name would exist in either case.
    const bool existed = id != nullptr && defines.GetValue(id) != nullptr;
    const bool result = OnVariable(attributes);
    // A name that existed before is overwritten and outlives the scope; only new names are
    // removed. The depth less one is the parent's: under a parent at depth 2 the variable itself
    // is at 3 and stores 2. Its own close lowers the depth to 2, which keeps it; the parent's
    // close lowers it to 1, which removes it.
    if (!existed && id != nullptr && id[0] != '\0')
        localVariables.push_back({elementDepth - 1, id});
    return result;
}

// ---- templates and repeats

bool CSkinParser::OnTemplate(Attributes attributes)
{
    // Set even if OnOpen then fails, so the body of a bad template is recorded and not dispatched
    // as live elements.
    templateRecording = true;
    return templateParser.OnOpen(attributes);
}

bool CSkinParser::OnTemplateEnd()
{
    const bool result = templateParser.OnClose();
    // Cleared whatever OnClose returned; otherwise the rest of the document would go on being
    // recorded.
    templateRecording = false;
    return result;
}

bool CSkinParser::GetIntOrFormula(Attributes attributes, const char* name, int32_t& value)
{
    const char* found = attributes.GetValue(name);
    const std::string text = found != nullptr ? found : "";
    // A missing or empty attribute counts as 0 and is not an error.
    if (text.empty()) {
        value = 0;
        return true;
    }
    char* end = nullptr;
    const long number = Core::StrToLongC(text.c_str(), &end, 10);
    // A plain number has to use up the whole text. "12" is taken here, while "3*4" stops at the
    // star and is tried as a formula.
    if (end != text.c_str() && *end == '\0') {
        // Clamped, not wrapped: "5000000000" becomes 2147483647 where long has 64 bits.
        value = number > INT32_MAX ? INT32_MAX : number < INT32_MIN ? INT32_MIN : static_cast<int32_t>(number);
        return true;
    }
    double result = 0.0;
    if (EvaluateConstant(text.c_str(), result)) {
        value = Core::SaturateToInt32(result);
        return true;
    }
    Log(kError, "Line " + std::to_string(GetCurrentLine()) + ":'" + text + "' is an invalid formula.");
    return false;
}

bool CSkinParser::OnRepeat(Attributes attributes)
{
    bool result = true;
    // A bad count fails the parse, yet recording still starts below. The body is thereby swallowed
    // and replayed zero times instead of being dispatched as ordinary elements.
    if (!GetIntOrFormula(attributes, "count", repeat.count)) {
        repeat.count = 0;
        result = false;
    }
    if (!GetIntOrFormula(attributes, "start", repeat.start)) {
        repeat.start = 0;
        result = false;
    }
    if (repeat.count > MaxRepeatCount) {
        Log(kError, "REPEAT: count " + std::to_string(repeat.count) + " is above the limit of " +
                        std::to_string(MaxRepeatCount));
        // The body still runs, for the permitted number of turns, although the parse is marked as
        // failed.
        repeat.count = MaxRepeatCount;
        result = false;
    }
    const char* list = attributes.GetValue("index_list");
    repeat.indexList = list != nullptr ? list : "";
    if (list != nullptr && attributes.GetValue("count") != nullptr)
        Log(kWarning, "REPEAT: index_list attribute overrides count attribute");
    repeat.recording = true;
    Containers::CNamedAttributes id;
    // OnRepeatEnd detaches the body under this same id, so the two texts must match.
    id.SetValue("id", "RepeatTemplate");
    repeatParser.OnOpen(id);
    const char* indexName = attributes.GetValue("index_name");
    repeat.indexName = indexName != nullptr ? indexName : "index";
    return result;
}

bool CSkinParser::OnRepeatEnd()
{
    repeatParser.OnClose();
    repeat.recording = false;
    std::unique_ptr<IParsedTemplate> body(repeatParser.GetTemplates().Detach("RepeatTemplate"));
    // Copied, and the shared recorder and state cleared, before the body is replayed: a nested
    // REPEAT in it uses the same two members and would otherwise overwrite this one's settings.
    const RepeatState settings = repeat;
    repeatParser.Reset();
    repeat = RepeatState();
    if (body == nullptr)
        return true;

    std::vector<std::string> values;
    const std::string list = settings.indexList.c_str();
    // An empty index_list is treated like an absent one, so count applies.
    if (list.empty()) {
        // The index stays inside 32 bits: start + k saturates.
        for (int64_t k = 0; k < settings.count; ++k) {
            // Computed in 64 bits, so the sum cannot overflow. A start of 2147483646 with count 3
            // yields 2147483646, 2147483647 and 2147483647.
            const int64_t index = std::min<int64_t>(static_cast<int64_t>(settings.start) + k, INT32_MAX);
            values.push_back(std::to_string(index));
        }
    } else {
        size_t from = 0;
        for (;;) {
            const size_t semicolon = list.find(';', from);
            // Empty items are kept: "a;b;" gives "a", "b" and an empty text, so three turns.
            values.push_back(list.substr(from, semicolon == std::string::npos ? std::string::npos : semicolon - from));
            if (semicolon == std::string::npos)
                break;
            from = semicolon + 1;
        }
    }
    for (const std::string& value : values) {
        if (replayLimit.IsExhausted()) {
            ReportLimit();
            success = false;
            break;
        }
        // Each turn is a scope of its own. Local variables made in the body are removed when the
        // turn ends, so the next one starts without them.
        ++elementDepth;
        Containers::CNamedAttributes parameter;
        parameter.SetValue(settings.indexName.c_str(), value.c_str());
        std::unique_ptr<IParsedTemplateInstance> instance(body->CreateInstance(parameter, *this, &replayLimit));
        const size_t stackSize = substitutionStack.size();
        // Pushed without a null marker, unlike a template, so the body also sees the parameters of
        // enclosing repeats and of the template around them.
        substitutionStack.push_back(instance.get());
        try {
            instance->Continue();
        } catch (...) {
            substitutionStack.resize(stackSize);
            throw;
        }
        substitutionStack.resize(stackSize);
        instance.reset();
        --elementDepth;
        ReleaseLocalVariables();
    }
    return true;
}

// ---- recording and text

void CSkinParser::BeginRecording(void* cookie)
{
    // A recording already under way goes on, and the new cookie is ignored. Nested callers share
    // the first recording.
    if (recordingParser != nullptr)
        return;
    recordingParser = std::make_unique<CTemplateParser>(nullptr, nullptr, nullptr);
    Containers::CNamedAttributes id;
    id.SetValue("id", "RecordedContent");
    recordingParser->OnOpen(id);
    recordingCookie = cookie;
    recordingDepth = 0;
}

// The result is detached before the recorder is destroyed, so it survives, and the caller owns it.
// The cookie is the one given to BeginRecording; with no recording active, both come back null.
IParsedTemplate* CSkinParser::EndRecording(void** cookie)
{
    if (cookie != nullptr)
        *cookie = nullptr;
    if (recordingParser == nullptr)
        return nullptr;
    recordingParser->OnClose();
    IParsedTemplate* recorded = recordingParser->GetTemplates().Detach("RecordedContent");
    recordingParser.reset();
    if (cookie != nullptr)
        *cookie = recordingCookie;
    recordingCookie = nullptr;
    recordingDepth = 0;
    return recorded;
}

// Replaces instance parameters first, then variables. The text in result comes from new[], and the
// caller frees it with delete[].
void CSkinParser::PreprocessText(const char* text, char** result)
{
    char* current = NewText(text != nullptr ? text : "");
    // Finds the nearest template boundary. If the stack holds null, T, R1, R2 from the bottom,
    // first becomes 1 and T, R1 and R2 are applied in that order, the innermost repeat last.
    size_t first = substitutionStack.size();
    while (first > 0 && substitutionStack[first - 1] != nullptr)
        --first;
    bool tooLong = false;
    for (size_t i = first; i < substitutionStack.size(); ++i) {
        char* expanded = nullptr;
        // The call has to stand left of the ||. On the right it would be skipped once tooLong was
        // set, and expanded would stay null.
        tooLong = !substitutionStack[i]->ExpandText(current, &expanded) || tooLong;
        delete[] current;
        current = expanded;
    }
    Core::CCharString value(current);
    delete[] current;
    // Comes last, so a '$' reference that arrived through an instance parameter is expanded as
    // well.
    ExpandDefines(defines, value, '$', &tooLong);
    if (tooLong)
        OnValueTooLong(currentElementName.c_str());
    *result = NewText(value.c_str());
}

// ---- file attributes

char* CSkinParser::ResolveFilePath(Attributes attributes, const char* name, const char* suffix, const char* insert)
{
    // The attribute with the suffix wins. Otherwise the plain attribute's path gets insert before
    // its last dot: "btn.png" with "_over" becomes "btn_over.png". A path without a dot stays as
    // it is. Whether the file exists is not checked here. The caller owns the result.
    const std::string full = std::string(name != nullptr ? name : "") + (suffix != nullptr ? suffix : "");
    if (char* path = GetFilePath(attributes, full.c_str(), rootFolder.c_str()))
        return path;
    if (insert == nullptr)
        return nullptr;
    std::unique_ptr<char[]> path(GetFilePath(attributes, name, rootFolder.c_str()));
    if (path == nullptr)
        return nullptr;
    std::string text = path.get();
    const size_t dot = text.rfind('.');
    if (dot != std::string::npos)
        text.insert(dot, insert);
    return NewText(text);
}

// Moves trailing parts from the attribute name into the file name until a file exists. For
// "image", "_over", "_big" it tries attribute image_over_big as it is, then image_over with "_big"
// before the dot, then image with "_over_big". Null means that no candidate exists.
char* CSkinParser::FindInParts(Attributes attributes, const std::vector<const char*>& parts)
{
    const size_t c = parts.size();
    for (size_t k = c; k >= 1; --k) {
        std::string name;
        for (size_t i = 0; i < k; ++i)
            name += parts[i] != nullptr ? parts[i] : "";
        std::unique_ptr<char[]> path(GetFilePath(attributes, name.c_str(), rootFolder.c_str()));
        if (path == nullptr)
            continue;
        std::string insert;
        for (size_t i = k; i < c; ++i)
            insert += parts[i] != nullptr ? parts[i] : "";
        std::string text = path.get();
        const size_t dot = text.rfind('.');
        if (dot != std::string::npos)
            text.insert(dot, insert);
        if (FileExistsCached(text.c_str()))
            return NewText(text);
    }
    return nullptr;
}

// An attribute named by all the parts together is returned without checking the file. Failing
// that, parts are dropped from the end, and each shorter list goes through FindInParts, which does
// check.
char* CSkinParser::FindFileAttribute(Attributes attributes, const std::vector<const char*>& parts)
{
    std::string all;
    for (const char* part : parts)
        all += part != nullptr ? part : "";
    if (char* path = GetFilePath(attributes, all.c_str(), rootFolder.c_str()))
        return path;
    for (size_t c = parts.size(); c >= 1; --c) {
        if (char* path = FindInParts(attributes, std::vector<const char*>(parts.begin(), parts.begin() + c)))
            return path;
    }
    return nullptr;
}

// Like FindFileAttribute, but suffixes are dropped from the front before parts are dropped from
// the end. With part P and suffixes s1 and s2, the lists tried are P, s1, s2 and then P, s2. An
// empty suffix list leaves just the direct lookup at the top.
char* CSkinParser::FindFileAttributeWithSuffixes(Attributes attributes, const std::vector<const char*>& parts,
                                                 const std::vector<const char*>& suffixes)
{
    std::string all;
    for (const char* part : parts)
        all += part != nullptr ? part : "";
    for (const char* suffix : suffixes)
        all += suffix != nullptr ? suffix : "";
    if (char* path = GetFilePath(attributes, all.c_str(), rootFolder.c_str()))
        return path;
    for (size_t i = parts.size(); i >= 1; --i) {
        for (size_t j = 0; j < suffixes.size(); ++j) {
            std::vector<const char*> list(parts.begin(), parts.begin() + i);
            list.insert(list.end(), suffixes.begin() + j, suffixes.end());
            if (char* path = FindInParts(attributes, list))
                return path;
        }
    }
    return nullptr;
}

// ---- public state

bool CSkinParser::CPublicState::Serialize(Serialization::IWriteDataStream& stream) const
{
    // The write stands left of the && throughout, so a failed section does not keep the following
    // ones from being written.
    bool ok = true;
    if ((mask & kFilePaths) != 0) {
        ok = stream.WriteString("rootFilePath", parser.rootFolder.c_str()) && ok;
        ok = stream.WriteString("currentFile", parser.currentFilePath.c_str()) && ok;
    }
    if ((mask & kDefines) != 0)
        ok = stream.WriteObject("defines", &parser.defineParser) && ok;
    if ((mask & kTemplates) != 0)
        ok = stream.WriteObject("templates", &parser.templateParser.GetTemplates()) && ok;
    if ((mask & kVariables) != 0) {
        Serialization::CNamedAttributesSerializer variables(parser.defines);
        ok = stream.WriteObject("variables", &variables) && ok;
    }
    return ok;
}

bool CSkinParser::CPublicState::DeSerialize(Serialization::IReadDataStream& stream)
{
    // Reads the sections in the order Serialize writes them, under the same mask. A path that
    // cannot be read leaves the parser's current value in place.
    bool ok = true;
    if ((mask & kFilePaths) != 0) {
        char* text = nullptr;
        if (stream.ReadString("rootFilePath", &text) && text != nullptr)
            parser.rootFolder = text;
        else
            ok = false;
        Serialization::ReleaseString(text);
        // Cleared so that a failed second read does not release the first string again.
        text = nullptr;
        if (stream.ReadString("currentFile", &text) && text != nullptr)
            parser.currentFilePath = text;
        else
            ok = false;
        Serialization::ReleaseString(text);
    }
    if ((mask & kDefines) != 0)
        ok = stream.ReadObject("defines", &parser.defineParser) && ok;
    if ((mask & kTemplates) != 0)
        ok = stream.ReadObject("templates", &parser.templateParser.GetTemplates()) && ok;
    if ((mask & kVariables) != 0) {
        Serialization::CNamedAttributesDeSerializer variables(parser.defines);
        ok = stream.ReadObject("variables", &variables) && ok;
    }
    // An incremental stream may lack sections, so a missing one is not a failure there.
    return ok || stream.IsIncremental();
}

// ---- drivers

bool CSkinParser::ParseBuffer(const char* text)
{
    // A nested parse, for instance from a handler, would reset the state the outer one is using,
    // so it is refused before anything is touched.
    if (parsing) {
        Log(kError, "Internal error");
        return false;
    }
    EngineState engine;
    bool result = InitEngine(engine);
    if (result && text != nullptr)
        result = RunReader(text, nullptr);
    else
        result = false;
    // Needed even when InitEngine failed, because that has already set the parsing flag and
    // switched the thread's locale.
    EndParse(engine);
    return result;
}

bool CSkinParser::ParseFile(const char* path)
{
    if (parsing) {
        Log(kError, "Internal error");
        return false;
    }
    EngineState engine;
    bool result = InitEngine(engine);
    if (result && path != nullptr) {
        std::string absolute = NormalizeFilePath(path).c_str();
        // Absolute means a leading backslash or a drive such as "C:\a"; other paths are joined to
        // rootFolder. With root "C:\skins", "main.xml" becomes "C:\skins\main.xml".
        if (!(absolute.size() >= 1 && absolute[0] == '\\') && !(absolute.size() >= 3 && absolute[1] == ':')) {
            std::string base = rootFolder.c_str();
            if (!base.empty() && base.back() != '\\')
                base += '\\';
            absolute = NormalizeFilePath((base + absolute).c_str()).c_str();
        }
        const size_t separator = absolute.rfind('\\');
        // Becomes the main file's folder, trailing backslash included, and serves as the base for
        // file attributes in the parse, those of included files too. RelativeFile needs the
        // backslash so that the remaining text starts at a name.
        rootFolder = separator == std::string::npos ? "" : absolute.substr(0, separator + 1).c_str();
        result = ParseIncludedFile(absolute.c_str());
    } else {
        result = false;
    }
    EndParse(engine);
    return result;
}

CSkinParser::CEngineHold::CEngineHold()
{
    try {
        // Xerces counts its Initialize and Terminate calls, so a live hold keeps the library
        // loaded between parses. The flag makes sure that Terminate answers only an Initialize
        // that worked.
        X::XMLPlatformUtils::Initialize("en_US");
        started = true;
    } catch (const X::XMLException&) {
        started = false;
    }
}

CSkinParser::CEngineHold::~CEngineHold()
{
    if (started)
        X::XMLPlatformUtils::Terminate();
}

CSkinParser::CReplayDefines::CReplayDefines(CSkinParser& parser, const Containers::IConstNamedAttributes& parameters)
    : parser(parser)
{
    // The two iterators advance together, so a name is matched with the value at the same
    // position.
    std::unique_ptr<Containers::IConstValueIterator<const char*>> names(parameters.GetNames());
    std::unique_ptr<Containers::IConstValueIterator<const char*>> values(parameters.GetValues());
    names->First();
    values->First();
    for (; !names->IsDone() && !values->IsDone(); names->Next(), values->Next()) {
        const char* name = names->GetValue();
        if (name == nullptr || *name == '\0')
            continue;
        const char* earlier = parser.defines.GetValue(name);
        // The earlier value is copied before it is overwritten, along with whether there was one,
        // since an empty variable and an absent one must be restored differently.
        saved.push_back(Saved{name, earlier != nullptr, earlier != nullptr ? earlier : ""});
        parser.defines.SetValue(name, values->GetValue());
    }
}

CSkinParser::CReplayDefines::~CReplayDefines()
{
    // Undone in reverse. If a name occurs twice, the second record holds the first replay value,
    // so the original has to be written back last.
    for (auto it = saved.rbegin(); it != saved.rend(); ++it) {
        if (it->held)
            parser.defines.SetValue(it->name.c_str(), it->value.c_str());
        else
            parser.defines.Remove(it->name.c_str());
    }
}

bool CSkinParser::ReplayContent(IParsedTemplate& content, const Containers::IConstNamedAttributes& parameters,
                                int64_t* replayed)
{
    // Set first, so a refused replay reports 0 elements.
    if (replayed != nullptr)
        *replayed = 0;
    if (parsing) {
        Log(kError, "Internal error");
        return false;
    }
    EngineState engine;
    bool result = InitEngine(engine);
    if (result) {
        // Made after InitEngine, which resets the parse state, and scoped to this block, so the
        // variables are put back before EndParse clears the table.
        const CReplayDefines items(*this, parameters);
        std::unique_ptr<IParsedTemplateInstance> instance(content.CreateInstance(parameters, *this, &replayLimit));
        if (instance != nullptr)
            instance->Continue();
        instance.reset();
        result = success;
        // Read before EndParse, which resets the counter.
        if (replayed != nullptr)
            *replayed = replayLimit.GetElements();
    }
    EndParse(engine);
    return result;
}

// Runs at both ends of a parse. Definitions, templates, variables and rootFolder are left out on
// purpose of InitEngine's use: what was loaded through the public state before a parse is still
// there when it begins.
void CSkinParser::ResetParseState()
{
    // Instances refer to recorded nodes: they go before the templates.
    pendingInstances.clear();
    substitutionStack.clear();
    localVariables.clear();
    recordingParser.reset();
    recordingCookie = nullptr;
    recordingDepth = 0;
    repeatParser.Reset();
    repeat = RepeatState();
    includeOnceKeys.clear();
    includeChain.clear();
    rootSeen = false;
    defineMode = false;
    undefineMode = false;
    templateRecording = false;
    elementDepth = 0;
    modeDepth = 0;
    aliasChain = 0;
    replayLimit.Reset();
    limitReported = false;
    recursionReported.clear();
    includedFiles = 0;
    includeLimitReported = false;
    tooLongReported = false;
    definedBytes = 0;
}

bool CSkinParser::InitEngine(EngineState& state)
{
    bool result = true;
    parsing = true;
    try {
        X::XMLPlatformUtils::Initialize("en_US");
        state.started = true;
    } catch (const X::XMLException&) {
        Log(kError, "Unknown internal error");
        result = false;
    }
    // What a cut-short earlier parse (or a public state) left of recording, instances and scopes goes.
    ResetParseState();
    // Set before the built-in defines, because SetDefine may clear it again.
    success = true;
    SetBuiltInDefines();
    // Numbers are written and read with a decimal point during the parse; under a comma locale
    // VariableText would write "2,5". The previous locale is kept for EndParse.
    state.savedLocale = uselocale(Core::GetCLocale()); // this thread only
    return result;
}

// Undoes InitEngine and also forgets definitions, templates, variables and the root folder, so a
// root folder set for one parse does not carry over to the next. Instances go with
// ResetParseState, before the templates they refer to.
void CSkinParser::EndParse(const EngineState& state)
{
    ResetParseState();
    defineParser.Clear();
    templateParser.Reset();
    defines.Clear();
    rootFolder = "";
    locator = nullptr;
    if (state.started)
        X::XMLPlatformUtils::Terminate();
    if (state.savedLocale != nullptr)
        uselocale(state.savedLocale);
    parsing = false;
}

// Reads text when it is given, otherwise the file systemId. Includes call it again while an outer
// reader is in mid-document, and the one SAX handler serves both, hence the saving and zeroing of
// its counters.
bool CSkinParser::RunReader(const char* text, const char* systemId)
{
    bool result = false;
    const void* savedLocator = locator;
    const int32_t savedDepth = sax->depth;
    const XMLSize_t savedEntities = sax->entityTotal;
    sax->depth = 0;
    sax->entityTotal = 0;
    try {
        X::SecurityManager security; // outlives the reader that points at it
        security.setEntityExpansionLimit(kEntityExpansionLimit);
        std::unique_ptr<X::SAX2XMLReader> reader(X::XMLReaderFactory::createXMLReader());
        reader->setFeature(X::XMLUni::fgXercesLoadExternalDTD, false);
        reader->setFeature(X::XMLUni::fgXercesDisableDefaultEntityResolution, true);
        reader->setProperty(X::XMLUni::fgXercesSecurityManager, &security);
        reader->setContentHandler(sax.get());
        reader->setErrorHandler(sax.get());
        reader->setLexicalHandler(sax.get());
        reader->setEntityResolver(sax.get());
        // Required for internalEntityDecl to be called; without it the entity size limits would
        // not apply. The lexical handler above does the same for startDTD.
        reader->setDeclarationHandler(sax.get());
        if (text != nullptr) {
            X::MemBufInputSource source(reinterpret_cast<const XMLByte*>(text), std::strlen(text), "", false);
            reader->parse(source);
        } else {
            reader->parse(systemId);
        }
        // The flag covers the whole parse, so an included file also returns false when something
        // failed before it was opened.
        result = success;
    } catch (const CSaxHandler::CTooDeep&) {
        // Reported where it was found.
    } catch (const X::OutOfMemoryException&) {
        Log(kError, "Out of memory");
    } catch (...) {
        // Exceptions that registered handlers let out end here too, after the template and repeat
        // code has tidied its stack and rethrown them.
        Log(kError, "Internal error");
    }
    if (!result)
        success = false;
    // The inner reader and its locator are gone by now, so the outer one must be back in place
    // before another line number is asked for.
    locator = savedLocator;
    sax->depth = savedDepth;
    sax->entityTotal = savedEntities;
    return result;
}

void CSkinParser::Log(uint32_t level, const std::string& text)
{
    // The log is optional: without one, messages are dropped and results stay the same.
    if (log != nullptr)
        log->AddMessage(level, text.c_str(), 0);
}

std::string CSkinParser::RelativeFile() const
{
    const char* file = currentFilePath.c_str();
    const char* root = rootFolder.c_str();
    const size_t n = std::strlen(root);
    if (n > 0 && strncasecmp(file, root, n) == 0)
        return ToOSPath(file + n);
    return ToOSPath(file);
}

} // namespace Pellit::AppEngine
