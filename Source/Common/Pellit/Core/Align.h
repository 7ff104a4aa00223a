#pragma once

#include <cstdint>

namespace Pellit::Core::Align {

// Alignments of a box within a larger one. Stored as plain 32-bit values: values outside the named
// ones can be held, and whoever places the box decides what they mean.
enum class EHAlign : int32_t
{
    Left = 0,
    Center = 1,
    Right = 2,
};

enum class EVAlign : int32_t
{
    Top = 0,
    Center = 1,
    Bottom = 2,
};

} // namespace Pellit::Core::Align
