/*
 * Both readings go through one function-local static, so C++ builds the tables on the first call,
 * even with several threads calling at once.
 */
#include "PluginsFilters/MeterTables.h"

#include <cmath>

#include "Common/Pellit/Math/LookupTable.h"

namespace PluginsFilters {

namespace {

using CTable = Pellit::Core::TLookupTable<double, Pellit::Core::TLinearInterpolator<double>>;

double TodB(double x) { return 20.0 * std::log10(x); }

struct CMeterTables
{
    // 10^(-60/20) is 0.001, so log10 starts above zero.
    CTable level{2048, &TodB, std::pow(10.0, -60.0 / 20.0), 1.0};
    CTable over{2048, &TodB, 1.0, std::pow(10.0, 10.0 / 20.0)};
};

const CMeterTables& Tables()
{
    static const CMeterTables tables;
    return tables;
}

} // namespace

double MeterLevelTodB(double level) noexcept { return Tables().level.GetValue(level); }

double MeterOverTodB(double level) noexcept { return Tables().over.GetValue(level); }

} // namespace PluginsFilters
