#pragma once
// File descriptors in a thread's message wait: while one is registered, the thread's message retrieval
// (GetMessage, PeekMessage, WaitMessage) also wakes when it becomes readable (or fails) and runs its
// callback there, on the registering thread, as it serves messages sent by other threads.

#include <cstdint>

namespace User {

// Called on the registering thread with the registration's context and descriptor. The descriptor is
// watched again once the callback returns.
using DescriptorCallback = void (*)(void* context, int fd);

// Any thread, which becomes the descriptor's thread. Answers the registration's id, 0 for a negative
// descriptor or a null callback.
std::uint64_t WatchDescriptor(int fd, DescriptorCallback callback, void* context);

// Any thread. The callback is not called again once this returns (unless it runs at this moment on
// another thread). An unknown id does nothing.
void UnwatchDescriptor(std::uint64_t id);

namespace Internal {
// The window system's message retrieval, with its lock released: runs the callbacks of the calling
// thread's descriptors that became ready. Answers how many ran.
int ServeReadyDescriptors();
// Any thread: whether any descriptor is registered, without taking a lock.
bool DescriptorsWatched() noexcept;
} // namespace Internal

} // namespace User
