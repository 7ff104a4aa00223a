/*
 * Keeps the number of built items equal to a wanted count. Each change of the count goes through
 * UpdateItems, which announces it, has the factory make or destroy items and then announces that
 * it is done. A FOREACH listens to both events of its sources: on the first it disconnects items
 * about to lose their source item, on the second it takes the smallest source count as its own.
 * Pre-compilation puts a single item at index 0 and holds UpdateItems back until that item is
 * destroyed. Teardown goes from the followers to the sources.
 */
#include "Common/Pellit/SkinEngine/SkinCollection.h"

#include <algorithm>
#include <string>

namespace Pellit::AppEngine {

namespace {

// Count listeners that change the count again make the update run once more; a skin whose listeners
// never settle stops here.
constexpr int kMaxUpdatePasses = 8;

// Builds the id of an item: "list" and 3 give "list[3]", and a negative index gives "list[]", the
// form used for the pre-compilation item.
std::string ItemValue(const char* id, int32_t index)
{
    std::string value = id != nullptr ? id : "";
    value += '[';
    if (index >= 0)
        value += std::to_string(index);
    value += ']';
    return value;
}

} // namespace

CSkinCollectionBase::CSkinCollectionBase(const char* id) : id(id != nullptr ? id : "") {}

CSkinCollectionBase::~CSkinCollectionBase()
{
    // The followers' items may be built over this one's items: they go first.
    while (!followers.empty()) {
        CForEachSkinCollection* follower = followers.back();
        // OnSourceDestroyed does not touch this list, so the entry must be taken off here or the
        // loop would not end.
        followers.pop_back();
        follower->OnSourceDestroyed(this);
    }
    // The count goes to 0 first because DestroyPreCompileItem ends in UpdateItems, which would
    // otherwise build items up to the old count. The calls below resolve to this class's own
    // versions, since the derived part is already gone.
    count = 0;
    DisconnectPreCompileItem();
    DestroyPreCompileItem();
    UpdateItems();
    factory.reset();
}

void CSkinCollectionBase::SetItemName(const char* name) { itemName = name != nullptr ? name : ""; }

void CSkinCollectionBase::SetItemFactory(ISkinCollectionItemFactory* newFactory)
{
    if (factory != nullptr) {
        // The old items have to go through the factory that made them. With a count of 5, the old
        // factory is taken down to 0, then the count is restored and the new factory builds 5.
        const int32_t wanted = count;
        count = 0;
        DisconnectPreCompileItem();
        DestroyPreCompileItem();
        UpdateItems();
        count = wanted;
    }
    factory.reset(newFactory);
    UpdateItems();
}

void CSkinCollectionBase::AddItemAttributes(Containers::INamedAttributes&, int32_t) {}

void CSkinCollectionBase::DisconnectItems(int32_t from, int32_t to)
{
    if (factory == nullptr)
        return;
    // The range is cut to the existing slots: 3 to 10 with five slots disconnects 3 and 4. Empty
    // slots are skipped.
    const int32_t end = std::min(to, factory->GetCount());
    for (int32_t i = std::max(from, 0); i < end; ++i) {
        if (ISkinCollectionItem* item = factory->GetItem(i))
            item->Disconnect();
    }
}

void CSkinCollectionBase::UpdateItems()
{
    // A listener or an item's content that changes the count while the items change only moves the
    // target: the running update follows it.
    if (updating)
        return;
    updating = true;
    for (int pass = 0; pass < kMaxUpdatePasses && factory != nullptr && !preCompiled; ++pass) {
        const int32_t old = std::max(factory->GetCount(), 0);
        // Read anew in each pass, which is how a change made during the update is picked up. If
        // the count goes from 2 to 5 and a changed listener then sets 3, the next pass removes
        // items 3 and 4.
        const int32_t wanted = std::clamp(count, 0, MaxItemCount);
        if (old == wanted)
            break;
        changingEvents.Notify(wanted);
        // The listeners just called may have removed the factory.
        if (factory == nullptr)
            break;
        // Growing appends the slots here, and shrinking drops them in EndCountChange, so the item
        // calls in between find their slots in both directions.
        factory->BeginCountChange(wanted - old);
        if (wanted < old) {
            // All leaving items are disconnected before the first is destroyed, so none of them is
            // still connected while its neighbours go.
            DisconnectItems(wanted, old);
            for (int32_t i = wanted; i < old; ++i)
                factory->DestroyItem(i);
        } else {
            for (int32_t i = old; i < wanted; ++i) {
                Containers::CNamedAttributes attributes;
                attributes.SetValue(itemName.c_str(), ItemValue(id.c_str(), i).c_str());
                AddItemAttributes(attributes, i);
                // The result is not used: an item whose content reported an error keeps its slot.
                factory->CreateItem(i, attributes);
            }
        }
        factory->EndCountChange(wanted - old);
        changedEvents.Notify();
    }
    updating = false;
}

bool CSkinCollectionBase::PreCompile()
{
    if (preCompiled)
        return true;
    // Items that exist already (a source that had items before the build) stand in for the throw-away one.
    if (factory != nullptr && factory->GetCount() != 0)
        return PreCompileSources();
    // Set before anything is built, so that a count change during pre-compilation is just stored
    // and a repeated call returns at once.
    preCompiled = true;
    // The sources come first because this collection's item refers to their items by ids such as
    // "a[]".
    bool result = PreCompileSources();
    if (factory == nullptr)
        return result;
    Containers::CNamedAttributes attributes;
    attributes.SetValue(itemName.c_str(), ItemValue(id.c_str(), -1).c_str());
    AddItemAttributes(attributes, -1);
    factory->BeginCountChange(1);
    // The call stands left of && so that the item is built even when a source failed.
    result = factory->CreatePreCompileItem(0, attributes) && result;
    factory->EndCountChange(1);
    return result;
}

void CSkinCollectionBase::DisconnectPreCompileItem()
{
    // Without the preCompiled flag, slot 0 holds an ordinary item, which must not be touched.
    // DestroyPreCompileItem checks the same.
    if (!preCompiled || factory == nullptr || factory->GetCount() == 0)
        return;
    if (ISkinCollectionItem* item = factory->GetItem(0))
        item->Disconnect();
}

void CSkinCollectionBase::DestroyPreCompileItem()
{
    if (preCompiled && factory != nullptr && factory->GetCount() != 0) {
        factory->BeginCountChange(-1);
        factory->DestroyItem(0);
        factory->EndCountChange(-1);
    }
    // Must be cleared before UpdateItems, which does nothing while it is set.
    preCompiled = false;
    // A count set while the throw-away item existed is applied now.
    UpdateItems();
}

void CSkinCollectionBase::Disconnect()
{
    if (factory != nullptr)
        DisconnectItems(0, factory->GetCount());
}

// ---- COLLECTION

int32_t CSkinCollection::ClampCount(int32_t value) const noexcept
{
    // With a range of 2 to 5, a value of 9 becomes 5 and 0 becomes 2.
    value = std::max(value, minCount);
    value = std::min(value, maxCount);
    return std::clamp(value, 0, MaxItemCount);
}

void CSkinCollection::SetCountRange(int32_t min, int32_t max)
{
    // The maximum is settled first because it caps the minimum: 6 and 4 give a range of 4 to 4.
    maxCount = std::clamp(max, 0, MaxItemCount);
    minCount = std::min(std::clamp(min, 0, MaxItemCount), maxCount);
}

void CSkinCollection::SetCount(int32_t newCount)
{
    count = ClampCount(newCount);
    UpdateItems();
}

// ---- FOREACH

CForEachSkinCollection::CForEachSkinCollection(const char* id) : CSkinCollectionBase(id) {}

CForEachSkinCollection::~CForEachSkinCollection()
{
    // The items are disconnected while the sources are still attached; the base destructor
    // destroys them later.
    DisconnectItems(0, GetItemFactory() != nullptr ? GetItemFactory()->GetCount() : 0);
    DetachSources();
}

void CForEachSkinCollection::AddSourceCollection(const char* sourceId, DataModel::IConstCollection* collection,
                                                 bool update)
{
    auto* skinCollection = dynamic_cast<CSkinCollectionBase*>(collection);
    // A null collection is entered too: it has no say in the count, but its id still gives the
    // items an attribute.
    sources.push_back(Source{Core::CCharString(sourceId != nullptr ? sourceId : ""), collection, skinCollection});
    if (collection != nullptr) {
        collection->GetCountChangingEvents().AddNotify(&sourceChangingListener);
        collection->GetCountChangedEvents().AddNotify(&sourceChangedListener);
        if (skinCollection != nullptr)
            skinCollection->followers.push_back(this);
    }
    if (update)
        UpdateFromSources();
}

void CForEachSkinCollection::UpdateFromSources()
{
    ComputeCount();
    UpdateItems();
}

void CForEachSkinCollection::ComputeCount()
{
    bool any = false;
    int32_t smallest = 0;
    // Counts of 5 and 3 give 3. The any flag lets the first live source set the value, as starting
    // from 0 would keep the minimum at 0.
    for (const Source& source : sources) {
        if (source.collection == nullptr)
            continue;
        const int32_t n = source.collection->GetCount();
        smallest = any ? std::min(smallest, n) : n;
        any = true;
    }
    count = any && smallest >= 1 ? std::min(smallest, MaxItemCount) : 0;
}

void CForEachSkinCollection::OnSourceChanging(int newCount)
{
    // The items built over the source's leaving items are cut loose before those go.
    if (GetItemFactory() != nullptr && newCount < count)
        DisconnectItems(newCount, count);
}

void CForEachSkinCollection::OnSourceChanged() { UpdateFromSources(); }

void CForEachSkinCollection::OnSourceDestroyed(const CSkinCollectionBase* source)
{
    // Only the source's base class is left: its providers are reached directly.
    for (Source& entry : sources) {
        if (entry.collection == nullptr || entry.skinCollection != source)
            continue;
        entry.skinCollection->changingEvents.RemoveNotify(&sourceChangingListener);
        entry.skinCollection->changedEvents.RemoveNotify(&sourceChangedListener);
        // The entry stays in the list without a collection, so the count ignores it while later
        // items still get its attribute.
        entry.collection = nullptr;
        entry.skinCollection = nullptr;
    }
    // The count can also rise: with sources of 2 and 5 items, losing the first gives 5.
    ComputeCount();
    UpdateItems();
}

void CForEachSkinCollection::DetachSources()
{
    for (Source& entry : sources) {
        if (entry.collection == nullptr)
            continue;
        entry.collection->GetCountChangingEvents().RemoveNotify(&sourceChangingListener);
        entry.collection->GetCountChangedEvents().RemoveNotify(&sourceChangedListener);
        if (entry.skinCollection != nullptr) {
            auto& list = entry.skinCollection->followers;
            // Otherwise the source's destructor would call a follower that may no longer exist.
            list.erase(std::remove(list.begin(), list.end(), this), list.end());
        }
    }
    sources.clear();
}

void CForEachSkinCollection::Disconnect()
{
    CSkinCollectionBase::Disconnect();
    DetachSources();
}

void CForEachSkinCollection::AddItemAttributes(Containers::INamedAttributes& attributes, int32_t index)
{
    const std::string suffix = std::string("_") + GetItemName();
    for (const Source& source : sources) {
        // For source "a", item name "item_id" and index 2, this sets a_item_id to "a[2]"; index -1
        // gives "a[]".
        attributes.SetValue((std::string(source.id.c_str()) + suffix).c_str(),
                            ItemValue(source.id.c_str(), index).c_str());
    }
}

void CForEachSkinCollection::DisconnectPreCompileItem()
{
    // This collection's item goes first, since it is built over those of the sources.
    CSkinCollectionBase::DisconnectPreCompileItem();
    std::vector<CSkinCollectionBase*> skinSources;
    for (const Source& source : sources)
        if (source.skinCollection != nullptr)
            skinSources.push_back(source.skinCollection);
    for (CSkinCollectionBase* source : skinSources)
        source->DisconnectPreCompileItem();
}

void CForEachSkinCollection::DestroyPreCompileItem()
{
    CSkinCollectionBase::DestroyPreCompileItem();
    // Taken first: a source's count change reaches this collection while it runs.
    std::vector<CSkinCollectionBase*> skinSources;
    for (const Source& source : sources)
        if (source.skinCollection != nullptr)
            skinSources.push_back(source.skinCollection);
    for (CSkinCollectionBase* source : skinSources)
        source->DestroyPreCompileItem();
}

bool CForEachSkinCollection::PreCompileSources()
{
    bool result = true;
    for (const Source& source : sources) {
        // PreCompile stands left of && so that the remaining sources are still built after one has
        // failed.
        if (source.collection != nullptr)
            result = source.collection->PreCompile() && result;
    }
    return result;
}

} // namespace Pellit::AppEngine
