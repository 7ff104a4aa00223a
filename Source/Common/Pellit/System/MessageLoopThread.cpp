/*
 * Binds the loop's run to the object's life, so derived construction starts it and destruction
 * stops it.
 */
#include "Common/Pellit/System/MessageLoopThread.h"

namespace Pellit::System {

CMessageLoopThread::CMessageLoopThread() { Start(); }

CMessageLoopThread::~CMessageLoopThread() { Stop(); }

} // namespace Pellit::System
