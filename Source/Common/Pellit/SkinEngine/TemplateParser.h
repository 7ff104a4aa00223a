#pragma once

#include "Common/Pellit/Containers/NamedAttributes.h"
#include "Common/Pellit/Core/CharString.h"
#include "Common/Pellit/Core/MessageLog.h"
#include "Common/Pellit/Serialization/Serializable.h"
#include "Common/Pellit/SkinEngine/ParserElementHandler.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

// Recorded element subtrees (TEMPLATE, REPEAT and collection content) and their replay. Everything here
// runs on the thread that runs the parse.
namespace Pellit::AppEngine {

// Bounds the work of every replay of one parse: the number of elements replayed, the attribute values
// copied for them and for the template instances, and their nesting. A template that uses itself twice
// would otherwise replay some 2^128 elements, and one with many parameters copies all of them for each
// of its instances.
class CReplayLimit
{
public:
    static constexpr int64_t MaxElements = 200000;
    static constexpr int64_t MaxValues = 1000000;
    static constexpr int32_t MaxDepth = 256;

    CReplayLimit() = default;
    // Bounds below the defaults, for a caller that allows less work (values above them are the defaults).
    CReplayLimit(int64_t maxElements, int64_t maxValues) noexcept;

    // Takes one element with its attribute values and one level of nesting; false (and exhausted from
    // then on) past a limit.
    bool Enter(int64_t values = 0) noexcept;
    void Leave() noexcept { --depth; }
    // Takes attribute values copied outside an element; false (and exhausted from then on) past the limit.
    bool Charge(int64_t count) noexcept;
    bool IsExhausted() const noexcept { return exhausted; }
    int64_t GetElements() const noexcept { return elements; }
    int64_t GetMaxElements() const noexcept { return maxElements; }
    int64_t GetMaxValues() const noexcept { return maxValues; }
    // Back to no work done; the bounds stay.
    void Reset() noexcept { *this = CReplayLimit(maxElements, maxValues); }

private:
    int64_t maxElements = MaxElements;
    int64_t maxValues = MaxValues;
    int64_t elements = 0;
    int64_t values = 0;
    int32_t depth = 0;
    bool exhausted = false;
};

// A replay in progress.
// Called on the thread that parses the skin.
class IParsedTemplateInstance
{
public:
    // Replays up to the content placeholder or to the end; true when the replay is complete.
    virtual bool Continue() = 0;
    // text with the instance's parameters substituted, as a new[] text the caller frees; false (and
    // an empty text) when the result would be longer than MaxExpandedLength.
    virtual bool ExpandText(const char* text, char** result) const = 0;
    virtual ~IParsedTemplateInstance() = default;
};

// Called on the thread that parses the skin.
class IParsedTemplate
{
public:
    // A new instance whose elements go to handler; the instance's attributes override the template's
    // defaults, and limit (when given) bounds its replay.
    virtual IParsedTemplateInstance* CreateInstance(const Containers::IConstNamedAttributes& parameters,
                                                    IParserElementHandler& handler, CReplayLimit* limit = nullptr) = 0;
    // How many instances of this template are alive.
    virtual int32_t GetInstanceCount() const = 0;
    virtual ~IParsedTemplate() = default;
};

// Called on the thread that parses the skin.
class IParsedTemplatesMap
{
public:
    virtual IParsedTemplate* Find(const char* id) const = 0;
    // Takes the template out of the map and hands it to the caller; null when absent.
    virtual IParsedTemplate* Detach(const char* id) = 0;
    virtual ~IParsedTemplatesMap() = default;
};

class CParsedTemplateNodeInstance;

// One recorded element with its attributes as written and its children in document order.
class CTemplateNode : public virtual Serialization::ISerializable
{
public:
    CTemplateNode() = default;
    CTemplateNode(const char* name, const Containers::IConstNamedAttributes& attributes);
    ~CTemplateNode() override;
    CTemplateNode(const CTemplateNode&) = delete;
    CTemplateNode& operator=(const CTemplateNode&) = delete;

    // Replays the node; null when its replay completed, else the pending instance (the caller owns it).
    virtual CParsedTemplateNodeInstance* CreateNodeInstance(const Containers::IConstNamedAttributes& parameters,
                                                            IParserElementHandler& handler, CReplayLimit* limit);

    void AddChild(CTemplateNode* child) { children.emplace_back(child); }
    // Replaces name and attributes and drops the children.
    void Assign(const char* newName, const Containers::IConstNamedAttributes& newAttributes);
    void MoveChildrenTo(CTemplateNode& target);
    const char* GetName() const noexcept { return name.c_str(); }
    const Containers::CNamedAttributes& GetAttributes() const noexcept { return attributes; }
    size_t GetChildCount() const noexcept { return children.size(); }
    CTemplateNode* GetChild(size_t index) const noexcept { return children[index].get(); }

    bool Serialize(Serialization::IWriteDataStream& stream) const override;
    bool DeSerialize(Serialization::IReadDataStream& stream) override;

protected:
    Core::CCharString name;
    Containers::CNamedAttributes attributes;
    std::vector<std::unique_ptr<CTemplateNode>> children;
};

// The place of a template's inner content.
class CTemplateContentNode : public CTemplateNode
{
public:
    using CTemplateNode::CTemplateNode;
    CParsedTemplateNodeInstance* CreateNodeInstance(const Containers::IConstNamedAttributes& parameters,
                                                    IParserElementHandler& handler, CReplayLimit* limit) override;
};

// A template: named by its id, its attributes are the parameters' defaults; only its children replay.
class CTemplateRootNode : public CTemplateNode, public virtual IParsedTemplate
{
public:
    CTemplateRootNode() = default;
    CTemplateRootNode(const char* id, const Containers::IConstNamedAttributes& defaults);

