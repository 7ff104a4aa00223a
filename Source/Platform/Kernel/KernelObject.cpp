/*
 * Closes and waits on handles by casting them to ZMKernelObject, so a handle must be made from a
 * pointer to that base.
 */
#include "Platform/Kernel/KernelObject.h"

ZMKernelObject::~ZMKernelObject() = default;

BOOL CloseHandle(HANDLE object)
{
    if (object == nullptr || object == INVALID_HANDLE_VALUE)
        return FALSE;
    delete static_cast<ZMKernelObject*>(object);
    return TRUE;
}

DWORD WaitForSingleObject(HANDLE object, DWORD milliseconds)
{
    if (object == nullptr || object == INVALID_HANDLE_VALUE)
        return WAIT_FAILED;
    return static_cast<ZMKernelObject*>(object)->Wait(milliseconds);
}
