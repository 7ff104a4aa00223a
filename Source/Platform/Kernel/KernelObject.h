#pragma once
// Waitable kernel objects behind HANDLE values: CloseHandle destroys them, WaitForSingleObject waits on them.
#include "Platform/Win32/WinTypes.h"

#define INFINITE 0xFFFFFFFFu
#define WAIT_OBJECT_0 0x00000000u
#define WAIT_TIMEOUT 0x00000102u
#define WAIT_FAILED 0xFFFFFFFFu

#define SYNCHRONIZE 0x00100000u
#define THREAD_SET_INFORMATION 0x0400u
#define THREAD_QUERY_INFORMATION 0x0040u

// Base of every object a kernel HANDLE stands for.
// Any thread: a handle's object is shared by every thread that holds the handle.
class ZMKernelObject
{
public:
    virtual ~ZMKernelObject();
    // Returns WAIT_OBJECT_0 when signalled, WAIT_TIMEOUT or WAIT_FAILED.
    virtual DWORD Wait(DWORD milliseconds) = 0;
};

BOOL CloseHandle(HANDLE object);
DWORD WaitForSingleObject(HANDLE object, DWORD milliseconds);
