#include "Common/Pellit/SkinEngine/ParametrizedFunction.h"

namespace Pellit::AppEngine {

namespace {

// Walks the keys of a reference map; the map must not change while it is in use.
template <class Map>
class CKeyIterator : public Containers::IConstValueIterator<const char*>
{
public:
    explicit CKeyIterator(const Map& map) : map(map), current(map.end()) {}

    bool IsDone() const override { return current == map.end(); }
    void Close() override { current = map.end(); }
    void First() override { current = map.begin(); }
    void Next() override
    {
        if (current != map.end())
            ++current;
    }
    const char* GetValue() const override { return current->first.c_str(); }

private:
    const Map& map;
    typename Map::const_iterator current;
};

} // namespace

template <class I>
bool TParametrizedFunction<I>::SetParamValue(const char* id, double value)
{
    if (id == nullptr)
        return false;
    const auto found = params.find(id);
    if (found == params.end() || found->second.empty())
        return false;
    for (Placeholder* placeholder : found->second)
        placeholder->SetValue(value);
    return true;
}

template <class I>
template <class P, class F>
bool TParametrizedFunction<I>::SetProxies(References<P>& refs, const char* id, const F& f)
{
    if (id == nullptr)
        return false;
    const auto found = refs.find(id);
    if (found == refs.end() || found->second.empty())
        return false;
    // One clone for all proxies of the id: the first owns it, the others borrow it. The borrowers are
    // rebound before the owner lets the old clone go, so no proxy ever points at freed memory.
    const F* clone = f.Clone();
    std::vector<P*>& proxies = found->second;
    for (size_t i = 1; i < proxies.size(); ++i)
        proxies[i]->Reset(clone, 0);
    proxies[0]->Reset(clone, 1);
    return true;
}

template <class I>
template <class T>
Containers::IConstValueIterator<const char*>* TParametrizedFunction<I>::NewKeyIterator(const References<T>& refs)
{
    return new CKeyIterator<References<T>>(refs);
}

template class TParametrizedFunction<Math::IConstant>;
template class TParametrizedFunction<Math::IFunction>;
template class TParametrizedFunction<Math::IBinaryFunction>;

} // namespace Pellit::AppEngine