    IParsedTemplateInstance* CreateInstance(const Containers::IConstNamedAttributes& parameters,
                                            IParserElementHandler& handler, CReplayLimit* limit = nullptr) override;
    int32_t GetInstanceCount() const override { return instanceCount; }

private:
    friend class CParsedTemplateRootNodeInstance;
    int32_t instanceCount = 0;
};

// The replay of one node below a root.
class CParsedTemplateNodeInstance
{
public:
    CParsedTemplateNodeInstance(IParserElementHandler& handler, const CTemplateNode& node, CReplayLimit* limit)
        : handler(handler),
          node(node),
          limit(limit)
    {}
    virtual ~CParsedTemplateNodeInstance();
    CParsedTemplateNodeInstance(const CParsedTemplateNodeInstance&) = delete;
    CParsedTemplateNodeInstance& operator=(const CParsedTemplateNodeInstance&) = delete;

    // True when the node's element has been closed; false when the replay waits at a placeholder.
    virtual bool Run(const Containers::IConstNamedAttributes& parameters);

protected:
    // Replays children from the current position; false when one of them waits.
    bool RunChildren(const Containers::IConstNamedAttributes& parameters);

    IParserElementHandler& handler;
    const CTemplateNode& node;
    CReplayLimit* limit;
    size_t position = 0;
    std::unique_ptr<CParsedTemplateNodeInstance> pending;
    bool opened = false;
    bool entered = false;
};

class CParsedTemplateContentNodeInstance : public CParsedTemplateNodeInstance
{
public:
    using CParsedTemplateNodeInstance::CParsedTemplateNodeInstance;
    bool Run(const Containers::IConstNamedAttributes&) override { return true; }
};

class CParsedTemplateRootNodeInstance : public CParsedTemplateNodeInstance, public virtual IParsedTemplateInstance
{
public:
    CParsedTemplateRootNodeInstance(IParserElementHandler& handler, CTemplateRootNode& root,
                                    const Containers::IConstNamedAttributes& parameters, CReplayLimit* limit);
    ~CParsedTemplateRootNodeInstance() override;

    bool Continue() override { return RunChildren(parameters); }
    bool ExpandText(const char* text, char** result) const override;

private:
    CTemplateRootNode& root;
    Containers::CNamedAttributes parameters;
};

// Template ids to templates. A template may be held by several maps (ShareInto): no replay changes it but
// for its count of live instances.
class CTemplatesMap : public virtual IParsedTemplatesMap, public virtual Serialization::ISerializable
{
public:
    IParsedTemplate* Find(const char* id) const override;
    // A template that another map holds too stays there; the caller gets a copy of it.
    IParsedTemplate* Detach(const char* id) override;
    // Takes root; false (root destroyed) when the id is taken.
    bool Insert(CTemplateRootNode* root);
    // Gives target each template whose id it lacks, held by both maps rather than copied.
    void ShareInto(CTemplatesMap& target) const;
    void Clear() { map.clear(); }
    size_t GetCount() const noexcept { return map.size(); }

    bool Serialize(Serialization::IWriteDataStream& stream) const override;
    // Adds the templates read; an id already present keeps its template.
    bool DeSerialize(Serialization::IReadDataStream& stream) override;

private:
    std::unordered_map<std::string, std::shared_ptr<CTemplateRootNode>> map;
};

// Records templates from element events: TEMPLATE bodies, REPEAT bodies, collection content.
class CTemplateParser
{
public:
    // templateElement names the element that nests (TEMPLATE, REPEAT), contentElement the placeholder;
    // both may be empty. log is borrowed and may be null.
    CTemplateParser(Core::IMessageLog* log, const char* templateElement, const char* contentElement);
    virtual ~CTemplateParser();

    // Starts a template from its defining element ("id" and the defaults).
    virtual bool OnOpen(const Containers::IConstNamedAttributes& attributes);
    // Ends the template being recorded.
    virtual bool OnClose();
    virtual void RecordOpen(const char* name, const Containers::IConstNamedAttributes& attributes);
    virtual void RecordClose(const char* name);
    virtual bool BeginTemplate(const char* id, const Containers::IConstNamedAttributes& attributes);

    void Reset();
    CTemplatesMap& GetTemplates() noexcept { return templates; }
    const CTemplatesMap& GetTemplates() const noexcept { return templates; }
    // The recorded elements still open, the template's root included.
    size_t GetOpenCount() const noexcept { return openNodes.size(); }
    int32_t GetNesting() const noexcept { return nesting; }

    // Deeper recordings are cut: their replay and destruction recurse once per level.
    static constexpr size_t MaxRecordDepth = 512;

private:
    CTemplatesMap templates;
    Core::IMessageLog* log;
    std::deque<CTemplateNode*> openNodes;
    Core::CCharString templateElement;
    Core::CCharString contentElement;
    bool contentUsed = false;
    int32_t nesting = 0;
    // Elements below MaxRecordDepth that were not recorded, still open.
    int32_t cut = 0;
};

} // namespace Pellit::AppEngine
