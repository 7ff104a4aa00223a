// Xlib connections that code in the process opens itself (a hosted plug-in's editor) live through the
// server's loss, as the layer's own does: Xlib's defaults end the process there, before the process could
// save what its user did. This library is loaded before any plug-in, so every XOpenDisplay of the process
// comes here first; it opens the display through Xlib and keeps that display's calls failing, instead of
// exiting, once the connection is lost. The process's handler for lost connections is kept when one was
// set; only Xlib's default one, which exits, is replaced by a quiet one.
//
// Xlib's own names stay out: its types are opaque here and its functions are found in the loaded library.

#include <dlfcn.h>

namespace {

struct XlibDisplay;
using OpenDisplay = XlibDisplay* (*)(const char*);
using IOErrorHandler = int (*)(XlibDisplay*);
using SetIOErrorHandler = IOErrorHandler (*)(IOErrorHandler);
using IOErrorExitHandler = void (*)(XlibDisplay*, void*);
using SetIOErrorExitHandler = void (*)(XlibDisplay*, IOErrorExitHandler, void*);

// The calling thread, in Xlib. Returning tells Xlib to go on without the connection.
int QuietOnLostConnection(XlibDisplay*) { return 0; }

// The calling thread, in Xlib, after the handler above: returning leaves the display's calls failing.
void StayOnLostConnection(XlibDisplay*, void*) {}

} // namespace

// The calling thread. Xlib's XOpenDisplay, with the display kept from ending the process on a lost
// connection (where Xlib offers that, from 1.7 on).
extern "C" __attribute__((visibility("default"))) XlibDisplay* XOpenDisplay(const char* name)
{
    // Whoever calls this links Xlib: the library is loaded.
    void* xlib = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
    if (!xlib)
        return nullptr;
    const auto open = reinterpret_cast<OpenDisplay>(dlsym(xlib, "XOpenDisplay"));
    const auto setHandler = reinterpret_cast<SetIOErrorHandler>(dlsym(xlib, "XSetIOErrorHandler"));
    const auto setExitHandler = reinterpret_cast<SetIOErrorExitHandler>(dlsym(xlib, "XSetIOErrorExitHandler"));
    dlclose(xlib);
    XlibDisplay* display = open ? open(name) : nullptr;
    if (!display || !setHandler || !setExitHandler)
        return display;
    // Setting none installs Xlib's default and answers the one before: asked twice, the default itself.
    const IOErrorHandler before = setHandler(nullptr);
    const IOErrorHandler standard = setHandler(nullptr);
    setHandler(before == standard ? &QuietOnLostConnection : before);
    setExitHandler(display, &StayOnLostConnection, nullptr);
    return display;
}
