#pragma once

#include "Common/Pellit/AppEngine/Model/SkinModel.h"
#include "Common/Pellit/AppEngine/Model/SkinModelExposure.h"
#include "Common/Pellit/Containers/NamedAttributes.h"
#include "Common/Pellit/Core/Command.h"
#include "Common/Pellit/SkinEngine/CustomActionFactoryEntry.h"
#include "Common/Pellit/SkinEngine/TemplateParser.h"

#include <functional>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>

namespace Pellit::Core {
template <class T>
class TIConstValue;
} // namespace Pellit::Core

namespace Pellit::Math {
class IFunction;
template <class I>
class TNFunctionsAggregate;
template <class I>
class TIParametrizedFunction;
} // namespace Pellit::Math

namespace Pellit::DataModel::Objects {
class CParamValueToText;
class IParamInfo;
} // namespace Pellit::DataModel::Objects

namespace Pellit::System {
class IThreadInvoker;
class ITimerProvider;
} // namespace Pellit::System

namespace Pellit::AppEngine {

class CForEachSkinCollection;
class CSkinCollection;
class CSkinParser;
class ISkinCollectionItemFactory;
struct CCollectionItemContext;

// A collection as the close of MODEL pre-compiles it. Called on the model thread.
class IModelCollectionPreCompile
{
public:
    virtual bool PreCompile() = 0;
    // The throw-away item of the pre-compilation: cut loose, then destroyed.
    virtual void DisconnectPreCompileItem() = 0;
    virtual void DestroyPreCompileItem() = 0;
    virtual ~IModelCollectionPreCompile() = default;
};

// Builds one skin model from the MODEL vocabulary in two passes over a document: the pre-parse records
// the ids the document refers to in the required set, the parse creates the objects, queues deferred
// commands and links, compiles and enables the model when MODEL closes. One parse at a time, on the
// thread that loads the skin; no lock.
class CSkinModelFactory
{
public:
    // All borrowed: the log and parser must outlive the factory, the models too. A parent model (a
    // collection's) makes the item resolve and record ids in the parent's tables.
    CSkinModelFactory(Core::IMessageLog* log, CSkinParser* parser, ISkinModel* model,
                      ISkinModel* parentModel = nullptr);
    CSkinModelFactory(const CSkinModelFactory&) = delete;
    CSkinModelFactory& operator=(const CSkinModelFactory&) = delete;
    virtual ~CSkinModelFactory();

    // Sets the effective model's script engine factory (borrowed); returns the previous one.
    virtual IAppScriptEngineFactory* SetScriptEngineFactory(IAppScriptEngineFactory* factory);
    // The effective model's engine if it has made one, else null.
    IAppScriptEngine* GetScriptEngine();
    // The effective model's script loader (made on first use, with the skin's folder for its file
    // access), or null. Called on the model thread by the elements that compile scripts.
    IAppScriptEngine* TakeScriptEngine();

    void SetParentModel(ISkinModel* parent);
    void SetSkinCapture(Core::ICapture* capture) noexcept { skinCapture = capture; }
    Core::ICapture* GetSkinCapture() const noexcept { return skinCapture; }

    // owned: the factory is destroyed with its entry. A name registered already keeps its first
    // factory (the new one is destroyed when owned) and gives false.
    bool RegisterCustomActionFactory(const char* type, ICustomActionFactory* factory, bool owned);
    bool UnregisterCustomActionFactory(const char* type);
    // The factory registered under the type (here or inherited), or null.
    const ICustomActionFactory* FindCustomActionFactory(const char* type) const;
    // The types this factory offers to nested builds; a nested build's factory inherits them (collection
    // items do so through their item context), its own registrations first.
    std::shared_ptr<const CCustomActionTypes> GetCustomActionTypes() const { return actionTypes; }
    void InheritCustomActionTypes(std::shared_ptr<const CCustomActionTypes> types);

    // Owners add defines here; they reach the parser when a pass begins.
    Containers::INamedAttributes& GetDefines() noexcept { return defines; }
    void ApplyDefines();
    static const char* GetLanguageVersion() noexcept { return "2.0"; }

