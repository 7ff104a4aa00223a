#pragma once
// Test controls of WGL: the multisample pixel-format extension offered or withdrawn, and counters that show
// what the code under test asked for. Production code never calls these.

#include <cstddef>

namespace Wgl::Testing {

// The largest sample count that wglChoosePixelFormatARB offers: 0 withdraws the function (the default,
// since the off-screen renderer draws without multisampling), 2 offers 2 samples, 4 or more offers 2 and 4.
void SetMultisampleSupport(int maxSamples);
// While set, wglCreateContext fails, as with a driver that has no context to give.
void SetContextCreationFails(bool fails);
// Calls of ChoosePixelFormat since the last ResetCounters.
unsigned ChoosePixelFormatCallCount();
// Calls of wglChoosePixelFormatARB since the last ResetCounters, and the WGL_SAMPLES_ARB value of the last.
unsigned ChoosePixelFormatARBCallCount();
int LastRequestedSamples();
void ResetCounters();
// Rendering contexts created and still alive.
std::size_t LiveContextCount();

} // namespace Wgl::Testing
