#include "Common/Pellit/GUI/OpenGL/GLMatrixStack.h"

namespace Pellit::GUI::OpenGL {

namespace {
thread_local IGLMatrixStack* currentStack = nullptr;
}

IGLMatrixStack* SetCurrentMatrixStack(IGLMatrixStack* stack) noexcept
{
    IGLMatrixStack* previous = currentStack;
    currentStack = stack;
    return previous;
}

IGLMatrixStack* GetCurrentMatrixStack() noexcept { return currentStack; }

} // namespace Pellit::GUI::OpenGL
