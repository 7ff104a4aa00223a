// A plug-in's own connection to the X server, through Xlib, as hosted editors open one: loaded by the tests
// with RTLD_LOCAL, as plug-ins are, so that its calls into Xlib are bound as a plug-in's are. The display
// goes to the tests as an opaque pointer.

extern "C" {

struct XlibDisplay;
XlibDisplay* XOpenDisplay(const char* name);
int XSync(XlibDisplay* display, int discard);
int XPending(XlibDisplay* display);
int XCloseDisplay(XlibDisplay* display);

__attribute__((visibility("default"))) void* ZMTestXlibOpen(const char* name) { return XOpenDisplay(name); }

// A round trip, then the events queued: what an editor's idle does.
__attribute__((visibility("default"))) int ZMTestXlibRoundTrip(void* display)
{
    XSync(static_cast<XlibDisplay*>(display), 0);
    return XPending(static_cast<XlibDisplay*>(display));
}

__attribute__((visibility("default"))) void ZMTestXlibClose(void* display)
{
    XCloseDisplay(static_cast<XlibDisplay*>(display));
}
}