    void Reset();
    void RegisterHandlers();
    void RegisterPreParseHandlers();

    bool PreParseModelFile(const char* path);
    bool PreParseModelBuffer(const char* text);
    // preParse: pre-parse first unless done already; every other parse makes every id required ("*").
    bool ParseModelFile(const char* path, bool preParse);
    bool ParseModelBuffer(const char* text, bool preParse);

    // The MODEL element; the skin UI runs the same for SKIN and collection items around their content.
    bool OnModelPreOpen(const Containers::IConstNamedAttributes& attributes);
    bool OpenModel(const Containers::IConstNamedAttributes& attributes, bool item);
    bool CloseModel();

    // The attributes many elements share. A published parameter is registered only when its dotted id is
    // required; false when its registration was refused.
    bool BindEnabledAttribute(Core::IEnable* object, const Containers::IConstNamedAttributes& attributes,
                              const char* prefix = nullptr);
    bool BindReverseAttribute(DataModel::IReverse* object, const Containers::IConstNamedAttributes& attributes,
                              const char* prefix = nullptr);
    bool BindRefreshTimeAttribute(Core::IRefreshTime* object, const Containers::IConstNamedAttributes& attributes,
                                  const char* name = nullptr);
    // An unusable value_format only warns and keeps the previous format.
    bool ParseValueFormat(DataModel::Objects::CParamValueToText* valueToText,
                          const Containers::IConstNamedAttributes& attributes);
    bool BindNameAndComment(DataModel::IObjectInfo* description, const Containers::IConstNamedAttributes& attributes,
                            const char* prefix = nullptr);
    void ExposeAttributeValue(const Containers::IConstNamedAttributes& attributes, const char* name);
    // Fields split at ';', empty ones included; exposure null: the required set.
    void ExposeIdList(const char* text, ISkinModelExposure* exposure = nullptr);
    void ExposePersistent(const char* id) { persistentSet.Expose(id); }
    // from and to (id1 and id2) copied out; an Error naming the current element and the missing end when
    // either is empty (to, resp. id2, named first).
    bool ReadLinkIds(const Containers::IConstNamedAttributes& attributes, std::string& from, std::string& to);
    bool ReadConnectionIds(const Containers::IConstNamedAttributes& attributes, std::string& id1, std::string& id2);
    // Reads the whole file as bytes into text (empty for an empty file); false with an Error when it cannot
    // be opened or read.
    bool LoadScriptFile(const char* path, std::string& text, Core::IMessageLog* log);

    // Queues for the close of MODEL; the factory owns the commands. Called by the element handlers.
    void AddPreLinkCommand(Core::TIReturnCommand<bool>* command);
    void AddCollectionCountCommand(Core::TIReturnCommand<bool>* command);
    void AddLinkCommand(Core::TIReturnCommand<bool>* command);
    void AddPostBuildCommand(Core::TIReturnCommand<bool>* command);
    // Borrowed: the model owns the collection.
    void AddCollection(IModelCollectionPreCompile* collection);

    ISkinModel* GetModel() const noexcept { return model; }
    ISkinModel* GetEffectiveModel() const noexcept { return parentModel != nullptr ? parentModel : model; }
    ISkinModelExposure& GetRequiredSet() const noexcept { return *requiredSet; }
    ISkinModelExposure& GetExposedSet() const noexcept { return *exposedSet; }
    ISkinModelExposure& GetPersistentSet() noexcept { return persistentSet; }
    IConstSkinDynamicObjectsDictionary& GetObjectDictionary() const noexcept { return *objectDictionary; }
    Core::IMessageLog* GetMessageLog() const noexcept { return log; }
    CSkinParser* GetParser() const noexcept { return parser; }
    bool IsPreParsed() const noexcept { return preParsed; }
    // The registry entry of the type, or null; the ACTION handlers drive custom actions through it.
    CCustomActionFactoryEntry* FindCustomActionEntry(const char* type) const;

