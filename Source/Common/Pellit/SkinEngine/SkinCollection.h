#pragma once

#include "Common/Pellit/Containers/Count.h"
#include "Common/Pellit/Containers/NamedAttributes.h"
#include "Common/Pellit/Core/ArgEventProvider.h"
#include "Common/Pellit/Core/CharString.h"
#include "Common/Pellit/Core/Command.h"
#include "Common/Pellit/Core/EventProvider.h"
#include "Common/Pellit/DataModel/Objects/Collection.h"
#include "Common/Pellit/SkinEngine/SkinModelFactory.h"

#include <cstdint>
#include <memory>
#include <vector>

// The collections of a skin: a count of items built from the recorded content of a COLLECTION or
// FOREACH element, and the factories that make and destroy those items. Everything here runs on the
// thread that loads the skin (the GUI thread); nothing is locked.
namespace Pellit::AppEngine {

class CForEachSkinCollection;

// One item of a collection: its objects (and widgets) built from the recorded content. Disconnect and
// the destructor are called on the thread that loads the skin.
class ISkinCollectionItem : public virtual Core::IDisconnect
{};

// Makes and destroys the items of one collection in numbered slots (GetCount: the number of slots).
class ISkinCollectionItemFactory : public virtual Containers::IConstCount
{
public:
    // Called on the thread that loads the skin, as every operation below. delta >= 1 appends delta
    // empty slots.
    virtual void BeginCountChange(int32_t delta) = 0;
    // Builds the item of slot index; false when its content reported an error (the item is kept).
    virtual bool CreateItem(int32_t index, const Containers::IConstNamedAttributes& attributes) = 0;
    // The same for the throw-away item built while the collections are pre-compiled.
    virtual bool CreatePreCompileItem(int32_t index, const Containers::IConstNamedAttributes& attributes) = 0;
    // Destroys the item of slot index, if any, and leaves the slot empty.
    virtual void DestroyItem(int32_t index) = 0;
    // The item of slot index; null for an empty slot or an index out of range.
    virtual ISkinCollectionItem* GetItem(int32_t index) = 0;
    // delta < 0 drops -delta slots from the end.
    virtual void EndCountChange(int32_t delta) = 0;
};

// What COLLECTION and FOREACH share: the wanted count, the item factory that builds the items to it, the
// count events and the pre-compilation item. The factory holds exactly count items after each change,
// indexes 0 to count - 1; while the pre-compilation item exists it is the only one, at index 0. GUI
// thread only.
class CSkinCollectionBase : public virtual DataModel::IConstCollection, public virtual IModelCollectionPreCompile
{
public:
    // The most items one collection holds: each item is a whole model built from the content.
    static constexpr int32_t MaxItemCount = 4096;

    explicit CSkinCollectionBase(const char* id);
    CSkinCollectionBase(const CSkinCollectionBase&) = delete;
    CSkinCollectionBase& operator=(const CSkinCollectionBase&) = delete;
    // Destroys every item (count 0), then the factory.
    ~CSkinCollectionBase() override;

    const char* GetId() const noexcept { return id.c_str(); }
    // The attribute through which an item's content reads its own id ("item_id" by default).
    void SetItemName(const char* name);
    const char* GetItemName() const noexcept { return itemName.c_str(); }
    // Takes ownership (a factory set before is destroyed with its items) and builds the items to the count.
    void SetItemFactory(ISkinCollectionItemFactory* factory);
    ISkinCollectionItemFactory* GetItemFactory() const noexcept { return factory.get(); }
    bool IsPreCompiled() const noexcept { return preCompiled; }

