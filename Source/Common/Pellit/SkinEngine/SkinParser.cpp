#include "Common/Pellit/SkinEngine/SkinParser.h"

#include "Common/Pellit/Core/CLocale.h"
#include "Common/Pellit/SkinEngine/Defines.h"
#include "Common/Pellit/SkinEngine/XMLNamedAttributes.h"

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

#include <cstring>
#include <filesystem>
#include <strings.h>

namespace Pellit::AppEngine {

namespace X = XERCES_CPP_NAMESPACE;

namespace {

constexpr uint32_t kError = 0;
constexpr uint32_t kWarning = 1;
constexpr uint32_t kInfo = 2;
// Entity expansions allowed per document: enough for any skin, far too few for an expansion bomb.
constexpr XMLSize_t kEntityExpansionLimit = 10000;

} // namespace

// The SAX reader's content, error, lexical and entity handler for one parser.
class CSkinParser::CSaxHandler : public X::DefaultHandler
{
public:
    explicit CSaxHandler(CSkinParser& parser) : parser(parser) {}

    void setDocumentLocator(const X::Locator* const locator) override { parser.locator = locator; }

    void startElement(const XMLCh* const, const XMLCh* const, const XMLCh* const qname,
                      const X::Attributes& attributes) override
    {
        const std::string name = TranscodeXML(qname);
        parser.currentElementName = name.c_str();
        CXMLNamedAttributes set;
        for (XMLSize_t i = 0; i < attributes.getLength(); ++i)
            set.AddXMLAttribute(attributes.getQName(i), attributes.getValue(i));
        parser.OnElementOpen(name.c_str(), set);
    }

    void endElement(const XMLCh* const, const XMLCh* const, const XMLCh* const qname) override
    {
        parser.OnElementClose(TranscodeXML(qname).c_str());
    }

    void warning(const X::SAXParseException& e) override { Report(kWarning, "", e); }
    void error(const X::SAXParseException& e) override { Report(kError, "line ", e); }
    void fatalError(const X::SAXParseException& e) override { Report(kError, "Fatal error line ", e); }

    // An external DTD is never read; saying so beats silently ignoring declarations the author relies on.
    void startDTD(const XMLCh* const, const XMLCh* const, const XMLCh* const systemId) override
    {
        if (systemId != nullptr && systemId[0] != 0)
            Refuse("external DTD '" + TranscodeXML(systemId) + "' refused");
    }

