#pragma once
// The play command: an audio file streamed through the filter in real time to the sound device (ALSA or
// JACK), as a graph's audio thread feeds a renderer. Main thread; the device and reader threads are the
// stream's (PlayStream.h, SoundOut.h).

#include <string>
#include <vector>

namespace ZeltomixHost {

// Runs "play" with the arguments that follow the command's name. Answers the exit code: 0, 1 on errors
// (a device that fails or goes away among them; the state is saved first), 2 on usage errors.
int RunPlayCommand(const std::vector<std::string>& args);

} // namespace ZeltomixHost