    int32_t GetCount() const override { return count; }
    Core::TIArgEventProvider<int>& GetCountChangingEvents() override { return changingEvents; }
    Core::IEventProvider& GetCountChangedEvents() override { return changedEvents; }
    // Builds the one throw-away item whose ids carry "[]" in place of an index; once until it is dropped.
    bool PreCompile() override;
    void DisconnectPreCompileItem() override;
    void DestroyPreCompileItem() override;
    void Disconnect() override;

protected:
    // Attributes an item gets besides the standard one; index -1 for the pre-compilation item.
    virtual void AddItemAttributes(Containers::INamedAttributes& attributes, int32_t index);
    virtual bool PreCompileSources() { return true; }
    // Brings the factory's items to the count; nothing while the pre-compilation item exists.
    void UpdateItems();
    void DisconnectItems(int32_t from, int32_t to);

    int32_t count = 0;

private:
    friend class CForEachSkinCollection;

    Core::CCharString id;
    Core::CCharString itemName{"item_id"};
    std::unique_ptr<ISkinCollectionItemFactory> factory;
    bool preCompiled = false;
    bool updating = false;
    Core::TArgEventProvider<int> changingEvents;
    Core::CEventProvider changedEvents;
    // The FOREACH collections that follow this one; told before this one goes.
    std::vector<CForEachSkinCollection*> followers;
};

// COLLECTION: the count is set from outside (its count parameter, a restored state), held inside
// [min, max] and [0, MaxItemCount]. GUI thread only.
class CSkinCollection : public CSkinCollectionBase, public virtual DataModel::ICollection
{
public:
    explicit CSkinCollection(const char* id) : CSkinCollectionBase(id) {}

    // Clamped into the range, then the items follow.
    void SetCount(int32_t newCount) override;
    // Bounds of later counts, inside [0, MaxItemCount]; a min above max becomes max. Applied to the next
    // SetCount.
    void SetCountRange(int32_t min, int32_t max);
    int32_t GetMinCount() const noexcept { return minCount; }
    int32_t GetMaxCount() const noexcept { return maxCount; }
    int32_t ClampCount(int32_t value) const noexcept;

private:
    int32_t minCount = 0;
    int32_t maxCount = MaxItemCount;
};

// FOREACH: one item per index that all its source collections have; the count is the smallest source
// count (0 without sources). GUI thread only.
class CForEachSkinCollection : public CSkinCollectionBase
{
    friend class CSkinCollectionBase;

public:
    explicit CForEachSkinCollection(const char* id);
    // Cuts loose from the sources first.
    ~CForEachSkinCollection() override;

    // Borrowed: the source must stay alive until Disconnect. Follows the source's count from here on;
    // without update the count and items wait for UpdateFromSources (so that sources attached together
    // give every item all their attributes).
    void AddSourceCollection(const char* sourceId, DataModel::IConstCollection* collection, bool update = true);
    void UpdateFromSources();
    size_t GetSourceCount() const noexcept { return sources.size(); }
    void Disconnect() override;
    // The throw-away items of the sources go with this one: a source pre-compiled for it may belong to no
    // pass that would take its item away (a model parsed again over the same collections).
    void DisconnectPreCompileItem() override;
    void DestroyPreCompileItem() override;

protected:
    void AddItemAttributes(Containers::INamedAttributes& attributes, int32_t index) override;
    bool PreCompileSources() override;

private:
    struct Source
    {
        Core::CCharString id;
        DataModel::IConstCollection* collection;
        // The same when it is a skin collection, which tells its followers before it goes.
        CSkinCollectionBase* skinCollection;
    };

    void ComputeCount();
    // A source on its way out: dropped before its items go.
    void OnSourceDestroyed(const CSkinCollectionBase* source);
    void OnSourceChanging(int newCount);
    void OnSourceChanged();
    void DetachSources();

    std::vector<Source> sources;
    Core::TArgCommand<CForEachSkinCollection, int> sourceChangingListener{this,
                                                                          &CForEachSkinCollection::OnSourceChanging};
    Core::TCommand<CForEachSkinCollection> sourceChangedListener{this, &CForEachSkinCollection::OnSourceChanged};
};

} // namespace Pellit::AppEngine
