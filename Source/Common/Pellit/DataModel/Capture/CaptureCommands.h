#pragma once

#include <cstdint>

#include "Common/Pellit/Core/2DGeometry.h"
#include "Common/Pellit/Core/ArgEventProvider.h"
#include "Common/Pellit/Core/Capture.h"
#include "Common/Pellit/Core/Command.h"

// The commands with which bindings reach their targets: a consumer's binding operation run with an
// argument frozen at construction (the rebinding of skin consumers to the model's "not found" objects
// when a skin user interface is disconnected), the gesture command over a capture face, and the redraw
// request event of drawers and windowless widgets.

namespace Pellit::DataModel {

// Calls one binding operation of a consumer with a frozen argument. Face: the consumer's face that
// declares the operation (the operation may be virtual); X: the kind of object it is bound to.
template <class Face, class X>
using TConnectCommand = Core::TArgCommandWrapper<Core::TArgCommand<Face, X&>>;

// A command that binds the consumer to object when it runs (any number of times); it owns neither. The
// caller owns the command.
template <class Face, class X>
Core::ICommand* MakeConnectCommand(Face* consumer, void (Face::*operation)(X&), X& object)
{
    return new TConnectCommand<Face, X>(consumer, operation, object, 0);
}

// The same over an operation that takes a pointer (null allowed: a right-click action cleared).
template <class Face, class X>
Core::ICommand* MakeConnectCommand(Face* consumer, void (Face::*operation)(X*), X* object)
{
    return new Core::TArgCommandWrapper<Core::TArgCommand<Face, X*>>(consumer, operation, object, 0);
}

// Begins or ends an edit gesture on its target (not owned).
using CCaptureCommand = Core::TCommand<Core::ICapture>;

inline Core::ICommand* MakeCaptureCommand(Core::ICapture* target)
{
    return new CCaptureCommand(target, &Core::ICapture::Capture);
}
inline Core::ICommand* MakeReleaseCommand(Core::ICapture* target)
{
    return new CCaptureCommand(target, &Core::ICapture::Release);
}

// The redraw request of a drawer or a windowless widget. GUI thread only.
using CRectangleEventProvider = Core::TArgEventProvider<const Core::C2DRectangle&>;

} // namespace Pellit::DataModel
