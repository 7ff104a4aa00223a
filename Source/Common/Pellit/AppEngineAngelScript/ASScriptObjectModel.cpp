/*
 * Turns a flat list of dotted object ids into a tree, registers script types shaped like that
 * tree, and constructs proxies in one memory block at the offsets those types expect. Prepare does
 * the type work and keeps a layout holding kinds but no objects; Build then walks that layout
 * beside a fresh tree of live objects to fill the block. Both walks must add up sizes in the same
 * order, or a script member would land on another member's proxy. Collection elements live in
 * blocks of their own, and two commands bracket count changes so that Rebuild can resize them.
 * Replaced blocks are detached at once but released only by ReleaseRetired.
 */
#include "Common/Pellit/AppEngineAngelScript/ASScriptObjectModel.h"

#include "Common/Pellit/AppEngineAngelScript/ASProxies.h"
#include "Common/Pellit/DataModel/Objects/Collection.h"
#include "Common/Pellit/Runtime/DynamicObject.h"

#include <cerrno>
#include <cstdlib>

namespace Pellit::AppEngineAngelScript {

namespace {

// Every field between separators, empty ones included; an empty text gives none.
std::vector<std::string> Split(const std::string& text, char separator)
{
    std::vector<std::string> fields;
    if (text.empty())
        return fields;
    size_t start = 0;
    for (;;) {
        const size_t at = text.find(separator, start);
        if (at == std::string::npos) {
            fields.push_back(text.substr(start));
            return fields;
        }
        // The text between two adjacent separators is kept as an empty field, so "a..b" gives "a",
        // "" and "b".
        fields.push_back(text.substr(start, at - start));
        start = at + 1;
    }
}

// Finds or creates the child for one key; null means the key is malformed and the caller drops the
// rest of the id. A repeated key returns the existing node, so ids with a common prefix share
// their parents.
CASNameNode* AddChild(CASNameNode& node, std::string key, const std::string& path)
{
    // "default" is a reserved word in AngelScript and could not be declared as a member name.
    if (key == "default")
        key = "defaultValue";
    if (key.empty())
        return nullptr;
    // The first closing bracket must be the last character: "[0]" passes, while "[0" and "[0]x"
    // are refused.
    if (key[0] == '[' && key.find(']') != key.size() - 1)
        return nullptr;
    auto& children = key[0] == '[' ? node.indexed : node.named;
    std::unique_ptr<CASNameNode>& child = children[key];
    if (!child)
        child = std::make_unique<CASNameNode>();
    child->path = path;
    return child.get();
}

// Walks one id down the tree, creating nodes on the way. For "a.b[0]" the keys are "a", "b" and
// "[0]", and the paths "a", "a.b" and "a.b[]". The path leaves the index out, so all elements of a
// collection share one path, which is what elementSizes is keyed by.
void AddObjectPath(CASNameNode& root, const std::string& id, Runtime::IDynamicObject* object)
{
    CASNameNode* node = &root;
    std::string path;
    for (const std::string& segment : Split(id, '.')) {
        const std::vector<std::string> fields = Split(segment, '[');
        if (fields.empty())
            return; // an empty segment
        for (size_t index = 0; index < fields.size(); ++index) {
            std::string key;
            if (index == 0) {
                if (!path.empty())
                    path += ".";
                path += fields[0];
                key = fields[0];
            } else {
                // Splitting at '[' removed the bracket; it is put back so that AddChild can tell
                // an index from a name.
                key = "[" + fields[index];
                path += "[]";
            }
            node = AddChild(*node, key, path);
            if (node == nullptr)
                return;
        }
    }
    // Only the last node gets the object. Parents that have no id of their own keep a null object,
    // and when an id occurs twice the later object wins.
    if (node != &root)
        node->object = object;
}

// The first indexed child with a key, in key order: the element that gives a collection its type.
const CASNameNode* FirstElement(const CASNameNode& node, std::string* key = nullptr)
{
    for (const auto& [childKey, child] : node.indexed) {
        if (!childKey.empty()) {
            if (key != nullptr)
                *key = childKey;
            return child.get();
        }
    }
    return nullptr;
}

// The index between the brackets: valid when strtol read at least one character.
bool ReadIndex(const std::string& key, long& index)
{
    index = 0;
    // A key needs both brackets and at least one character between them, so "[]" is invalid and
    // leaves index at 0.
    if (key.size() < 3)
        return false;
    const std::string inner = key.substr(1, key.size() - 2);
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(inner.c_str(), &end, 10);
    if (end == inner.c_str())
        return false;
    // An overflowing number becomes the limit itself, which FillCollection's range check rejects.
    // Trailing characters are tolerated: "[3x]" reads as 3.
    index = errno == ERANGE ? CASScriptObjectModel::MaxCollectionElements : value;
    return true;
}

// Whether a member or global "type key" can be registered in namespace Pl (the current default
// namespace): a failed registration would leave the engine's configuration failed, and then no script of
// the skin would build, so such an object is left unreachable instead.
bool CanDeclare(asIScriptEngine* engine, const std::string& type, const std::string& key)
{
    asUINT length = 0;
    // The token must span the whole key: for "a b" the parser stops after one character, so the
    // lengths differ and the key is refused.
    if (key.empty() || engine->ParseToken(key.c_str(), key.size(), &length) != asTC_IDENTIFIER || length != key.size())
        return false;
    return engine->GetTypeInfoByName(type.c_str()) != nullptr && engine->GetTypeInfoByName(key.c_str()) == nullptr;
}

// Steps the live tree alongside the layout. Null means the live tree has no such member, and it
// carries on down, so the whole missing subtree gets proxies without objects.
const CASNameNode* Counterpart(const CASNameNode* node, const std::string& key)
{
    if (node == nullptr)
        return nullptr;
    auto found = node->named.find(key);
    return found != node->named.end() ? found->second.get() : nullptr;
}

// Keeps the kind of every object and lets go of the objects: what a layout needs.
void KeepKinds(CASNameNode& node)
{
    // The kind comes from the live object, so it has to be read before the pointer is dropped.
    node.kind = GetProxyKind(node.object);
    node.object = nullptr;
    for (auto& [key, child] : node.named)
        KeepKinds(*child);
    for (auto& [key, child] : node.indexed)
        KeepKinds(*child);
}

// Tells whether a proxy was really constructed at the address; without that, casting the raw
// memory to a proxy would be undefined behaviour.
bool HoldsProxyAt(const CASProxyBlock& target, const void* address)
{
    for (const CASProxyBase* proxy : target.GetProxies())
        if (proxy == address)
            return true;
    return false;
}

} // namespace

std::unique_ptr<CASNameNode> BuildNameTree(const CScriptObjectEntries& entries)
{
    auto root = std::make_unique<CASNameNode>();
    // The root stands for the script namespace: it has no proxy and takes no bytes, and its
    // children become globals.
    root->isNamespace = true;
    for (const auto& [id, object] : entries)
        AddObjectPath(*root, id, object);
    return root;
}

// The commands call back into this object, and their addresses go to the collection proxies, so
// the model must stay at one address while those proxies use them.
CASScriptObjectModel::CASScriptObjectModel()
    : beginCommand(this, &CASScriptObjectModel::BeginCollectionChange),
      endCommand(this, &CASScriptObjectModel::EndCollectionChange)
{}

CASScriptObjectModel::~CASScriptObjectModel()
{
    // Disconnect moves the current block to the retired list, so it has to run before that list is
    // released.
    Disconnect();
    ReleaseRetired();
}

void CASScriptObjectModel::ReleaseRetired()
{
    // This gives up only the creator's reference; a block that scripts still hold through proxy
    // handles lives on until they let go.
    for (CASProxyBlock* old : retired)
        old->Release();
    retired.clear();
}

// Works bottom-up, because a member's type must be registered before the type that contains it.
// The returned size covers the object's own proxy plus all its nested members.
CASScriptObjectModel::STypeResult CASScriptObjectModel::BuildTypes(CASNameNode& node)
{
    struct SMember
    {
        size_t size;
        std::string type;
        std::string key;
    };
    std::vector<SMember> members;
    for (auto& [key, child] : node.named) {
        if (key.empty())
            continue;
        STypeResult result = BuildTypes(*child);
        if (result.size != 0 && !result.typeName.empty())
            members.push_back({result.size, result.typeName, key});
    }
    // The first element alone decides the element type and size. It is not added to the owner's
    // size, since elements are placed in separate blocks.
    STypeResult element;
    std::string elementKey;
    for (auto& [key, child] : node.indexed) {
        if (!key.empty()) {
            element = BuildTypes(*child);
            elementKey = key;
            break;
        }
    }

    STypeResult result;
    if (node.isNamespace) {
        for (const SMember& member : members) {
            result.size += member.size;
            // Remembered until Build, where Instantiate needs the type name to declare the global.
            globalTypes[member.key] = member.type;
        }
        return result;
    }

    const int kind = node.kind;
    result.typeName = GetProxyTypeName(kind);
    result.size = GetProxySize(kind);
    const bool hasElement = element.size != 0 && !element.typeName.empty() && !elementKey.empty();
    // An object with neither members nor a typed element needs no class of its own and uses the
    // plain type of its kind.
    if (members.empty() && !hasElement)
        return result;

    // The counter keeps generated names unique, as in "_Object_Class1"; nested types take their
    // numbers before their owner does.
    ++classCounter;
    result.typeName = "_" + result.typeName + "_Class" + std::to_string(classCounter);
    if (kind == ProxyCollection) {
        RegisterProxyType(engine, kind, result.typeName.c_str(), hasElement ? element.typeName.c_str() : nullptr);
        if (hasElement && !node.path.empty())
            elementSizes[node.path] = element.size;
    } else {
        RegisterProxyType(engine, kind, result.typeName.c_str());
    }
    const std::string previous = engine->GetDefaultNamespace();
    engine->SetDefaultNamespace("Pl");
    // Members follow the owner's proxy directly. With a 24-byte proxy and members of 16 and 32
    // bytes, the offsets are 24 and 40 and the total is 72.
    size_t offset = result.size;
    for (const SMember& member : members) {
        if (CanDeclare(engine, member.type, member.key))
            engine->RegisterObjectProperty(result.typeName.c_str(), (member.type + " " + member.key).c_str(),
                                           static_cast<int>(offset));
        // The offset advances even for a member that could not be declared, because Instantiate
        // still constructs its proxy there.
        offset += member.size;
    }
    engine->SetDefaultNamespace(previous.c_str());
    result.size = offset;
    return result;
}

bool CASScriptObjectModel::Prepare(asIScriptEngine* scriptEngine, const IScriptObjectSource& source)
{
    engine = scriptEngine;
    // Without an engine there are no types to register, which counts as success.
    if (engine == nullptr)
        return true;
    CScriptObjectEntries entries;
    source.GetEntries(entries);
    // The objects given here may be gone at Build (a collection's pre-compilation items): the layout
    // keeps only their kinds.
    layout = BuildNameTree(entries);
    KeepKinds(*layout);
    totalSize = BuildTypes(*layout).size;
    return true;
}

bool CASScriptObjectModel::Build(asIScriptEngine* scriptEngine, const IScriptObjectSource& source)
{
    engine = scriptEngine;
    // Borrowed: Rebuild reads the source again on later count changes, so it must live until
    // Disconnect or the next Build.
    storedSource = &source;
    CScriptObjectEntries entries;
    source.GetEntries(entries);
    std::unique_ptr<CASNameNode> root = BuildNameTree(entries);
    if (block != nullptr) {
        // Detaching makes the old proxies let go of their objects at once. The memory is kept
        // because registered globals and script handles may still point into it.
        block->DetachAll();
        retired.push_back(block);
    }
    if (!layout) {
        // Built without types of its own: laid out as what it holds.
        layout = BuildNameTree(entries);
        KeepKinds(*layout);
    }
    // The member has to be set before Instantiate runs, which compares its target with it to
    // recognise top-level objects.
    block = CASProxyBlock::Create(totalSize);
    topLevel.clear();
    Instantiate(*layout, root.get(), *block, 0);
    // The names are used up here, so another Build fills topLevel only after a new Prepare.
    globalTypes.clear();
    return true;
}

// The result points into the map and is valid only until the next Build or Disconnect.
const CASScriptObjectModel::STopLevel* CASScriptObjectModel::FindTopLevel(const std::string& key) const
{
    auto found = topLevel.find(key);
    return found != topLevel.end() ? &found->second : nullptr;
}

// Constructs the proxies for one layout node and its members from offset on, and returns the bytes
// used so that the caller can place the next sibling.
size_t CASScriptObjectModel::Instantiate(const CASNameNode& layout, const CASNameNode* node, CASProxyBlock& target,
                                         size_t offset)
{
    // Marked before the memory check, so a block without memory also counts as built and is not
    // tried again.
    if (offset == 0)
        target.MarkBuilt();
    if (engine == nullptr || target.At(0) == nullptr)
        return 0;

    if (layout.isNamespace) {
        size_t run = offset;
        for (const auto& [key, child] : layout.named) {
            const size_t used = Instantiate(*child, Counterpart(node, key), target, run);
            auto type = globalTypes.find(key);
            if (used != 0 && type != globalTypes.end()) {
                // Recorded even when the name cannot be declared as a script global, so
                // FindTopLevel still finds the object.
                if (&target == block)
                    topLevel[key] = {target.At(run), type->second};
                if (DeclareGlobal(type->second, key))
                    engine->RegisterGlobalProperty(("Pl::" + type->second + " " + key).c_str(), target.At(run));
            }
            run += used;
        }
        return run - offset;
    }

    const int kind = layout.kind;
    const size_t proxySize = GetProxySize(kind);
    void* address = target.At(offset, proxySize);
    if (address == nullptr)
        return 0; // the block has no room here (an element shaped unlike the first one)
    size_t elementSize = 0;
    if (kind == ProxyCollection) {
        auto found = elementSizes.find(layout.path);
        elementSize = found != elementSizes.end() ? found->second : 0;
    }
    // A proxy is constructed even without a live object, because the script type has a member at
    // this address regardless.
    CASProxyBase* proxy = ConstructProxy(kind, node != nullptr ? node->object : nullptr, target, address, elementSize,
                                         &beginCommand, &endCommand);
    if (kind == ProxyCollection && proxy != nullptr)
        FillCollection(layout, node, static_cast<CASCollectionProxy&>(*proxy), false);

    size_t run = offset + proxySize;
    for (const auto& [key, child] : layout.named)
        run += Instantiate(*child, Counterpart(node, key), target, run);
    return run - offset;
}

// Matches the collection's element blocks to the indexed children of the live tree, shaping each
// one like the layout's first element. With update set, elements already built are kept and only
// the collections inside them are refreshed.
void CASScriptObjectModel::FillCollection(const CASNameNode& layout, const CASNameNode* node,
                                          CASCollectionProxy& collection, bool update)
{
    const CASNameNode* elementLayout = FirstElement(layout);
    // A layout without any element has no element type to build from, so the collection is left as
    // it is.
    if (node == nullptr || collection.GetCollection() == nullptr || elementLayout == nullptr)
        return;
    const size_t oldCount = collection.Count();
    // The number of keys is only a first guess. Keys "[0]" and "[5]" give 2 blocks here, then 6
    // once index 5 is reached, with 1 to 4 left empty.
    collection.Resize(node->indexed.size());
    for (const auto& [key, child] : node->indexed) {
        long index = 0;
        const bool valid = ReadIndex(key, index);
        if (index < 0 || index >= MaxCollectionElements)
            continue;
        const size_t at = static_cast<size_t>(index);
        if (at >= collection.Count())
            collection.Resize(at + 1);
        // A key without a number reads as index 0: it makes room for that element but builds
        // nothing in it.
        if (!valid)
            continue;
        CASProxyBlock* element = collection.ElementBlock(at);
        if (element == nullptr)
            continue;
        // A block below the old count may still be new, when the resize above dropped and re-added
        // it; then it is not built and is constructed below.
        if (update && at < oldCount && element->IsBuilt())
            UpdateCollections(*elementLayout, child.get(), *element, 0);
        else if (!element->IsBuilt()) // two keys naming one index build it once
            Instantiate(*elementLayout, child.get(), *element, 0);
    }
}

// Walks proxies that already exist, with the same offset arithmetic as Instantiate, and changes
// only collections. Other proxies stay bound to the objects they were constructed with, so script
// handles to them remain usable.
size_t CASScriptObjectModel::UpdateCollections(const CASNameNode& layout, const CASNameNode* node,
                                               CASProxyBlock& target, size_t offset)
{
    if (engine == nullptr || target.At(0) == nullptr)
        return 0;
    if (layout.isNamespace) {
        size_t run = offset;
        for (const auto& [key, child] : layout.named)
            run += UpdateCollections(*child, Counterpart(node, key), target, run);
        return run - offset;
    }
    const int kind = layout.kind;
    const size_t proxySize = GetProxySize(kind);
    void* address = target.At(offset, proxySize);
    if (address == nullptr || !HoldsProxyAt(target, address))
        return 0;
    auto* proxy = static_cast<CASProxyBase*>(address);
    // The live object must still be a collection; otherwise its elements are left untouched.
    if (proxy->GetKind() == ProxyCollection && node != nullptr &&
        Runtime::GetDynamicInterface<DataModel::IConstCollection>(node->object) != nullptr)
        FillCollection(layout, node, static_cast<CASCollectionProxy&>(*proxy), true);
    size_t run = offset + proxySize;
    for (const auto& [key, child] : layout.named)
        run += UpdateCollections(*child, Counterpart(node, key), target, run);
    return run - offset;
}

bool CASScriptObjectModel::DeclareGlobal(const std::string& type, const std::string& key)
{
    const std::string previous = engine->GetDefaultNamespace();
    engine->SetDefaultNamespace("Pl");
    // A name that is already registered is skipped, since registering it twice would be an error
    // in the engine's configuration.
    const bool can = CanDeclare(engine, type, key) && engine->GetGlobalPropertyIndexByName(key.c_str()) < 0;
    engine->SetDefaultNamespace(previous.c_str());
    return can;
}

// Changes may nest: after two begins, the first end lowers the counter to 1 and only the second
// triggers the rebuild.
void CASScriptObjectModel::BeginCollectionChange() { ++changeCounter; }

void CASScriptObjectModel::EndCollectionChange()
{
    // An end without a begin leaves the counter at 0 instead of going negative, and still
    // rebuilds.
    if (changeCounter > 0)
        --changeCounter;
    if (changeCounter == 0)
        Rebuild();
}

void CASScriptObjectModel::Rebuild()
{
    if (storedSource == nullptr || block == nullptr)
        return;
    CScriptObjectEntries entries;
    storedSource->GetEntries(entries);
    std::unique_ptr<CASNameNode> root = BuildNameTree(entries);
    // The old layout stays in charge: the fresh tree supplies objects and element counts, but
    // names unknown to the layout are ignored because the compiled types have no place for them.
    if (layout)
        UpdateCollections(*layout, root.get(), *block, 0);
}

void CASScriptObjectModel::Disconnect()
{
    if (block != nullptr) {
        block->DetachAll();
        retired.push_back(block);
    }
    block = nullptr;
    totalSize = 0;
    layout.reset();
    topLevel.clear();
    // With no source, a late end of a collection change finds nothing to rebuild.
    storedSource = nullptr;
    elementSizes.clear();
    globalTypes.clear();
    changeCounter = 0;
}

} // namespace Pellit::AppEngineAngelScript
