#pragma once

#include <cstdint>
#include <list>

#include "Common/Pellit/Containers/NamedAttributes.h"
#include "Common/Pellit/Core/EventProvider.h"
#include "Common/Pellit/Serialization/IncrementalMemDataObject.h"
#include "Common/Pellit/Serialization/Serializable.h"

namespace Pellit::Serialization {

// Not synchronised: called on the thread that owns the object, one call at a time.
class IHistoryManager
{
public:
    virtual bool CanRedo() const = 0;
    virtual bool CanUndo() const = 0;
    virtual void Redo() = 0;
    virtual void Undo() = 0;
    virtual void StoreState() = 0;
    virtual void UpdateCurrentState() = 0;
    virtual void ClearHistory() = 0;
    virtual bool IsRestoring() const = 0;
    // Fired when redo availability changes.
    virtual Core::IEventProvider& GetRedoEvents() = 0;
    // Fired when undo availability changes.
    virtual Core::IEventProvider& GetUndoEvents() = 0;
    virtual ~IHistoryManager() = default;
};

// Undo and redo of one applicative object's state. Each step is a snapshot chained to the one before it,
// sharing every unchanged value; snapshots and difference streams carry the context
// "ApplicativeContext" = "Undo".
class CIncrementalHistoryManager : public virtual IHistoryManager
{
public:
    explicit CIncrementalHistoryManager(ISerializable* applicative);
    CIncrementalHistoryManager(const CIncrementalHistoryManager&) = delete;
    CIncrementalHistoryManager& operator=(const CIncrementalHistoryManager&) = delete;
    ~CIncrementalHistoryManager() override;

    // Fired after every stored step.
    virtual Core::IEventProvider& GetStoreEvents() { return storeEvents; }

    // -1: no limit; 0: nothing is stored. Takes effect at the next store, which drops at most one step.
    void SetMaxCount(int32_t maxCount) { this->maxCount = maxCount; }
    int32_t GetMaxCount() const { return maxCount; }
    void SetIncrementalRestore(bool incremental) { incrementalRestore = incremental; }
    void SetApplicative(ISerializable* object);

    bool CanRedo() const override;
    bool CanUndo() const override;
    void Redo() override;
    void Undo() override;
    // A state whose serialization fails is not stored.
    void StoreState() override;
    void UpdateCurrentState() override;
    void ClearHistory() override;
    bool IsRestoring() const override { return restoring; }
    Core::IEventProvider& GetRedoEvents() override { return redoEvents; }
    Core::IEventProvider& GetUndoEvents() override { return undoEvents; }

    uint32_t GetCount() const { return count; }
    const CIncrementalMemDataObject* GetCurrentSnapshot() const;
    const Containers::IConstNamedAttributes& GetContext() const { return context; }

private:
    using Snapshots = std::list<CIncrementalMemDataObject*>;

    void Restore(Snapshots::iterator left);

    Snapshots snapshots;
    Snapshots::iterator current;
    ISerializable* applicative;
    Core::CEventProvider undoEvents;
    Core::CEventProvider redoEvents;
    Core::CEventProvider storeEvents;
    Containers::CNamedAttributes context;
    uint32_t count = 0;
    int32_t maxCount = -1;
    bool incrementalRestore = false;
    bool restoring = false;
};

} // namespace Pellit::Serialization