    // COLLECTION and FOREACH of the parse pass; the skin UI calls them from its own handlers of both.
    bool OnCollectionOpen(const Containers::IConstNamedAttributes& attributes);
    bool OnForEachOpen(const Containers::IConstNamedAttributes& attributes);
    // Takes ownership: handed to the element's collection, or destroyed when it has none. True.
    bool SetCollectionItemFactory(ISkinCollectionItemFactory* factory);
    bool SetForEachItemFactory(ISkinCollectionItemFactory* factory);
    // Runs on the model factory of every collection item built from this factory's documents (nested
    // items too) before the item's content replays: the owner extends the items' vocabulary there.
    void SetItemFactorySetup(std::function<void(CSkinModelFactory&)> setup);
    // What the items of this factory's collections share; the item factories hand it on to the items.
    void SetCollectionItemContext(std::shared_ptr<CCollectionItemContext> context);
    std::shared_ptr<CCollectionItemContext> GetCollectionItemContext();

private:
    using CommandList = std::list<Core::TIReturnCommand<bool>*>;

    void Info(const char* text);
    void Message(uint32_t level, const std::string& text);
    static void Destroy(CommandList& list);
    static bool RunAndDestroy(CommandList& list, bool run);
    bool PreParse(const char* source, bool file);
    bool Parse(const char* source, bool file, bool preParse);
    void PublishAlive();
    bool PublishFlag(const std::string& id, const char* texts, double value, Core::IEventProvider* events,
                     std::function<double()> getter, std::function<void(double)> setter);
    bool OpenModelHandler(const Containers::IConstNamedAttributes& attributes) { return OpenModel(attributes, false); }

    using OpenHandler = bool (CSkinModelFactory::*)(const Containers::IConstNamedAttributes&);
    using CloseHandler = bool (CSkinModelFactory::*)();
    // The parser owns the commands that wrap the members.
    void AddOpenHandler(const char* element, OpenHandler member);
    void AddCloseHandler(const char* element, CloseHandler member);

    // Each element group registers its parse-pass handlers from its own source file.
    void RegisterParamHandlers();      // ParamElements.cpp
    void RegisterCurveHandlers();      // CurveElements.cpp
    void RegisterObjectHandlers();     // ObjectElements.cpp
    void RegisterLinkHandlers();       // LinkElements.cpp
    void RegisterCollectionHandlers(); // CollectionElements.cpp
    void RegisterActionHandlers();     // ActionElements.cpp

    // PARAM, FORMULA_PARAM, PARAM_ANIMATOR.
    bool OnParam(const Containers::IConstNamedAttributes& attributes);
    bool OnFormulaParam(const Containers::IConstNamedAttributes& attributes);
    bool OnParamAnimator(const Containers::IConstNamedAttributes& attributes);
    // Fills a description from the attributes whose names begin with the prefix (null: none), with an
    // enumeration builder published as "<id>.<prefix>enum_values" when that id is required; false only
    // when the model refused that string. The curve and surface elements describe their axes with it.
    bool ReadParamInfo(DataModel::Objects::IParamInfo& info, const Containers::IConstNamedAttributes& attributes,
                       const char* prefix);
    // persistent="true" puts the id into the persistent set, exposed="true" into the exposed set.
    void ReadPersistenceFlags(const char* id, const Containers::IConstNamedAttributes& attributes);
    // on_value_changed_script: a script command run on each change of the parameter's value.
    void AddValueChangedScript(const char* id, Core::IEventProvider& valueChanged, const char* script);

    // CURVE, SURFACE and their formula, over-time and value-param forms. Open handlers of the parse pass,
    // on the model thread, as the two readers below.
    bool OnCurve(const Containers::IConstNamedAttributes& attributes);
    bool OnSurface(const Containers::IConstNamedAttributes& attributes);
    bool OnFormulaCurve(const Containers::IConstNamedAttributes& attributes);
    bool OnFormulaSurface(const Containers::IConstNamedAttributes& attributes);
    bool OnCurveValueParam(const Containers::IConstNamedAttributes& attributes);
    bool OnSurfaceValueParam(const Containers::IConstNamedAttributes& attributes);
    bool OnCurveFromParamOverTime(const Containers::IConstNamedAttributes& attributes);
    bool OnSurfaceFromCurveOverTime(const Containers::IConstNamedAttributes& attributes);
    // Their axes are described with ReadParamInfo and their flags read with ReadPersistenceFlags (above).
    // The element's id; empty after "Cannot create <kind>, id field is empty.".
    std::string CurveElementId(const Containers::IConstNamedAttributes& attributes, const char* kind);
    // The x_ and y_ axes (and a surface's z_); every axis is read even after one fails.
    template <class Description>
    bool ReadAxes(Description& info, const Containers::IConstNamedAttributes& attributes);

