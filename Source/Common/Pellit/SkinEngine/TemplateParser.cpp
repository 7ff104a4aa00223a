/*
 * Records the elements of a template definition as a tree of nodes and later replays that tree
 * into an element handler, with parameters substituted into the attribute values. CTemplateParser
 * keeps a stack of open nodes that point into trees owned by its CTemplatesMap, so opens and
 * closes must arrive in document order once a template has begun. A replay starts at a root
 * instance and walks down through one pending child per level; a content node suspends it, and the
 * next Run goes on from there. A CReplayLimit handed down the walk bounds its elements, depth and
 * values.
 */
#include "Common/Pellit/SkinEngine/TemplateParser.h"

#include "Common/Pellit/Serialization/DataStream.h"
#include "Common/Pellit/SkinEngine/Defines.h"
#include "Common/Pellit/SkinEngine/NamedAttributesSerializer.h"

#include <cstring>
#include <utility>

namespace Pellit::AppEngine {

namespace {

constexpr uint32_t kError = 0;
constexpr uint32_t kWarning = 1;
// Stored templates are outside input: counts are checked before anything is built.
constexpr int32_t kMaxStoredChildren = 1 << 20;
// Recording and loading share one bound, so no recorded tree is too deep for ReadNode. The root
// has depth 0 and is the first stack entry, a child at depth d is added while the stack holds d
// entries, and RecordOpen accepts up to MaxRecordDepth entries, the deepest level ReadNode takes.
constexpr int32_t kMaxStoredDepth = static_cast<int32_t>(CTemplateParser::MaxRecordDepth);

// The caller frees the result with delete[]. The terminating NUL is copied too, so an empty text
// still gives an array of one char.
char* NewText(const Core::CCharString& text)
{
    const size_t n = std::strlen(text.c_str());
    char* copy = new char[n + 1];
    std::memcpy(copy, text.c_str(), n + 1);
    return copy;
}

// The attributes of node with every value substituted against parameters.
Containers::CNamedAttributes Substituted(const Containers::IConstNamedAttributes& attributes,
                                         const Containers::IConstNamedAttributes& parameters, bool& tooLong)
{
    // The substitution works on a copy because the recorded node must keep its $name$ text for the
    // next replay, which may bring other values.
    Containers::CNamedAttributes result(attributes);
    ExpandAttributes(parameters, result, '$', &tooLong);
    return result;
}

// Reads a node at a depth; deeper stored trees fail.
bool ReadNode(CTemplateNode& node, Serialization::IReadDataStream& stream, int32_t depth);

} // namespace

// A bound can only be lowered: a negative or larger value falls back to the maximum. So -1 gives
// MaxElements, while 0 is kept and makes the first Enter fail.
CReplayLimit::CReplayLimit(int64_t maxElements, int64_t maxValues) noexcept
    : maxElements(maxElements >= 0 && maxElements < MaxElements ? maxElements : MaxElements),
      maxValues(maxValues >= 0 && maxValues < MaxValues ? maxValues : MaxValues)
{}

// Each successful Enter needs one Leave, which gives the depth back; the element count is not
// given back. Charge comes last in the test, so an element refused for its number or depth uses up
// no values. A refusal is final, as exhausted makes each later Enter and Charge fail too.
bool CReplayLimit::Enter(int64_t count) noexcept
{
    if (exhausted || elements >= maxElements || depth >= MaxDepth || !Charge(count)) {
        exhausted = true;
        return false;
    }
    ++elements;
    ++depth;
    return true;
}

bool CReplayLimit::Charge(int64_t count) noexcept
{
    // Comparing with the remainder avoids the overflow that values + count could have. With
    // maxValues 10 and values 8, a count of 2 passes and fills the limit, while 3 is refused and
    // leaves values at 8.
    if (exhausted || count > maxValues - values) {
        exhausted = true;
        return false;
    }
    values += count > 0 ? count : 0;
    return true;
}

// ---- nodes

CTemplateNode::CTemplateNode(const char* name, const Containers::IConstNamedAttributes& attributes)
    : name(name != nullptr ? name : ""),
      attributes(attributes)
{}

CTemplateNode::~CTemplateNode() = default;

void CTemplateNode::Assign(const char* newName, const Containers::IConstNamedAttributes& newAttributes)
{
    name = newName != nullptr ? newName : "";
    attributes = newAttributes;
    children.clear();
}

// Appends after the children target already has. target must be a different node, since the loop
// would otherwise grow the list it walks.
void CTemplateNode::MoveChildrenTo(CTemplateNode& target)
{
    for (auto& child : children)
        target.children.push_back(std::move(child));
    // The moved-from entries are null pointers and must go, or a later replay of this node would
    // call through them.
    children.clear();
}

// Runs the node at once. Null means that it finished, or was dropped by the limit, and the caller
// goes on to the next sibling; otherwise a content node below suspended it, and the caller owns
// the instance and must run it again.
CParsedTemplateNodeInstance* CTemplateNode::CreateNodeInstance(const Containers::IConstNamedAttributes& parameters,
                                                               IParserElementHandler& handler, CReplayLimit* limit)
{
    auto instance = std::make_unique<CParsedTemplateNodeInstance>(handler, *this, limit);
    if (instance->Run(parameters))
        return nullptr;
    return instance.release();
}

CParsedTemplateNodeInstance* CTemplateContentNode::CreateNodeInstance(const Containers::IConstNamedAttributes&,
                                                                      IParserElementHandler& handler,
                                                                      CReplayLimit* limit)
{
    // Always pending: the instance element's own children are dispatched here.
    return new CParsedTemplateContentNodeInstance(handler, *this, limit);
}

namespace {

class CChildWriter : public virtual Serialization::ISerialize
{
public:
    explicit CChildWriter(const CTemplateNode& node) : node(node) {}
    bool Serialize(Serialization::IWriteDataStream& stream) const override { return node.Serialize(stream); }

private:
    const CTemplateNode& node;
};

// Carries the depth through ReadObject, whose interface passes only the stream. Without it each
// child would start again at depth 0 and the depth check would never trigger.
class CNodeReader : public virtual Serialization::IDeSerialize
{
public:
    CNodeReader(CTemplateNode& node, int32_t depth) : node(node), depth(depth) {}
    bool DeSerialize(Serialization::IReadDataStream& stream) override { return ReadNode(node, stream, depth); }

private:
    CTemplateNode& node;
    int32_t depth;
};

} // namespace

bool CTemplateNode::Serialize(Serialization::IWriteDataStream& stream) const
{
    Containers::CNamedAttributes copy(attributes);
    Serialization::CNamedAttributesSerializer writer(copy);
    const bool a = stream.WriteString("name", name.c_str());
    const bool b = stream.WriteObject("attributes", &writer);
    const bool c = stream.WriteInt32("childrenCount", static_cast<int32_t>(children.size()));
    // The index is part of the name, so two children are stored as childrenCount 2, child0 and
    // child1, and ReadNode asks for the same names.
    for (size_t i = 0; i < children.size(); ++i) {
        CChildWriter child(*children[i]);
        stream.WriteObject(("child" + std::to_string(i)).c_str(), &child);
    }
    return a && b && c;
}

bool CTemplateNode::DeSerialize(Serialization::IReadDataStream& stream) { return ReadNode(*this, stream, 0); }

namespace {

bool ReadNode(CTemplateNode& node, Serialization::IReadDataStream& stream, int32_t depth)
{
    if (depth > kMaxStoredDepth)
        return false;
    char* name = nullptr;
    const bool a = stream.ReadString("name", &name);
    Containers::CNamedAttributes attributes;
    Serialization::CNamedAttributesDeSerializer attributesReader(attributes);
    const bool b = stream.ReadObject("attributes", &attributesReader);
    int32_t count = 0;
    const bool c = stream.ReadInt32("childrenCount", &count);
    // Assign comes before ReleaseString because it still reads the text. It also empties the child
    // list, so a node that is read twice does not collect children from both reads.
    node.Assign(a && name != nullptr ? name : "", attributes);
    Serialization::ReleaseString(name);
    // A leaf ends here. A failed read of the count ends here as well if count is still 0, and is
    // reported through c.
    if (!a || !b || !c || count < 1)
        return a && b && c;
    if (count > kMaxStoredChildren)
        return false;
    bool ok = true;
    for (int32_t i = 0; i < count; ++i) {
        // A child that fails is left out but its siblings are still read, so the node can hold a
        // partial tree when the result is false.
        auto child = std::make_unique<CTemplateNode>();
        CNodeReader reader(*child, depth + 1);
        if (stream.ReadObject(("child" + std::to_string(i)).c_str(), &reader))
            node.AddChild(child.release());
        else
            ok = false;
    }
    return ok;
}

} // namespace

CTemplateRootNode::CTemplateRootNode(const char* id, const Containers::IConstNamedAttributes& defaults)
    : CTemplateNode(id, defaults)
{
    // The id names the template and is no parameter; left in, it would become a default value that
    // $id$ in the content picks up.
    attributes.Remove("id");
}

IParsedTemplateInstance* CTemplateRootNode::CreateInstance(const Containers::IConstNamedAttributes& parameters,
                                                           IParserElementHandler& handler, CReplayLimit* limit)
{
    // Nothing is dispatched yet; that begins with the first Run. The instance keeps references to
    // the handler, this root and the limit, so all of them must outlive it.
    return new CParsedTemplateRootNodeInstance(handler, *this, parameters, limit);
}

// ---- instances

CParsedTemplateNodeInstance::~CParsedTemplateNodeInstance()
{
    // The child goes first so that depth is given back from the innermost level outwards. An
    // instance dropped while suspended still holds its level, which is why the destructor has to
    // call Leave.
    pending.reset();
    if (entered)
        limit->Leave();
}

// Returns true when the node is finished and false while something below it is suspended; the
// caller then calls again. The opened flag keeps such a repeated call from dispatching the open a
// second time.
bool CParsedTemplateNodeInstance::Run(const Containers::IConstNamedAttributes& parameters)
{
    if (!opened) {
        opened = true;
        // Past the limit the node is dropped whole: neither its open nor its close is dispatched.
        if (limit != nullptr && !limit->Enter(node.GetAttributes().GetCount()))
            return true;
        entered = limit != nullptr;
        bool tooLong = false;
        Containers::CNamedAttributes attributes = Substituted(node.GetAttributes(), parameters, tooLong);
        if (tooLong)
            handler.OnValueTooLong(node.GetName());
        // The handler's result is not looked at here or at the close, so a failing handler does
        // not stop the replay.
        handler.OnElementOpen(node.GetName(), attributes);
    }
    if (!RunChildren(parameters))
        return false;
    handler.OnElementClose(node.GetName());
    // Clearing entered keeps the destructor from leaving the same level twice.
    if (entered) {
        entered = false;
        limit->Leave();
    }
    return true;
}

bool CParsedTemplateNodeInstance::RunChildren(const Containers::IConstNamedAttributes& parameters)
{
    if (pending != nullptr) {
        if (!pending->Run(parameters))
            return false;
        pending.reset();
    }
    while (position < node.GetChildCount()) {
        // Leaving the loop still returns true, so each ancestor already opened gets its close and
        // the handler sees balanced elements even when the limit cuts the replay short.
        if (limit != nullptr && limit->IsExhausted())
            break;
        // The position moves on before the child runs, so a resumed walk does not repeat it. With
        // children A, content and B, the first call dispatches A, keeps the content instance with
        // position at 2 and returns false; once that instance finishes, a later call goes on with
        // B.
        pending.reset(node.GetChild(position++)->CreateNodeInstance(parameters, handler, limit));
        if (pending != nullptr)
            return false;
    }
    return true;
}

CParsedTemplateRootNodeInstance::CParsedTemplateRootNodeInstance(IParserElementHandler& handler,
                                                                 CTemplateRootNode& root,
                                                                 const Containers::IConstNamedAttributes& parameters,
                                                                 CReplayLimit* limit)
    : CParsedTemplateNodeInstance(handler, root, limit),
      root(root),
      parameters(root.GetAttributes())
{
    // Counted before the early returns below, because the destructor lowers the count in every
    // case.
    ++root.instanceCount;
    // An instance past the limit replays nothing, so it needs none of the given values.
    if (limit != nullptr && !limit->Charge(this->parameters.GetCount()))
        return;
    std::unique_ptr<Containers::IConstValueIterator<const char*>> names(parameters.GetNames());
    for (names->First(); !names->IsDone(); names->Next()) {
        if (limit != nullptr && !limit->Charge(1))
            return;
        // The member starts as a copy of the root's defaults, so a given value replaces the
        // default of the same name and the other defaults stay.
        this->parameters.SetValue(names->GetValue(), parameters.GetValue(names->GetValue()));
    }
}

CParsedTemplateRootNodeInstance::~CParsedTemplateRootNodeInstance()
{
    // The pending child chain goes before the count drops: it refers to the root's nodes.
    pending.reset();
    --root.instanceCount;
}

// A null text counts as empty. result is set even when false reports a value that grew too long,
// so the caller has an array to free either way.
bool CParsedTemplateRootNodeInstance::ExpandText(const char* text, char** result) const
{
    Core::CCharString copy(text != nullptr ? text : "");
    bool tooLong = false;
    ExpandDefines(parameters, copy, '$', &tooLong);
    *result = NewText(copy);
    return !tooLong;
}

// ---- map

IParsedTemplate* CTemplatesMap::Find(const char* id) const
{
    if (id == nullptr || map.empty())
        return nullptr;
    const auto found = map.find(id);
    return found != map.end() ? found->second.get() : nullptr;
}

namespace {

// A node and its children, each of its own kind.
std::unique_ptr<CTemplateNode> CopyNode(const CTemplateNode& node)
{
    std::unique_ptr<CTemplateNode> copy;
    // The kind must survive the copy: a content node copied as a plain one would be dispatched as
    // an element instead of suspending the replay.
    if (dynamic_cast<const CTemplateContentNode*>(&node) != nullptr)
        copy = std::make_unique<CTemplateContentNode>(node.GetName(), node.GetAttributes());
    else
        copy = std::make_unique<CTemplateNode>(node.GetName(), node.GetAttributes());
    for (size_t i = 0; i < node.GetChildCount(); ++i)
        copy->AddChild(CopyNode(*node.GetChild(i)).release());
    return copy;
}

} // namespace

// Removes the template from this map and returns a new root that the caller owns, or null for an
// unknown id. Pointers obtained earlier from Find do not refer to the returned object.
IParsedTemplate* CTemplatesMap::Detach(const char* id)
{
    if (id == nullptr)
        return nullptr;
    const auto found = map.find(id);
    if (found == map.end())
        return nullptr;
    const std::shared_ptr<CTemplateRootNode> held = std::move(found->second);
    map.erase(found);
    auto result = std::make_unique<CTemplateRootNode>(held->GetName(), held->GetAttributes());
    // A count of 1 means that no other map shares the tree, so its children can be moved.
    // Otherwise they are copied, since moving them would empty the template in the maps that still
    // hold it.
    if (held.use_count() == 1) {
        held->MoveChildrenTo(*result);
    } else {
        for (size_t i = 0; i < held->GetChildCount(); ++i)
            result->AddChild(CopyNode(*held->GetChild(i)).release());
    }
    return result.release();
}

// Takes ownership of root in either case. When the id is already taken, root is destroyed before
// the return and the caller must not touch it again.
bool CTemplatesMap::Insert(CTemplateRootNode* root)
{
    std::shared_ptr<CTemplateRootNode> owned(root);
    return map.emplace(root->GetName(), std::move(owned)).second;
}

void CTemplatesMap::ShareInto(CTemplatesMap& target) const
{
    // Only the pointers are copied, so both maps refer to the same roots. An id that target
    // already has keeps its own template.
    for (const auto& [id, root] : map)
        target.map.emplace(id, root);
}

namespace {

// Holds references only, so it must not outlive the map entry it was made for.
class CItemWriter : public virtual Serialization::ISerialize
{
public:
    CItemWriter(const std::string& name, const CTemplateNode& node) : name(name), node(node) {}
    bool Serialize(Serialization::IWriteDataStream& stream) const override
    {
        CChildWriter value(node);
        const bool a = stream.WriteString("name", name.c_str());
        const bool b = stream.WriteObject("value", &value);
        return a && b;
    }

private:
    const std::string& name;
    const CTemplateNode& node;
};

class CItemReader : public virtual Serialization::IDeSerialize
{
public:
    bool DeSerialize(Serialization::IReadDataStream& stream) override
    {
        char* text = nullptr;
        const bool a = stream.ReadString("name", &text);
        // A name that cannot be read becomes empty, which makes the map skip the item.
        name = a && text != nullptr ? text : "";
        Serialization::ReleaseString(text);
        CNodeReader reader(node, 0);
        const bool b = stream.ReadObject("value", &reader);
        return a && b;
    }
    std::string name;
    CTemplateNode node;
};

} // namespace

bool CTemplatesMap::Serialize(Serialization::IWriteDataStream& stream) const
{
    return Serialization::WriteItemsList(stream, map,
                                         [](const auto& name, const auto& root) { return CItemWriter(name, root); });
}

bool CTemplatesMap::DeSerialize(Serialization::IReadDataStream& stream)
{
    return Serialization::ReadItemsList<CItemReader>(stream, kMaxStoredChildren, [this](CItemReader& item) {
        // The first entry under a name wins, whether it was in the map before or came earlier in
        // the stream; skipping one is not reported as a failure.
        if (item.name.empty() || map.count(item.name) != 0)
            return;
        // The stored root's children move under a root node named by the item.
        auto root = std::make_unique<CTemplateRootNode>(item.name.c_str(), item.node.GetAttributes());
        item.node.MoveChildrenTo(*root);
        map.emplace(item.name, std::move(root));
    });
}

// ---- recorder

CTemplateParser::CTemplateParser(Core::IMessageLog* log, const char* templateElement, const char* contentElement)
    : log(log),
      templateElement(templateElement != nullptr ? templateElement : ""),
      contentElement(contentElement != nullptr ? contentElement : "")
{}

CTemplateParser::~CTemplateParser() = default;

// Without a log, a missing or repeated id is passed over: the result is true but no template is
// begun. With a log, both are errors and give false.
bool CTemplateParser::OnOpen(const Containers::IConstNamedAttributes& attributes)
{
    const char* id = attributes.GetValue("id");
    if (id == nullptr) {
        if (log == nullptr)
            return true;
        log->AddMessage(kError, "id attribute missing in template definition.", 0);
        return false;
    }
    if (BeginTemplate(id, attributes))
        return true;
    if (log == nullptr)
        return true;
    log->AddMessage(kError, (std::string("'") + id + "': template already defined.").c_str(), 0);
    return false;
}

bool CTemplateParser::OnClose()
{
    if (!openNodes.empty())
        openNodes.pop_back();
    // The content element is allowed once per template, so the next template starts with the flag
    // down.
    contentUsed = false;
    return true;
}

bool CTemplateParser::BeginTemplate(const char* id, const Containers::IConstNamedAttributes& attributes)
{
    if (id == nullptr || templates.Find(id) != nullptr)
        return false;
    // No delete is needed when Insert fails, as it has already taken the root. The stack only
    // borrows nodes that the map owns.
    auto* root = new CTemplateRootNode(id, attributes);
    if (!templates.Insert(root))
        return false;
    openNodes.push_back(root);
    cut = 0;
    return true;
}

void CTemplateParser::RecordOpen(const char* name, const Containers::IConstNamedAttributes& attributes)
{
    // Counted before the check for an open template, because RecordClose lowers the count without
    // such a check and the two must stay in step.
    if (!templateElement.IsEmpty() && std::strcmp(name, templateElement.c_str()) == 0)
        ++nesting;
    if (openNodes.empty())
        return;
    // Elements below the depth bound are only counted, so that their closes do not pop nodes that
    // were never pushed. Opening A and B inside it at the bound takes cut to 1 and 2, their closes
    // bring it back to 0, and the next close pops the stack again.
    if (cut > 0 || openNodes.size() > MaxRecordDepth) {
        ++cut;
        return;
    }
    CTemplateNode* node = nullptr;
    // Only a content element outside any inner template belongs to this one; deeper ones are
    // recorded as plain nodes.
    if (nesting == 0 && !contentElement.IsEmpty() && std::strcmp(name, contentElement.c_str()) == 0) {
        // With a log, a second content element gets a warning and is recorded as a plain node.
        // Without one, each becomes a content node, so a replay can suspend several times.
        if (!contentUsed || log == nullptr) {
            node = new CTemplateContentNode(name, attributes);
            contentUsed = true;
        } else {
            log->AddMessage(
                kWarning,
                (std::string(contentElement.c_str()) + ": cannot be used multiple times within a TEMPLATE").c_str(), 0);
        }
    }
    if (node == nullptr)
        node = new CTemplateNode(name, attributes);
    // The parent owns the node from here on. Pushing it makes the elements that follow its
    // children until RecordClose pops it.
    openNodes.back()->AddChild(node);
    openNodes.push_back(node);
}

void CTemplateParser::RecordClose(const char* name)
{
    if (cut > 0)
        --cut;
    else if (!openNodes.empty())
        openNodes.pop_back();
    if (!templateElement.IsEmpty() && std::strcmp(name, templateElement.c_str()) == 0)
        --nesting;
}

void CTemplateParser::Reset()
{
    // The stack has to be emptied along with the map, because its entries point to nodes that
    // Clear may destroy.
    openNodes.clear();
    templates.Clear();
    contentUsed = false;
    nesting = 0;
    cut = 0;
}

} // namespace Pellit::AppEngine
