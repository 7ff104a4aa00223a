#pragma once

#include "Common/Pellit/Containers/NamedAttributes.h"
#include "Common/Pellit/Core/CharString.h"

// Dollar substitution of defines. Called on the thread that runs the parse.
namespace Pellit::AppEngine {

// Replaces every delimited name that table defines by its value, in one pass (values are not scanned
// again); names without a value stay as written, delimiters included. True when something was replaced.
bool ExpandDefines(const Containers::IConstNamedAttributes& table, Core::CCharString& text, char delimiter);

// ExpandDefines on every attribute value; changed values are written back.
bool ExpandAttributes(const Containers::IConstNamedAttributes& table, Containers::INamedAttributes& attributes,
                      char delimiter);

} // namespace Pellit::AppEngine
