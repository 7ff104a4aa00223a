#pragma once

#include "Platform/VST3/VST3Interface.h"

#include <string>

namespace Pellit::Audio::VST3Host {

// UTF-16 text (zero-terminated, at most max units) as UTF-8; unpaired surrogates become U+FFFD.
std::string ToUtf8(const Steinberg::char16* text, size_t max = 128);
// UTF-8 text into a zero-terminated UTF-16 buffer of size units, cut at a whole character.
void ToUtf16(const char* text, Steinberg::char16* target, size_t size);

} // namespace Pellit::Audio::VST3Host
