#pragma once
// The model-view matrix operations the scene objects use, as the current GL context offers them. The view
// makes its context's stack current on the painting thread around a draw; with none current the calls do
// nothing, as GL calls without a current context do.

namespace Pellit::GUI::OpenGL {

class IGLMatrixStack
{
public:
    virtual void PushMatrix() = 0;
    virtual void Translate(float x, float y, float z) = 0;
    virtual void PopMatrix() = 0;
    virtual ~IGLMatrixStack() = default;
};

// Per thread, like a GL context; not owned. Answers the stack that was current before.
IGLMatrixStack* SetCurrentMatrixStack(IGLMatrixStack* stack) noexcept;
IGLMatrixStack* GetCurrentMatrixStack() noexcept;

// Makes a stack current for a scope and restores the previous one.
class CCurrentMatrixStack
{
public:
    explicit CCurrentMatrixStack(IGLMatrixStack* stack) noexcept : previous(SetCurrentMatrixStack(stack)) {}
    ~CCurrentMatrixStack() { SetCurrentMatrixStack(previous); }
    CCurrentMatrixStack(const CCurrentMatrixStack&) = delete;
    CCurrentMatrixStack& operator=(const CCurrentMatrixStack&) = delete;

private:
    IGLMatrixStack* previous;
};

} // namespace Pellit::GUI::OpenGL