    // STRING, PROPERTY, GROUP and the id lists.
    bool OnString(const Containers::IConstNamedAttributes& attributes);
    bool OnProperty(const Containers::IConstNamedAttributes& attributes);
    bool OnGroup(const Containers::IConstNamedAttributes& attributes);
    bool OnPersistentObjects(const Containers::IConstNamedAttributes& attributes);
    bool OnExposedObjects(const Containers::IConstNamedAttributes& attributes);

    // The links and connections.
    using ParamMuxFunction = double (*)(Containers::IConstIterator<Core::TIConstValue<double>>& values);
    bool OpenParamLink(const Containers::IConstNamedAttributes& attributes);
    bool OpenParamAnimatedLink(const Containers::IConstNamedAttributes& attributes);
    bool OpenParamToStringLink(const Containers::IConstNamedAttributes& attributes);
    bool OpenCurveLink(const Containers::IConstNamedAttributes& attributes);
    bool OpenSurfaceLink(const Containers::IConstNamedAttributes& attributes);
    bool OpenStringLink(const Containers::IConstNamedAttributes& attributes);
    bool OpenPropertyLink(const Containers::IConstNamedAttributes& attributes);
    bool OpenParamMultiLink(const Containers::IConstNamedAttributes& attributes);
    bool OpenCurveMultiLink(const Containers::IConstNamedAttributes& attributes);
    bool OpenStringMultiLink(const Containers::IConstNamedAttributes& attributes);
    bool OpenParamConnection(const Containers::IConstNamedAttributes& attributes);
    // The copying links of curves, surfaces, strings and properties.
    template <class Link>
    bool OpenCopyLink(const Containers::IConstNamedAttributes& attributes);
    // Sets the link's response from formula and variable, else from response_curve; false (with an
    // Error) for a formula that does not build.
    template <class Link>
    bool BindLinkResponse(Link* link, const Containers::IConstNamedAttributes& attributes);
    // Publishes "<id>.mode" when it is required; false when its registration was refused.
    bool PublishLinkMode(const Containers::IConstNamedAttributes& attributes, std::function<bool()> getter,
                         std::function<void(bool)> setter);
    // The modify-only flag, the queued ends of both id lists and enabled; the common part of the multi links.
    template <class Link>
    bool ConnectMultiLinkEnds(const Containers::IConstNamedAttributes& attributes, Link* link);
    // mux_function of PARAM_MULTI_LINK; "mean" when absent or unknown.
    static ParamMuxFunction ParseParamMuxFunction(const Containers::IConstNamedAttributes& attributes);
    // mux_function of CURVE_MULTI_LINK: a new operation owned by the caller, or null for any other word.
    static Math::TNFunctionsAggregate<Math::IFunction>*
    ParseCurveMuxFunction(const Containers::IConstNamedAttributes& attributes);

    // COLLECTION and FOREACH.
    bool OnCollectionClose();
    bool OnForEachClose();
    // The element's recorded content as an item factory over the effective model; null without content.
    ISkinCollectionItemFactory* MakeCollectionItemFactory();
    // The collection whose element is open; cleared when its item factory is handed over.
    CSkinCollection* currentCollection = nullptr;
    CForEachSkinCollection* currentForEach = nullptr;
    std::shared_ptr<CCollectionItemContext> collectionItemContext;

