#pragma once

#include <cstdint>
#include <string>

#include "Platform/COM/Stream.h"

namespace PellitExt::DXPlugin {

// The state block of the host stream that follows the persistence header: a 4-byte little-endian length
// L (text length + 1), then the XML text with its NUL.

// Largest state block a stream may claim; anything larger is refused before allocating.
inline constexpr uint32_t kMaxStateTextBytes = 64u * 1024u * 1024u;

// ((text length + 1) x 3) / 2 + 4: the block's size estimate (without the persistence header).
int32_t StateSizeEstimate(size_t textLength) noexcept;

// S_OK when both writes succeed in full, else E_FAIL.
HRESULT WriteStateText(IStream* stream, const std::string& text) noexcept;

// Reads one block into text (up to its first NUL within L bytes). E_FAIL for a short read, L = 0, an L
// beyond what the stream holds or beyond kMaxStateTextBytes; text is left untouched then.
HRESULT ReadStateText(IStream* stream, std::string& text) noexcept;

} // namespace PellitExt::DXPlugin
