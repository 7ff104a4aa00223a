#pragma once

#include <cstdint>
#include <list>

namespace Pellit::Core {

// The listener list behind the event providers: entries in registration order, each with a busy flag,
// walked by notification passes that tolerate listeners adding and removing entries (themselves
// included) while they run. Not thread-safe.
template <class L>
class TNotifyList
{
public:
    struct Entry
    {
        L* listener;
        bool busy;
    };

    TNotifyList() = default;
    TNotifyList(const TNotifyList&) = delete;
    TNotifyList& operator=(const TNotifyList&) = delete;

    void Add(L* listener) { entries.push_back(Entry{listener, false}); }

    // Removes every entry of the listener.
    void RemoveAll(const L* listener)
    {
        for (auto it = entries.begin(); it != entries.end();) {
            auto here = it++;
            if (here->listener == listener)
                Unlink(here);
        }
    }

    // Removes the first entry of the listener; false when there was none.
    bool RemoveFirst(const L* listener)
    {
        for (auto it = entries.begin(); it != entries.end(); ++it) {
            if (it->listener == listener) {
                Unlink(it);
                return true;
            }
        }
        return false;
    }

    bool IsEmpty() const noexcept { return entries.empty(); }
    uint64_t GetCount() const noexcept { return entries.size(); }

    // Calls call(listener) for every entry that is not busy. A nested pass walks the whole list and
    // leaves the shared position at the end, so the outer pass stops once its current listener returns.
    template <class F>
    void Pass(F&& call)
    {
        Frame frame{nullptr, top};
        top = &frame;
        next = entries.begin();
        while (next != entries.end()) {
            Entry* entry = &*next;
            ++next;
            frame.current = entry;
            if (entry->busy || entry->listener == nullptr)
                continue;
            entry->busy = true;
            try {
                call(entry->listener);
            } catch (...) {
                if (frame.current)
                    frame.current->busy = false;
                top = frame.outer;
                throw;
            }
            // The listener may have removed its own entry: the frame was cleared then.
            if (frame.current)
                frame.current->busy = false;
        }
        top = frame.outer;
    }

private:
    // One per running pass, innermost first, so that removing an entry that any pass is calling
    // clears that pass's pointer instead of leaving it dangling.
    struct Frame
    {
        Entry* current;
        Frame* outer;
    };

    using Iterator = typename std::list<Entry>::iterator;

    void Unlink(Iterator it)
    {
        for (Frame* f = top; f; f = f->outer) {
            if (f->current == &*it)
                f->current = nullptr;
        }
        if (next == it)
            ++next;
        entries.erase(it);
    }

    std::list<Entry> entries;
    Iterator next = entries.end();
    Frame* top = nullptr;
};

} // namespace Pellit::Core
