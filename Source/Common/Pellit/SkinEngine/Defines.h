#pragma once

#include "Common/Pellit/Containers/NamedAttributes.h"
#include "Common/Pellit/Core/CharString.h"

// Dollar substitution of defines. Called on the thread that runs the parse.
namespace Pellit::AppEngine {

// The longest text a substitution makes: a value that doubles itself at each turn of a loop would
// otherwise take the memory after a few dozen turns.
constexpr size_t MaxExpandedLength = 1u << 20;

// Replaces every delimited name that table defines by its value, in one pass (values are not scanned
// again); names without a value stay as written, delimiters included. True when something was replaced.
// A result longer than MaxExpandedLength is not made: text becomes empty (so that a value doubling
// itself stops growing) and tooLong (when given) is set.
bool ExpandDefines(const Containers::IConstNamedAttributes& table, Core::CCharString& text, char delimiter,
                   bool* tooLong = nullptr);

// ExpandDefines on every attribute value; changed values are written back.
bool ExpandAttributes(const Containers::IConstNamedAttributes& table, Containers::INamedAttributes& attributes,
                      char delimiter, bool* tooLong = nullptr);

} // namespace Pellit::AppEngine
