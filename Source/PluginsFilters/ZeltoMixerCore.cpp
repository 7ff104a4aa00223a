/*
 * Instantiates the multiband core template for the CMixerChannel channel type.
 */
#include "PluginsFilters/ZeltoMixerCore.h"

#include "PluginsFilters/MixerChannel.h"

namespace PluginsFilters {

template class TZeltoMixerCore<CMixerChannel>;

} // namespace PluginsFilters