    // Resolves nothing: every external entity reads as empty, with an error.
    X::InputSource* resolveEntity(const XMLCh* const, const XMLCh* const systemId) override
    {
        Refuse("external entity '" + TranscodeXML(systemId) + "' refused");
        static const XMLByte empty[1] = {0};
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

    void Refuse(const std::string& what)
    {
        parser.success = false;
        parser.Log(kError, "line " + std::to_string(parser.GetCurrentLine()) + ": " + what + " (" +
                               parser.RelativeFile() + ")");
    }

    CSkinParser& parser;
};

CSkinParser::CSkinParser(Core::IMessageLog* log) : log(log), sax(std::make_unique<CSaxHandler>(*this)) {}

CSkinParser::~CSkinParser() = default;

bool CSkinParser::RegisterOpenHandler(const char* name, OpenHandler* command)
{
    std::unique_ptr<OpenHandler> owned(command);
    if (name == nullptr || command == nullptr)
        return false;
    openHandlers[name] = std::move(owned);
    return true;
}

bool CSkinParser::RegisterCloseHandler(const char* name, CloseHandler* command)
{
    std::unique_ptr<CloseHandler> owned(command);
    if (name == nullptr || command == nullptr)
        return false;
    closeHandlers[name] = std::move(owned);
    return true;
}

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

void CSkinParser::ClearHandlers()
{
    openHandlers.clear();
    closeHandlers.clear();
}

void CSkinParser::Reset() { ClearHandlers(); }

int32_t CSkinParser::GetCurrentLine() const
{
    return locator != nullptr ? static_cast<int32_t>(static_cast<const X::Locator*>(locator)->getLineNumber()) : 0;
}

bool CSkinParser::OnElementOpen(const char* name, Containers::INamedAttributes& attributes)
{
    bool result = true;
    if (!rootElementName.IsEmpty()) {
        if (!rootSeen) {
            rootSeen = true;
            if (std::strcmp(name, rootElementName.c_str()) != 0) {
                Log(kError, std::string("Invalid file: root element must be '") + rootElementName.c_str() + "'");
                success = false;
                return false;
            }
        } else if (std::strcmp(name, rootElementName.c_str()) == 0) {
            Log(kError, std::string("Invalid file: '") + rootElementName.c_str() + "' is reserved for root element");
            success = false;
            return false;
        }
    }
    ExpandAttributes(defines, attributes, '$');
    ++elementDepth;
    const auto handler = openHandlers.find(name);
    if (handler != openHandlers.end())
        result = handler->second->Execute(attributes);
    else
        Log(kInfo, std::string("Skipping '") + name + "': unknown tag");
    success = success && result;
    return result;
}

bool CSkinParser::OnElementClose(const char* name)
{
    bool result = true;
    const auto handler = closeHandlers.find(name);
    if (handler != closeHandlers.end())
        result = handler->second->Execute();
    --elementDepth;
    success = success && result;
    return result;
}

void CSkinParser::SetDefine(const char* name, const char* value)
{
    if (name != nullptr && name[0] != '\0')
        defines.SetValue(name, value != nullptr ? value : "");
}

void CSkinParser::SetFileDefines()
{
    std::string file = currentFilePath.c_str();
    for (char& c : file) {
        if (c == '\\')
            c = '/';
    }
    const size_t slash = file.rfind('/');
    SetDefine("_FILE_", file.c_str());
    SetDefine("_DIR_", slash == std::string::npos ? "" : file.substr(0, slash + 1).c_str());
}

bool CSkinParser::ParseBuffer(const char* text)
{
    EngineState engine;
    bool result = InitEngine(engine);
    if (result && text != nullptr)
        result = RunReader(text, nullptr);
    else
        result = false;
    EndParse(engine);
    return result;
}

bool CSkinParser::ParseFile(const char* path)
{
    EngineState engine;
    bool result = InitEngine(engine);
    if (result && path != nullptr) {
        std::filesystem::path p(path);
        if (p.is_relative())
            p = std::filesystem::path(rootFolder.c_str()) / p;
        p = p.lexically_normal();
        rootFolder = (p.parent_path().string() + "/").c_str();
        const Core::CCharString savedFile = currentFilePath;
        currentFilePath = p.string().c_str();
        SetFileDefines();
        std::error_code ec;
        if (!std::filesystem::is_regular_file(p, ec)) {
            Log(kError, p.string() + ": file does not exist");
            result = false;
        } else {
            result = RunReader(nullptr, p.string().c_str());
        }
        currentFilePath = savedFile;
        SetFileDefines();
    } else {
        result = false;
    }
    EndParse(engine);
    return result;
}

bool CSkinParser::InitEngine(EngineState& state)
{
    success = true;
    rootSeen = false;
    elementDepth = 0;
    state.savedLocale = uselocale(Core::GetCLocale()); // this thread only
    SetDefine("_SYSTEM_TYPE_", "Windows");
    SetDefine("_PROCESSOR_ARCHITECTURE_", "x64");
    try {
        X::XMLPlatformUtils::Initialize("en_US");
        state.started = true;
    } catch (const X::XMLException&) {
        Log(kError, "Unknown internal error");
        return false;
    }
    return true;
}

void CSkinParser::EndParse(const EngineState& state)
{
    defines.Clear();
    rootSeen = false;
    rootFolder = "";
    elementDepth = 0;
    locator = nullptr;
    if (state.started)
        X::XMLPlatformUtils::Terminate();
    if (state.savedLocale != nullptr)
        uselocale(state.savedLocale);
}

bool CSkinParser::RunReader(const char* text, const char* systemId)
{
    bool result = false;
    const void* savedLocator = locator;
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
        if (text != nullptr) {
            X::MemBufInputSource source(reinterpret_cast<const XMLByte*>(text), std::strlen(text), "", false);
            reader->parse(source);
        } else {
            reader->parse(systemId);
        }
        result = success;
    } catch (const X::OutOfMemoryException&) {
        Log(kError, "Out of memory");
    } catch (...) {
        Log(kError, "Internal error");
    }
    if (!result)
        success = false;
    locator = savedLocator;
    return result;
}

void CSkinParser::Log(uint32_t level, const std::string& text)
{
    if (log != nullptr)
        log->AddMessage(level, text.c_str(), 0);
}

std::string CSkinParser::RelativeFile() const
{
    const char* file = currentFilePath.c_str();
    const char* root = rootFolder.c_str();
    const size_t n = std::strlen(root);
    if (n > 0 && strncasecmp(file, root, n) == 0)
        return file + n;
    return file;
}

} // namespace Pellit::AppEngine