    // ACTION, FUNCTION_INVOKE_ACTION, SCRIPT, ACTION_TRIGGER, TIMER.
    bool OnAction(const Containers::IConstNamedAttributes& attributes);
    bool OnFunctionInvokeAction(const Containers::IConstNamedAttributes& attributes);
    bool OnScript(const Containers::IConstNamedAttributes& attributes);
    bool OnActionTrigger(const Containers::IConstNamedAttributes& attributes);
    bool OnTimer(const Containers::IConstNamedAttributes& attributes);
    // How often each SCRIPT source path was included in this parse.
    std::map<std::string, int> scriptSourceCounts;

    // The pre-parse pass (PreParseHandlers.cpp).
    bool PreParseObject(const Containers::IConstNamedAttributes& attributes);
    bool PreParseLink(const Containers::IConstNamedAttributes& attributes);
    bool PreParseMultiLink(const Containers::IConstNamedAttributes& attributes);
    bool PreParseConnection(const Containers::IConstNamedAttributes& attributes);
    bool PreParseFunctionInvokeAction(const Containers::IConstNamedAttributes& attributes);
    bool PreParseParamSource(const Containers::IConstNamedAttributes& attributes);
    bool PreParseCurveSource(const Containers::IConstNamedAttributes& attributes);
    bool PreParseCurveValueParam(const Containers::IConstNamedAttributes& attributes);
    bool PreParseSurfaceValueParam(const Containers::IConstNamedAttributes& attributes);
    bool PreParseObjectLists(const Containers::IConstNamedAttributes& attributes);
    bool PreParseFormulaParam(const Containers::IConstNamedAttributes& attributes);
    bool PreParseFormulaCurve(const Containers::IConstNamedAttributes& attributes);
    bool PreParseFormulaSurface(const Containers::IConstNamedAttributes& attributes);
    // Requires every id the formula names; a null formula (it did not compile) is an error and false.
    template <class I>
    bool ExposeFormulaReferences(const char* name, Math::TIParametrizedFunction<I>* formula);
    bool PreParseCollectionOpen(const Containers::IConstNamedAttributes& attributes);
    bool PreParseCollectionClose();
    bool PreParseForEachClose();
    // Replays the content recorded since the open once, its item names reading "<id>[*]".
    bool ReplayRecordedContent(bool forEach);
    bool PreParseAction(const Containers::IConstNamedAttributes& attributes);
    bool PreParseActionTrigger(const Containers::IConstNamedAttributes& attributes);
    bool PreParseGroup(const Containers::IConstNamedAttributes& attributes);
    bool PreParseScript(const Containers::IConstNamedAttributes& attributes);

    CommandList preLinkCommands;
    std::list<IModelCollectionPreCompile*> collections;
    CommandList collectionCountCommands;
    CommandList linkCommands;
    CommandList postBuildCommands;
    CSkinModelExposure persistentSet;
    Core::IMessageLog* log;
    CSkinParser* parser;
    ISkinModel* model;
    ISkinModel* parentModel = nullptr;
    IConstSkinDynamicObjectsDictionary* objectDictionary = nullptr;
    ISkinModelExposure* requiredSet = nullptr;
    ISkinModelExposure* exposedSet = nullptr;
    bool preParsed = false;
    Containers::CNamedAttributes defines;
    std::unordered_map<std::string, std::unique_ptr<CCustomActionFactoryEntry>> customActions;
    std::shared_ptr<CCustomActionTypes> actionTypes = std::make_shared<CCustomActionTypes>();
    mutable std::unordered_map<std::string, std::unique_ptr<CCustomActionFactoryEntry>> inheritedActions;
    Core::ICapture* skinCapture = nullptr;
    bool itemFlag = false;
    // The attribute copies of the COLLECTION and FOREACH elements whose content the pre-parse records;
    // the parser hands each back at the element's close.
    std::list<std::unique_ptr<Containers::CNamedAttributes>> recordedAttributes;
    // Bounds the replays of one pre-parse: nested collections replay their content once per level.
    CReplayLimit preParseReplays;
    bool preParseLimitReported = false;
};

// Parses one model file into the model (a parser and a factory for the call only); false when anything
// failed. Called on the model thread.
bool LoadSkinModelFile(const char* path, ISkinModel& model, Core::IMessageLog* log);

} // namespace Pellit::AppEngine
