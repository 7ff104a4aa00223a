#pragma once

// Small helpers shared by the editor's source files; not part of its interface.

#include <string>
#include <utility>

#include "Common/Pellit/Core/Command.h"

namespace Pellit::Audio::Plugin::EditorDetail {

// Runs a callable once on the thread that executes it; for handing work to the GUI thread.
template <class F>
Core::ICommand* MakeCall(F function)
{
    return new Core::TCallCommand<F>(std::move(function));
}

// Copies a text handed out with new[] and deletes it; null gives an empty text.
inline std::string TakeText(char* text)
{
    std::string copy = text != nullptr ? text : "";
    delete[] text;
    return copy;
}

inline bool IsEmpty(const char* text) { return text == nullptr || *text == '\0'; }

} // namespace Pellit::Audio::Plugin::EditorDetail
