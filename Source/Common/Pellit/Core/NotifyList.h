#pragma once

#include <cstdint>
#include <list>

namespace Pellit::Core {

namespace Detail {

// One notification pass running on the calling thread; passes of every list, innermost first.
struct CNotifyPassLink
{
    const void* list;
    CNotifyPassLink* outer;
};

// Initial-exec: a module loaded at run time reads it without the loader allocating on first use, which
// would otherwise happen on the audio thread.
[[gnu::tls_model("initial-exec")]] inline thread_local CNotifyPassLink* innermostNotifyPass = nullptr;

} // namespace Detail

// The listener list behind the event providers: entries in registration order, walked by notification
// passes that tolerate listeners adding and removing entries (themselves included) while they run. Each
// pass keeps its position on its own thread, so passes on several threads may run at once over a list
// that nobody changes meanwhile; adding and removing entries is not thread-safe.
template <class L>
class TNotifyList
{
public:
    struct Entry
    {
        L* listener;
    };

    TNotifyList() = default;
    TNotifyList(const TNotifyList&) = delete;
    TNotifyList& operator=(const TNotifyList&) = delete;

    void Add(L* listener) { entries.push_back(Entry{listener}); }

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

    // Calls call(listener) for every entry, skipping those that an outer pass of this list on the same
    // thread is calling. A nested pass walks the whole list, so once it ends the outer passes of this
    // list on this thread stop after their current listener returns.
    template <class F>
    void Pass(F&& call)
    {
        CPass pass(this);
        while (pass.next != entries.end()) {
            Entry* entry = &*pass.next;
            ++pass.next;
            if (entry->listener == nullptr || IsCalling(entry, pass.outer))
                continue;
            pass.current = entry;
            call(entry->listener);
            pass.current = nullptr;
        }
        for (CPass* outer = OuterOf(pass.outer); outer != nullptr; outer = OuterOf(outer->outer))
            outer->next = entries.end();
    }

private:
    using Iterator = typename std::list<Entry>::iterator;

    // Registered on the thread's chain for the pass's lifetime, exceptions included.
    struct CPass : Detail::CNotifyPassLink
    {
        explicit CPass(TNotifyList* owner)
            : Detail::CNotifyPassLink{owner, Detail::innermostNotifyPass},
              next(owner->entries.begin())
        {
            Detail::innermostNotifyPass = this;
        }
        CPass(const CPass&) = delete;
        CPass& operator=(const CPass&) = delete;
        ~CPass() { Detail::innermostNotifyPass = outer; }

        Entry* current = nullptr;
        Iterator next;
    };

    // The innermost pass of this list from link outward, or null.
    CPass* OuterOf(Detail::CNotifyPassLink* link) const noexcept
    {
        for (; link != nullptr; link = link->outer)
            if (link->list == this)
                return static_cast<CPass*>(link);
        return nullptr;
    }

    bool IsCalling(const Entry* entry, Detail::CNotifyPassLink* from) const noexcept
    {
        for (CPass* pass = OuterOf(from); pass != nullptr; pass = OuterOf(pass->outer))
            if (pass->current == entry)
                return true;
        return false;
    }

    // Passes of this list on this thread step over the removed entry.
    void Unlink(Iterator it)
    {
        for (CPass* pass = OuterOf(Detail::innermostNotifyPass); pass != nullptr; pass = OuterOf(pass->outer)) {
            if (pass->current == &*it)
                pass->current = nullptr;
            if (pass->next == it)
                ++pass->next;
        }
        entries.erase(it);
    }

    std::list<Entry> entries;
};

} // namespace Pellit::Core
