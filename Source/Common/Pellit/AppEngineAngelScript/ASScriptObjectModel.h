#pragma once

#include "Common/Pellit/Core/Command.h"

#include <angelscript.h>

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Pellit::Runtime {
class IDynamicObject;
}

namespace Pellit::AppEngineAngelScript {

using namespace AngelScript;

class CASProxyBlock;

// The model objects to expose, by id, in the dictionary's own order (objects borrowed).
using CScriptObjectEntries = std::vector<std::pair<std::string, Runtime::IDynamicObject*>>;

// A live dictionary of the objects to expose: read again whenever a collection changes its count.
class IScriptObjectSource
{
public:
    // GUI thread.
    virtual void GetEntries(CScriptObjectEntries& entries) const = 0;
    virtual ~IScriptObjectSource() = default;
};

// One node of the tree of ids; keys are ordered byte by byte.
struct CASNameNode
{
    std::map<std::string, std::unique_ptr<CASNameNode>> named;
    std::map<std::string, std::unique_ptr<CASNameNode>> indexed;
    Runtime::IDynamicObject* object = nullptr;
    // The proxy kind of the object; a layout keeps it after its objects are gone.
    int kind = 0;
    std::string path;
    bool isNamespace = false;
};

// Builds the tree of ids of the given entries; the root is the namespace.
std::unique_ptr<CASNameNode> BuildNameTree(const CScriptObjectEntries& entries);

// The script object model of one skin: a script type per tree node with members, one proxy block for
// the whole tree, the top-level proxies as global variables "Pl::T key", and collections rebuilt as
// their counts change. The proxies are always laid out as the tree that registered the types (the
// layout), whatever objects the dictionary holds when they are built or rebuilt. Everything runs on
// the thread that owns the skin.
class CASScriptObjectModel
{
public:
    // Element indexes from this one on are not exposed: the index comes from a skin's id.
    static constexpr long MaxCollectionElements = 65536;

    CASScriptObjectModel();
    CASScriptObjectModel(const CASScriptObjectModel&) = delete;
    CASScriptObjectModel& operator=(const CASScriptObjectModel&) = delete;
    ~CASScriptObjectModel();

    // GUI thread: the tree and the types, registered in engine before any script is built.
    bool Prepare(asIScriptEngine* engine, const IScriptObjectSource& source);
    // GUI thread: the block, the proxies and the global variables; keeps the source (borrowed, until
    // Disconnect) for rebuilds.
    bool Build(asIScriptEngine* engine, const IScriptObjectSource& source);
    // GUI thread: detaches every proxy. The blocks stay allocated, since the engine's global variables
    // point into them, until ReleaseRetired after the engine was reset (or the destructor).
    void Disconnect();
    // GUI thread: drops the blocks that Disconnect or a second Build retired.
    void ReleaseRetired();

    // Handed to every collection proxy: they bracket a change of a collection's count.
    void BeginCollectionChange();
    void EndCollectionChange();

    // GUI thread: a top-level proxy of the last Build, its address in the block and its script type (in
    // namespace "Pl"); null for a key without a proxy. Keys that are no identifiers get no global variable.
    struct STopLevel
    {
        void* address = nullptr;
        std::string type;
    };
    const STopLevel* FindTopLevel(const std::string& key) const;

    // The number of the next type name: the models of one engine number their types in one sequence.
    unsigned GetClassCounter() const noexcept { return classCounter; }
    void SetClassCounter(unsigned counter) noexcept { classCounter = counter; }
    CASProxyBlock* GetBlock() const noexcept { return block; }
    size_t GetTotalSize() const noexcept { return totalSize; }

private:
    struct STypeResult
    {
        size_t size = 0;
        std::string typeName;
    };

    STypeResult BuildTypes(CASNameNode& node);
    // Constructs the proxies of layout's shape into block at offset, over the objects of node (which may
    // be null or have a different shape: missing objects give detached proxies).
    size_t Instantiate(const CASNameNode& layout, const CASNameNode* node, CASProxyBlock& target, size_t offset);
    size_t UpdateCollections(const CASNameNode& layout, const CASNameNode* node, CASProxyBlock& target, size_t offset);
    void FillCollection(const CASNameNode& layout, const CASNameNode* node, class CASCollectionProxy& collection,
                        bool update);
    void Rebuild();
    bool DeclareGlobal(const std::string& type, const std::string& key);

    asIScriptEngine* engine = nullptr;
    std::unique_ptr<CASNameNode> layout;
    std::map<std::string, STopLevel> topLevel;
    unsigned classCounter = 0;
    std::unordered_map<std::string, std::string> globalTypes;
    std::unordered_map<std::string, size_t> elementSizes;
    size_t totalSize = 0;
    CASProxyBlock* block = nullptr;
    std::vector<CASProxyBlock*> retired;
    const IScriptObjectSource* storedSource = nullptr;
    unsigned changeCounter = 0;
    Core::TCommand<CASScriptObjectModel> beginCommand;
    Core::TCommand<CASScriptObjectModel> endCommand;
};

} // namespace Pellit::AppEngineAngelScript
