#pragma once

#include "Common/Pellit/Core/2DGeometry.h"

namespace Pellit::Core {

// The plug-in settings dialog: the size of each of its pages and of the whole dialog.
inline constexpr C2DSize SettingsDialogPageSize(685, 510);
inline constexpr C2DSize SettingsDialogSize(700, 540);

} // namespace Pellit::Core
