#pragma once

#include "Common/Pellit/Core/ArgEventProvider.h"

namespace Pellit::CoreUtilities {

// An argument event provider that re-fires, with the same argument, every notification of two others
// (borrowed; they must outlive the mux).
template <class A>
class TArgEventProviderMux : public Pellit::Core::TArgEventProvider<A>
{
public:
    using Source = Pellit::Core::TIArgEventProvider<A>;

    TArgEventProviderMux(Source* first, Source* second)
        : first(first),
          second(second),
          forward(this, &TArgEventProviderMux::Forward)
    {
        if (first)
            first->AddNotify(&forward);
        if (second)
            second->AddNotify(&forward);
    }
    TArgEventProviderMux(const TArgEventProviderMux&) = delete;
    TArgEventProviderMux& operator=(const TArgEventProviderMux&) = delete;

    ~TArgEventProviderMux() override
    {
        if (first)
            first->RemoveNotify(&forward);
        if (second)
            second->RemoveNotify(&forward);
    }

private:
    void Forward(A argument) { this->Notify(static_cast<A>(argument)); }

    Source* first;
    Source* second;
    Pellit::Core::TArgCommand<TArgEventProviderMux, A> forward;
};

} // namespace Pellit::CoreUtilities
