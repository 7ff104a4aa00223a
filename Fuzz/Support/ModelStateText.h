#pragma once
// The model state as the XML text it writes, and the check that such a text reads back whole. A failure
// is a finding: the target aborts.

#include "Common/Pellit/AppEngine/Model/ModelState.h"
#include "Common/Pellit/Serialization/XmlDataObject.h"

#include <cstdlib>
#include <string>

namespace ZMFuzz {

inline std::string PrintState(const Pellit::AppEngine::CModelState& state)
{
    Pellit::Serialization::CXmlDataObject written("state");
    state.Serialize(written);
    char* text = nullptr;
    if (!written.PrintToString(&text))
        std::abort();
    std::string printed(text);
    delete[] text;
    return printed;
}

// Reads a printed state into read, which must then write the same bytes again.
inline void ReadBackState(const std::string& printed, Pellit::AppEngine::CModelState& read)
{
    Pellit::Serialization::CXmlDataObject parsed("state");
    if (!parsed.Parse(printed.data(), printed.size()) || !read.DeSerialize(parsed) || PrintState(read) != printed)
        std::abort();
}

} // namespace ZMFuzz
