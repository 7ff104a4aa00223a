#pragma once

// The package description sits with the product descriptions, below the frame.
#include "Common/Pellit/Audio/DSP/PackageInfo.h"
