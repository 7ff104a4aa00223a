/*
 * Keeps undo steps as an ordered list of snapshots with a cursor on the step the applicative
 * object is in. Storing serializes the object against the snapshot under the cursor, drops the
 * steps after it and appends the new one. Undo and redo move the cursor by one and let the object
 * read itself back, from the full snapshot or from a difference. The cursor is end() exactly while
 * the list is empty. Availability is sampled before a change so that listeners hear only real
 * transitions.
 */
#include "Common/Pellit/Serialization/IncrementalHistoryManager.h"

#include <iterator>
#include <memory>

namespace Pellit::Serialization {

CIncrementalHistoryManager::CIncrementalHistoryManager(ISerializable* applicative)
    : current(snapshots.end()),
      applicative(applicative)
{
    context.SetValue("ApplicativeContext", "Undo");
}

// The list holds plain pointers, so the snapshots are deleted here, while the context they point
// to still exists.
CIncrementalHistoryManager::~CIncrementalHistoryManager() { ClearHistory(); }

void CIncrementalHistoryManager::SetApplicative(ISerializable* object)
{
    ClearHistory();
    applicative = object;
}

bool CIncrementalHistoryManager::CanUndo() const { return current != snapshots.end() && current != snapshots.begin(); }

bool CIncrementalHistoryManager::CanRedo() const
{
    return current != snapshots.end() && std::next(current) != snapshots.end();
}

const CIncrementalMemDataObject* CIncrementalHistoryManager::GetCurrentSnapshot() const
{
    return current != snapshots.end() ? *current : nullptr;
}

void CIncrementalHistoryManager::StoreState()
{
    const bool couldRedo = CanRedo();
    const bool couldUndo = CanUndo();
    if (applicative == nullptr || maxCount == 0)
        return;
    CIncrementalMemDataObject* previous = current != snapshots.end() ? *current : nullptr;
    auto snapshot = std::make_unique<CIncrementalMemDataObject>(previous, false, &context);
    if (!applicative->Serialize(*snapshot))
        return; // a half-written state is no step to return to
    // The first snapshot has no predecessor, so it never counts as unchanged and is stored even if
    // empty.
    if (snapshot->IsUnchanged())
        return;
    if (current != snapshots.end()) {
        for (auto it = std::next(current); it != snapshots.end();) {
            delete *it;
            it = snapshots.erase(it);
            --count;
        }
    }
    snapshots.push_back(snapshot.release());
    current = std::prev(snapshots.end());
    ++count;
    // With a limit of 3, a fourth step removes the oldest, and the new front drops its link to the
    // deleted snapshot.
    if (maxCount != -1 && count > static_cast<uint32_t>(maxCount)) {
        delete snapshots.front();
        snapshots.pop_front();
        --count;
        snapshots.front()->ClearPrevious();
    }
    storeEvents.Notify();
    if (!couldUndo && current != snapshots.begin())
        undoEvents.Notify();
    if (couldRedo)
        redoEvents.Notify();
}

void CIncrementalHistoryManager::Restore(Snapshots::iterator left)
{
    if (incrementalRestore) {
        CIncrementalMemDataObject difference(&context);
        // Undo and redo move by one step, so the two snapshots are neighbours, as BuildDifference
        // requires.
        CIncrementalMemDataObject::BuildDifference(*left, *current, &difference);
        applicative->DeSerialize(difference);
    } else {
        applicative->DeSerialize(**current);
    }
}

void CIncrementalHistoryManager::Undo()
{
    if (!CanUndo() || applicative == nullptr)
        return;
    const bool couldRedo = CanRedo();
    // Stays set until the listeners have been notified, so a handler can tell a restore from an
    // edit.
    restoring = true;
    auto left = current;
    --current;
    Restore(left);
    if (!CanUndo())
        undoEvents.Notify();
    if (!couldRedo)
        redoEvents.Notify();
    restoring = false;
}

void CIncrementalHistoryManager::Redo()
{
    if (!CanRedo() || applicative == nullptr)
        return;
    const bool couldUndo = CanUndo();
    restoring = true;
    auto left = current;
    ++current;
    Restore(left);
    if (!CanRedo())
        redoEvents.Notify();
    if (!couldUndo)
        undoEvents.Notify();
    restoring = false;
}

void CIncrementalHistoryManager::UpdateCurrentState()
{
    if (applicative == nullptr)
        return;
    if (current == snapshots.end()) {
        StoreState();
        return;
    }
    // Written aside first, so that a failed serialization leaves the current step as it was.
    CIncrementalMemDataObject* snapshot = *current;
    CIncrementalMemDataObject fresh(snapshot->GetPrevious(), false, &context);
    // Taking over the entries keeps the snapshot's address, to which the list and the next
    // snapshot's link refer.
    if (applicative->Serialize(fresh))
        snapshot->TakeEntriesOf(fresh);
}

void CIncrementalHistoryManager::ClearHistory()
{
    const bool couldRedo = CanRedo();
    const bool couldUndo = CanUndo();
    // Newest first: each snapshot goes before the one it refers to.
    while (!snapshots.empty()) {
        delete snapshots.back();
        snapshots.pop_back();
    }
    current = snapshots.end();
    count = 0;
    if (couldRedo)
        redoEvents.Notify();
    if (couldUndo)
        undoEvents.Notify();
}

} // namespace Pellit::Serialization
