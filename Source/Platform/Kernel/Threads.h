#pragma once
// Win32 threads over POSIX threads. Thread ids are the kernel thread ids (gettid). Priorities are mapped
// onto the thread's nice value; a change that the system refuses is remembered but not reported as an error.
#include "Platform/Kernel/KernelObject.h"

#define THREAD_PRIORITY_IDLE (-15)
#define THREAD_PRIORITY_LOWEST (-2)
#define THREAD_PRIORITY_BELOW_NORMAL (-1)
#define THREAD_PRIORITY_NORMAL 0
#define THREAD_PRIORITY_ABOVE_NORMAL 1
#define THREAD_PRIORITY_HIGHEST 2
#define THREAD_PRIORITY_TIME_CRITICAL 15
#define THREAD_PRIORITY_ERROR_RETURN 0x7FFFFFFF

using LPTHREAD_START_ROUTINE = DWORD (*)(LPVOID parameter);
struct SECURITY_ATTRIBUTES;

DWORD GetCurrentThreadId();
// Security attributes and creation flags are ignored; threads run at once.
HANDLE CreateThread(SECURITY_ATTRIBUTES* security, SIZE_T stackSize, LPTHREAD_START_ROUTINE start, LPVOID parameter,
                    DWORD creationFlags, LPDWORD threadId);
// Opens a thread of this process by id; null when no such thread runs.
HANDLE OpenThread(DWORD desiredAccess, BOOL inheritHandle, DWORD threadId);
BOOL GetExitCodeThread(HANDLE thread, LPDWORD exitCode);
BOOL SetThreadPriority(HANDLE thread, int priority);
int GetThreadPriority(HANDLE thread);
// A thread cannot be killed safely here: always fails.
BOOL TerminateThread(HANDLE thread, DWORD exitCode);

#define STILL_ACTIVE 259u
