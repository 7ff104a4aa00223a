#pragma once

#include <type_traits>
#include <utility>

namespace Pellit::Core {

// A base whose only part is one T: a class that derives from it first has the T built before its
// other bases and destroyed after them. The tag tells apart two holders of one type in one class.
template <class T, int Tag = 0>
class THolder
{
public:
    THolder() = default;
    template <class First, class... Rest>
    requires(!std::is_same_v<std::remove_cvref_t<First>, THolder>) explicit THolder(First&& first, Rest&&... rest)
        : held(std::forward<First>(first), std::forward<Rest>(rest)...)
    {}
    virtual ~THolder() = default;

    T& GetHeld() noexcept { return held; }
    const T& GetHeld() const noexcept { return held; }

protected:
    T held{};
};

// The same scheme, non-polymorphic, for a base that must add no virtual table.
template <class T, int Tag = 0>
class TRefHolder
{
public:
    TRefHolder() = default;
    template <class First, class... Rest>
    requires(!std::is_same_v<std::remove_cvref_t<First>, TRefHolder>) explicit TRefHolder(First&& first, Rest&&... rest)
        : held(std::forward<First>(first), std::forward<Rest>(rest)...)
    {}

    T& GetHeld() noexcept { return held; }
    const T& GetHeld() const noexcept { return held; }

protected:
    T held{};
};

} // namespace Pellit::Core
