#pragma once

#include <cstdint>
#include <vector>

#include "Common/Pellit/Audio/DSP/FilterCascadeGainResponse.h"
#include "Common/Pellit/Math/ConstantFunction.h"
#include "Common/Pellit/Math/FunctionsOperation.h"
#include "PluginsFilters/Crossover/CrossoverBank.h"

namespace Pellit::Audio::DSP {

// The process-wide constant functions 1.0 and 0.0, built on first use.
const Math::CConstantFunction& ConstantOne();
const Math::CConstantFunction& ConstantZero();

// Magnitude responses of the crossover chain: G_c of each low-pass cascade, P_c = G_c^2,
// D_c = 1 - P_c, and the band paths R_0 = P_0, R_b = D_0 ... D_{b-1} P_b, R_last = D_0 ... D_{last-1}.
class CBandResponses
{
public:
    // Room for capacity crossovers of up to maxSections sections: rebuilding never allocates.
    CBandResponses(int32_t capacity, int32_t maxSections);
    // Fresh objects with the same shape.
    CBandResponses(const CBandResponses& other);
    CBandResponses& operator=(const CBandResponses&) = delete;

    // Copies the active crossovers' low-pass coefficients and re-wires the band responses.
    void Build(const Crossover::CCrossoverBank& bank, double sampleRate) noexcept;
    // Band b's response, or null outside the vector.
    const Math::IFunction* GetBandResponse(int32_t b) const noexcept;
    int32_t GetCapacity() const noexcept { return capacity; }

private:
    void Wire();

    int32_t capacity;
    int32_t maxSections;
    std::vector<Functions::CFilterCascadeGainResponse> gains;
    std::vector<Math::CFunctionsProduct> squares;
    std::vector<Math::CFunctionsDifference> complements;
    std::vector<Math::CFunctionsProduct> bands;
};

} // namespace Pellit::Audio::DSP
