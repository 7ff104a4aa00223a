#pragma once
// The X side of the live display: one xcb connection of the process and the few requests the presenter
// makes of it, in plain types, so that X's names and the window system's never meet in one translation
// unit. Every function may be called from any thread; once the connection is gone they do nothing and
// answer failure.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace ZmX {

struct Rect
{
    int x = 0, y = 0, width = 0, height = 0;
};

// Connects to $DISPLAY. False with a one-line reason.
bool Connect(std::string& error);
bool Alive();
// Whether the server has ended the connection: known to xcb, or an end waiting on the socket that no thread
// has read yet. Never blocks.
bool HungUp();

// The first screen: its size in pixels and its pixels per inch (Xft.dpi, else its millimetres).
struct ScreenInfo
{
    int width = 0, height = 0, dpi = 96;
};
ScreenInfo Screen();

struct WindowRequest
{
    std::uint32_t parent = 0; // 0: the root
    Rect rect;
    bool overrideRedirect = false; // popups, tooltips and menus
    bool fixedSize = false;        // the window manager must not resize it
    std::uint32_t transientFor = 0;
    std::string title; // UTF-8
};
// 0 on failure.
std::uint32_t CreateWindow(const WindowRequest& request);
void DestroyWindow(std::uint32_t window);
void MapWindow(std::uint32_t window);
void UnmapWindow(std::uint32_t window);
// Without `move` only the size is asked for: a window manager then leaves its frame where it is, where
// a position asked for would place the frame there and the window below its title bar.
void ConfigureWindow(std::uint32_t window, const Rect& rect, bool fixedSize, bool move = true);
void RaiseWindow(std::uint32_t window);
void SetTitle(std::uint32_t window, const std::string& utf8);
void SetTransientFor(std::uint32_t window, std::uint32_t owner);
void FocusWindow(std::uint32_t window);

// Puts the rectangles of a 32-bit top-down BGRX image (stride bytes a row, imageWidth x imageHeight, its
// (0, 0) at the window's (0, 0)) into the window in plain requests, in pieces the server takes. It first
// waits until the server has handled the previous plain put, so that puts never queue up behind each other.
void Put(std::uint32_t window, const std::uint8_t* pixels, int stride, int imageWidth, int imageHeight,
         const std::vector<Rect>& rects);

// A picture in memory the server reads itself (MIT-SHM): width x height 32-bit top-down BGRX pixels,
// width * 4 bytes a row. The memory lives until the last reference goes, on any thread.
struct SharedPicture
{
    std::uint8_t* pixels = nullptr;
    int width = 0, height = 0;
    std::uint32_t segment = 0;
    int id = -1;
    // The request whose reply shows that the server has read the last put (guarded by the connection).
    bool readPending = false;
    unsigned int readSequence = 0;
    ~SharedPicture();
};
// Null where the server offers no shared memory or cannot reach ours (puts are plain from then on).
std::shared_ptr<SharedPicture> CreateSharedPicture(int width, int height);
// Puts the rectangles of the picture (its (0, 0) at the window's (0, 0)) into the window and returns without
// waiting for the server: AwaitRead before the picture is written again.
void PutShared(std::uint32_t window, SharedPicture& picture, const std::vector<Rect>& rects);
// Returns once the server has read what the picture's last put showed, at once when it has (the usual case
// by the next paint). Any thread; one thread at a time per picture.
void AwaitRead(SharedPicture& picture);
// Without waiting: whether the server has read the picture's last put (claiming its reply), or with no
// picture, handled the last plain put. A server that has stopped answering leaves it false, and the thread
// about to put goes on serving its windows instead. Any thread.
bool PutReady(SharedPicture* picture);
// Whether pictures go through shared memory.
bool UsesSharedMemory();

// Cursors: a theme cursor by its standard name ("left_ptr", "xterm", ...), the core font's shape as
// fallback; an ARGB cursor from premultiplied top-down pixels. 0 on failure.
std::uint32_t NamedCursor(const char* name, int coreShape);
std::uint32_t ImageCursor(int width, int height, int hotX, int hotY, const std::uint32_t* argb);
void FreeCursor(std::uint32_t cursor);
void SetWindowCursor(std::uint32_t window, std::uint32_t cursor);

// The CLIPBOARD selection. Own: this process answers requests for the text (UTF-8) until another client
// takes it. Fetch: the text another client holds; false when this process holds it, nobody does, or no
// answer comes within the time limit. Fetch must not be called on the thread that reads events.
void OwnClipboard(const std::string& utf8);
bool FetchClipboard(std::string& utf8, int timeoutMs);

struct Event
{
    enum class Kind
    {
        Motion,
        Press,
        Release,
        Wheel,
        Enter,
        Leave,
        FocusIn,
        FocusOut,
        KeyDown,
        KeyUp,
        Configure,
        Expose,
        Close,
        Map,  // the window shows on the screen: mapped by this process or by the window manager
        Unmap // the window left the screen: unmapped by this process or by the window manager (minimised)
    };
    Kind kind = Kind::Motion;
    std::uint32_t window = 0;
    int x = 0, y = 0;            // in the window (pointer events); its position on the root (Configure)
    int width = 0, height = 0;   // Configure and Expose
    int button = 0;              // 1 left, 2 middle, 3 right; Wheel: +1 away from the user, -1 towards
    int virtualKey = 0;          // KeyDown, KeyUp: the window system's virtual key, 0 for unknown keys
    std::uint32_t character = 0; // KeyDown: the Unicode character the key types, 0 for none
    bool repeat = false;         // KeyDown: auto-repeat
    bool followsPointer = false; // FocusIn: the focus is the pointer's root and the pointer is in the window
};
// The thread that reads events. Blocks for the next event the presenter needs (runs of motion come as
// their last one, selection traffic is served here). False once the connection is gone.
bool NextEvent(Event& event);

// For tests: the window's pixels as 32-bit BGRX, row after row. False on failure.
bool ReadPixels(std::uint32_t window, const Rect& rect, std::vector<std::uint32_t>& out);

} // namespace ZmX
