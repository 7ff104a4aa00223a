// The xcb side of the live display. No header of the window system is included here.

#include "Platform/Display/XServer.h"

#include <xcb/render.h>
#include <xcb/shm.h>
#include <xcb/xcb.h>
#include <xcb/xcbext.h>
#include <xcb/xcb_cursor.h>
#include <xcb/xcb_renderutil.h>
// The XKB header names a member after a C++ keyword.
#define explicit xkb_explicit
#include <xcb/xkb.h>
#undef explicit
#include <xkbcommon/xkbcommon-keysyms.h>
#include <xkbcommon/xkbcommon-x11.h>
#include <xkbcommon/xkbcommon.h>

#include <poll.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <atomic>
#include <bitset>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace ZmX {

namespace {

// Virtual key numbers of the window system, by this file's own names.
namespace vk {
constexpr int Back = 0x08, Tab = 0x09, Return = 0x0D, Pause = 0x13, Capital = 0x14, Escape = 0x1B, Space = 0x20;
constexpr int Prior = 0x21, Next = 0x22, End = 0x23, Home = 0x24, Left = 0x25, Up = 0x26, Right = 0x27, Down = 0x28;
constexpr int Snapshot = 0x2C, Insert = 0x2D, Delete = 0x2E, LWin = 0x5B, RWin = 0x5C, Apps = 0x5D;
constexpr int Numpad0 = 0x60, Multiply = 0x6A, Add = 0x6B, Separator = 0x6C, Subtract = 0x6D, Decimal = 0x6E;
constexpr int Divide = 0x6F, F1 = 0x70, NumLock = 0x90, Scroll = 0x91;
constexpr int LShift = 0xA0, RShift = 0xA1, LControl = 0xA2, RControl = 0xA3, LMenu = 0xA4, RMenu = 0xA5;
constexpr int Oem1 = 0xBA, OemPlus = 0xBB, OemComma = 0xBC, OemMinus = 0xBD, OemPeriod = 0xBE, Oem2 = 0xBF;
constexpr int Oem3 = 0xC0, Oem4 = 0xDB, Oem5 = 0xDC, Oem6 = 0xDD, Oem7 = 0xDE, Oem8 = 0xDF, Oem102 = 0xE2;
} // namespace vk

// Keys that keep their meaning whatever the layout, by the symbol they type now.
int VirtualKeyOfSymbol(xkb_keysym_t s)
{
    // The function key symbols are consecutive, and so are the virtual keys, so the offset carries
    // over: F5 is 4 past F1 and gives 0x70 + 4 = 0x74.
    if (s >= XKB_KEY_F1 && s <= XKB_KEY_F24)
        return vk::F1 + static_cast<int>(s - XKB_KEY_F1);
    // These are the keypad symbols typed with Num Lock on. Without it the same keys give KP_Home,
    // KP_Left and so on, which the switch maps to the navigation keys.
    if (s >= XKB_KEY_KP_0 && s <= XKB_KEY_KP_9)
        return vk::Numpad0 + static_cast<int>(s - XKB_KEY_KP_0);
    switch (s) {
    case XKB_KEY_BackSpace:
        return vk::Back;
    case XKB_KEY_Tab:
    // Shift with Tab usually types this symbol instead of Tab, so both must give the same virtual
    // key.
    case XKB_KEY_ISO_Left_Tab:
        return vk::Tab;
    case XKB_KEY_Return:
    case XKB_KEY_KP_Enter:
        return vk::Return;
    case XKB_KEY_Pause:
        return vk::Pause;
    case XKB_KEY_Caps_Lock:
        return vk::Capital;
    case XKB_KEY_Escape:
        return vk::Escape;
    case XKB_KEY_space:
    case XKB_KEY_KP_Space:
        return vk::Space;
    case XKB_KEY_Prior:
    case XKB_KEY_KP_Prior:
        return vk::Prior;
    case XKB_KEY_Next:
    case XKB_KEY_KP_Next:
        return vk::Next;
    case XKB_KEY_End:
    case XKB_KEY_KP_End:
        return vk::End;
    case XKB_KEY_Home:
    case XKB_KEY_KP_Home:
        return vk::Home;
    case XKB_KEY_Left:
    case XKB_KEY_KP_Left:
        return vk::Left;
    case XKB_KEY_Up:
    case XKB_KEY_KP_Up:
        return vk::Up;
    case XKB_KEY_Right:
    case XKB_KEY_KP_Right:
        return vk::Right;
    case XKB_KEY_Down:
    case XKB_KEY_KP_Down:
        return vk::Down;
    case XKB_KEY_Print:
        return vk::Snapshot;
    case XKB_KEY_Insert:
    case XKB_KEY_KP_Insert:
        return vk::Insert;
    case XKB_KEY_Delete:
    case XKB_KEY_KP_Delete:
        return vk::Delete;
    case XKB_KEY_Super_L:
        return vk::LWin;
    case XKB_KEY_Super_R:
        return vk::RWin;
    case XKB_KEY_Menu:
        return vk::Apps;
    case XKB_KEY_KP_Multiply:
        return vk::Multiply;
    case XKB_KEY_KP_Add:
        return vk::Add;
    case XKB_KEY_KP_Separator:
        return vk::Separator;
    case XKB_KEY_KP_Subtract:
        return vk::Subtract;
    case XKB_KEY_KP_Decimal:
        return vk::Decimal;
    case XKB_KEY_KP_Divide:
        return vk::Divide;
    case XKB_KEY_Num_Lock:
        return vk::NumLock;
    case XKB_KEY_Scroll_Lock:
        return vk::Scroll;
    case XKB_KEY_Shift_L:
        return vk::LShift;
    case XKB_KEY_Shift_R:
        return vk::RShift;
    case XKB_KEY_Control_L:
        return vk::LControl;
    case XKB_KEY_Control_R:
        return vk::RControl;
    case XKB_KEY_Alt_L:
    case XKB_KEY_Meta_L:
        return vk::LMenu;
    case XKB_KEY_Alt_R:
    case XKB_KEY_Meta_R:
        return vk::RMenu;
    default:
        // Zero means the symbol is not in this table. NextEvent then tries the key's unmodified
        // symbol through VirtualKeyOfBaseSymbol.
        return 0;
    }
}

// Letters, digits and punctuation, by the symbol the key types without modifiers.
int VirtualKeyOfBaseSymbol(xkb_keysym_t s)
{
    // Letters are numbered by their capital, so the small letter c gives 'A' + 2 = 'C'.
    if (s >= XKB_KEY_a && s <= XKB_KEY_z)
        return 'A' + static_cast<int>(s - XKB_KEY_a);
    // For capitals and digits the key symbol, the ASCII code and the virtual key are the same
    // number, so the value passes unchanged.
    if (s >= XKB_KEY_A && s <= XKB_KEY_Z)
        return static_cast<int>(s);
    if (s >= XKB_KEY_0 && s <= XKB_KEY_9)
        return static_cast<int>(s);
    switch (s) {
    case XKB_KEY_semicolon:
        return vk::Oem1;
    // Some layouts type plus without Shift on this key, others type equal. Both name the same
    // virtual key.
    case XKB_KEY_equal:
    case XKB_KEY_plus:
        return vk::OemPlus;
    case XKB_KEY_comma:
        return vk::OemComma;
    case XKB_KEY_minus:
        return vk::OemMinus;
    case XKB_KEY_period:
        return vk::OemPeriod;
    case XKB_KEY_slash:
        return vk::Oem2;
    case XKB_KEY_grave:
        return vk::Oem3;
    case XKB_KEY_bracketleft:
        return vk::Oem4;
    case XKB_KEY_backslash:
        return vk::Oem5;
    case XKB_KEY_bracketright:
        return vk::Oem6;
    case XKB_KEY_apostrophe:
        return vk::Oem7;
    case XKB_KEY_less:
        return vk::Oem102;
    default:
        // Zero leaves the choice to NextEvent, which still reports the key as Oem8 when it types a
        // character.
        return 0;
    }
}

// The state shared by the thread that runs NextEvent and the threads that call the other
// functions. Connect fills in the connection, the screen and the atoms once and they do not change
// afterwards, so they are read without the lock. The clipboard text, the fetch state and the put
// bookkeeping change during use and are accessed under the mutex. The keyboard fields and the
// read-ahead event have no lock, which holds only while a single thread calls NextEvent.
struct Connection
{
    std::mutex mutex; // guards what follows the connection
    xcb_connection_t* c = nullptr;
    xcb_screen_t* screen = nullptr;
    xcb_window_t selectionWindow = 0;
    xcb_gcontext_t gc = 0;
    // Atomic because UsesSharedMemory reads it without the mutex while CreateSharedPicture may
    // clear it on another thread.
    std::atomic<bool> shm{false};
    // The largest request the server accepts, in bytes. Put cuts its images into strips by it.
    std::uint32_t maxRequestBytes = 0;
    // The reply that shows the server has handled the last plain put.
    bool plainPutPending = false;
    // Means something only while plainPutPending is set. The reply of this number must be claimed
    // or discarded exactly once.
    unsigned int plainPutSequence = 0;
    xcb_atom_t protocols = 0, deleteWindow = 0, netWmName = 0, utf8 = 0, clipboard = 0, targets = 0, fetchProperty = 0;
    xcb_atom_t windowType = 0, normalType = 0, dialogType = 0;
    xcb_cursor_context_t* cursors = nullptr;
    // Zero until NamedCursor first needs the core cursor font, then kept open for later cursors.
    xcb_font_t cursorFont = 0;

    // Kept for as long as the clipboard is ours, because X hands text over only when another
    // client asks for it.
    std::string clipboardText;
    bool ownsClipboard = false;
    // A fetch in flight: the event thread answers it.
    std::condition_variable fetchDone;
    // FetchClipboard goes from 0 to 1, the event thread from 1 to 2, and FetchClipboard back to 0
    // whatever the outcome. An answer that comes after a timeout finds 0 and is ignored.
    int fetchState = 0; // 0 none, 1 waiting, 2 answered
    bool fetchOk = false;

    // The event thread's own.
    xkb_context* xkb = nullptr;
    // LoadKeymap replaces the keymap and the key state together, so the state always belongs to
    // this keymap.
    xkb_keymap* keymap = nullptr;
    xkb_state* keyState = nullptr;
    std::int32_t keyboardDevice = -1;
    std::uint8_t xkbEvent = 0; // the XKB extension's event code; 0 without it
    // Indexed by the 8-bit key code. A press whose bit is already set is an auto-repeat.
    std::bitset<256> keysDown;
    // One event read ahead while a run of motion was merged. NextEvent takes it before waiting for
    // another and then frees it.
    xcb_generic_event_t* pending = nullptr;
};

// The initialisation of a function's static is thread-safe in C++, so first calls from several
// threads still get one object.
Connection& X()
{
    static auto* x = new Connection; // the connection outlives every thread that may use it
    return *x;
}

// Gives null both before Connect and after the connection has failed. An xcb connection never
// recovers from an error, so callers can treat null as nothing left to do. It takes no lock and
// may therefore be called with the mutex held.
xcb_connection_t* Conn()
{
    xcb_connection_t* c = X().c;
    return c && !xcb_connection_has_error(c) ? c : nullptr;
}

// Waits a full round trip for the number of a name, creating the atom if the server does not know
// it yet. Gives 0 when no reply comes. The reply is allocated by xcb and is ours to free.
xcb_atom_t Intern(xcb_connection_t* c, const char* name)
{
    xcb_intern_atom_reply_t* r =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t a = r ? r->atom : 0;
    std::free(r);
    return a;
}

// Builds the new keymap and state completely before dropping the old pair. If either step fails
// the old pair stays in use, so a failed reload does not silence the keyboard. Connect runs it
// through SetupKeyboard, and NextEvent runs it again when the layout changes.
void LoadKeymap(Connection& x)
{
    xkb_keymap* keymap = xkb_x11_keymap_new_from_device(x.xkb, x.c, x.keyboardDevice, XKB_KEYMAP_COMPILE_NO_FLAGS);
    xkb_state* state = keymap ? xkb_x11_state_new_from_device(keymap, x.c, x.keyboardDevice) : nullptr;
    // A missing state covers both failures, since no state is made without a keymap. Releasing a
    // null keymap does nothing.
    if (!state) {
        xkb_keymap_unref(keymap);
        return;
    }
    xkb_state_unref(x.keyState);
    xkb_keymap_unref(x.keymap);
    x.keymap = keymap;
    x.keyState = state;
}

// Leaves the key state null when a step fails. Connect still succeeds then, and NextEvent drops
// key events because it cannot translate them.
void SetupKeyboard(Connection& x)
{
    // The XKB version has to be agreed with the server before the other XKB requests on this
    // connection, so this comes first.
    if (!xkb_x11_setup_xkb_extension(x.c, XKB_X11_MIN_MAJOR_XKB_VERSION, XKB_X11_MIN_MINOR_XKB_VERSION,
                                     XKB_X11_SETUP_XKB_EXTENSION_NO_FLAGS, nullptr, nullptr, nullptr, nullptr))
        return;
    const std::int32_t device = xkb_x11_get_core_keyboard_device_id(x.c);
    x.xkb = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    if (!x.xkb || device < 0)
        return;
    x.keyboardDevice = device;
    LoadKeymap(x);
    // Extension events have no fixed number. The server assigns the first code, and NextEvent
    // compares incoming events with it.
    if (const xcb_query_extension_reply_t* ext = xcb_get_extension_data(x.c, &xcb_xkb_id))
        x.xkbEvent = ext->first_event;
    // A changed layout (another program remapping keys among them) is loaded again when it comes.
    const std::uint16_t events = XCB_XKB_EVENT_TYPE_NEW_KEYBOARD_NOTIFY | XCB_XKB_EVENT_TYPE_MAP_NOTIFY;
    const std::uint16_t maps = XCB_XKB_MAP_PART_KEY_TYPES | XCB_XKB_MAP_PART_KEY_SYMS | XCB_XKB_MAP_PART_MODIFIER_MAP;
    // The zero clears nothing, and the events are then selected in full. The two map arguments
    // name the parts of a key map whose change matters here.
    xcb_xkb_select_events(x.c, static_cast<xcb_xkb_device_spec_t>(device), events, 0, events, maps, maps, nullptr);
    // Auto-repeat as presses only, so that a held key never looks released.
    std::free(xcb_xkb_per_client_flags_reply(
        x.c,
        xcb_xkb_per_client_flags(x.c, XCB_XKB_ID_USE_CORE_KBD, XCB_XKB_PER_CLIENT_FLAG_DETECTABLE_AUTO_REPEAT,
                                 XCB_XKB_PER_CLIENT_FLAG_DETECTABLE_AUTO_REPEAT, 0, 0, 0),
        nullptr));
}

// Tries the desktop's own setting first, then the physical size of the screen, then 96. A setting
// that is missing, unreadable or not positive falls through to the next source.
int DpiOf(xcb_connection_t* c, const xcb_screen_t* s)
{
    // The length is counted in units of 4 bytes, so up to 256 KiB of the resource text is read.
    xcb_get_property_reply_t* r = xcb_get_property_reply(
        c, xcb_get_property(c, 0, s->root, XCB_ATOM_RESOURCE_MANAGER, XCB_ATOM_STRING, 0, 1 << 16), nullptr);
    int dpi = 0;
    if (r) {
        // The property carries no terminating zero. The copy into a string supplies the one strtod
        // needs.
        const std::string text(static_cast<const char*>(xcb_get_property_value(r)),
                               static_cast<std::size_t>(xcb_get_property_value_length(r)));
        // The number starts 8 characters on, the length of the searched text, and strtod skips
        // blanks before it. A tab followed by 144 gives 144, and text that is no number gives 0.
        const std::size_t at = text.find("Xft.dpi:");
        if (at != std::string::npos)
            dpi = static_cast<int>(std::lround(std::strtod(text.c_str() + at + 8, nullptr)));
        std::free(r);
    }
    // A screen may report no physical size, which would otherwise divide by zero. For 1920 pixels
    // over 508 mm the result is 1920 * 25.4 / 508 = 96.
    if (dpi <= 0 && s->width_in_millimeters > 0)
        dpi = static_cast<int>(std::lround(s->width_in_pixels * 25.4 / s->width_in_millimeters));
    return dpi > 0 ? dpi : 96;
}

// Ends the exchange that a selection request began. XCB_NONE as the property tells the requestor
// that it was refused. The other fields repeat the request, so that the requestor can match the
// answer to it.
void SendSelectionNotify(xcb_connection_t* c, const xcb_selection_request_event_t& req, xcb_atom_t property)
{
    xcb_selection_notify_event_t n{};
    n.response_type = XCB_SELECTION_NOTIFY;
    n.time = req.time;
    n.requestor = req.requestor;
    n.selection = req.selection;
    n.target = req.target;
    n.property = property;
    // The notify structure is shorter than 32 bytes while xcb_send_event reads 32, so it is copied
    // into a zeroed buffer of full size.
    char event[32] = {}; // events go out as 32 bytes
    std::memcpy(event, &n, sizeof n);
    xcb_send_event(c, 0, req.requestor, XCB_EVENT_MASK_NO_EVENT, event);
    xcb_flush(c);
}

// Longest text answered in one property; longer texts would need incremental transfers.
constexpr std::size_t kMaxClipboardBytes = 1u << 20;

// Runs on the event thread, called from NextEvent. It writes the answer into a property on the
// requestor's window and then sends the notification. That order matters, because the requestor
// reads the property as soon as it is notified. Each path sends exactly one notification, since a
// requestor left without one would go on waiting.
void ServeSelectionRequest(Connection& x, const xcb_selection_request_event_t& req)
{
    xcb_connection_t* c = x.c;
    // Older clients send no property. By convention the target's atom then names the property as
    // well.
    const xcb_atom_t property = req.property ? req.property : req.target;
    std::string text;
    bool owns;
    {
        // The text is copied under the lock, so OwnClipboard may replace it on another thread
        // while this answer is being sent.
        std::lock_guard lock(x.mutex);
        text = x.clipboardText;
        // A request for a selection other than the clipboard is refused even while we hold the
        // clipboard.
        owns = x.ownsClipboard && req.selection == x.clipboard;
    }
    if (!owns) {
        SendSelectionNotify(c, req, XCB_NONE);
        return;
    }
    // The requestor asks which forms are available, and the answer is a list of three atoms.
    if (req.target == x.targets) {
        const xcb_atom_t offered[] = {x.targets, x.utf8, XCB_ATOM_STRING};
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, req.requestor, property, XCB_ATOM_ATOM, 32, 3, offered);
    } else if (req.target == x.utf8 || req.target == XCB_ATOM_STRING) {
        if (req.target == XCB_ATOM_STRING) {
            // Latin-1: every character above U+00FF becomes '?'.
            std::string latin;
            for (std::size_t i = 0; i < text.size();) {
                const auto b = static_cast<unsigned char>(text[i]);
                // The lead byte gives the length of the UTF-8 sequence: 110 in its top bits means
                // two bytes, 1110 three, and anything else from 0x80 up is taken as four.
                const std::size_t n = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : 4;
                // The lead bytes C2 and C3 cover U+0080 to U+00FF, which is why the two-byte case
                // stops at C3. The bytes C3 A9 give (3 << 6) | 0x29 = 0xE9, while the three bytes
                // of the euro sign give one '?'.
                if (n == 1)
                    latin += static_cast<char>(b);
                else if (n == 2 && i + 1 < text.size() && b <= 0xC3)
                    latin += static_cast<char>(((b & 0x1F) << 6) | (static_cast<unsigned char>(text[i + 1]) & 0x3F));
                else
                    latin += '?';
                // Steps over the whole sequence, so continuation bytes are not read as characters.
                // A sequence cut short at the end moves past the size and ends the loop.
                i += n;
            }
            text = latin;
        }
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, req.requestor, property, req.target, 8,
                            static_cast<std::uint32_t>(std::min(text.size(), kMaxClipboardBytes)), text.data());
    } else {
        SendSelectionNotify(c, req, XCB_NONE);
        return;
    }
    SendSelectionNotify(c, req, property);
}

// The top bit marks an event sent by another client, so it is masked off before comparing.
bool IsMotion(const xcb_generic_event_t* e) { return (e->response_type & 0x7F) == XCB_MOTION_NOTIFY; }

} // namespace

// Opens the connection once for the whole process. Later calls find it and succeed, or report that
// it was lost, since a broken connection is not opened again. A failed attempt leaves the stored
// connection null, so a later call tries afresh. The mutex is held throughout, so two threads
// cannot both connect.
bool Connect(std::string& error)
{
    Connection& x = X();
    std::lock_guard lock(x.mutex);
    if (x.c) {
        if (xcb_connection_has_error(x.c)) {
            error = "the connection to the X server was lost";
            return false;
        }
        return true;
    }
    const char* name = std::getenv("DISPLAY");
    if (!name || !*name) {
        error = "DISPLAY is not set";
        return false;
    }
    int screenNumber = 0;
    xcb_connection_t* c = xcb_connect(name, &screenNumber);
    // xcb_connect does not return null on failure but an object in an error state, which still has
    // to be released.
    if (xcb_connection_has_error(c)) {
        xcb_disconnect(c);
        error = std::string("cannot connect to the X server '") + name + "'";
        return false;
    }
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
    // The display name may choose a screen, and its number counts along the server's list. Running
    // off the end leaves rem at 0, which gives no screen below.
    for (int i = 0; i < screenNumber && it.rem; ++i)
        xcb_screen_next(&it);
    xcb_screen_t* s = it.rem ? it.data : nullptr;
    // Images are sent at the root's depth with four bytes a pixel, so another depth is turned away
    // here rather than at the first put.
    if (!s || s->root_depth != 24) {
        xcb_disconnect(c);
        error = std::string("the X server '") + name + "' has no 24-bit screen";
        return false;
    }
    // Stored only once the screen has been accepted. From here on Conn gives the connection out,
    // and SetupKeyboard below depends on it.
    x.c = c;
    x.screen = s;
    // The server counts request lengths in units of 4 bytes, so a limit of 65535 units is 262140
    // bytes.
    x.maxRequestBytes = xcb_get_maximum_request_length(c) * 4;
    // Each of these waits for the server. Asking once here lets events and properties be handled
    // later by comparing numbers.
    x.protocols = Intern(c, "WM_PROTOCOLS");
    x.deleteWindow = Intern(c, "WM_DELETE_WINDOW");
    x.netWmName = Intern(c, "_NET_WM_NAME");
    x.windowType = Intern(c, "_NET_WM_WINDOW_TYPE");
    x.normalType = Intern(c, "_NET_WM_WINDOW_TYPE_NORMAL");
    x.dialogType = Intern(c, "_NET_WM_WINDOW_TYPE_DIALOG");
    x.utf8 = Intern(c, "UTF8_STRING");
    x.clipboard = Intern(c, "CLIPBOARD");
    x.targets = Intern(c, "TARGETS");
    x.fetchProperty = Intern(c, "ZM_CLIPBOARD");
    const xcb_query_extension_reply_t* shm = xcb_get_extension_data(c, &xcb_shm_id);
    if (shm && shm->present) {
        // An answer shows that the extension works, not that the server can reach our memory.
        // CreateSharedPicture finds that out with its first attach.
        xcb_shm_query_version_reply_t* v = xcb_shm_query_version_reply(c, xcb_shm_query_version(c), nullptr);
        x.shm = v != nullptr;
        std::free(v);
    }
    x.gc = xcb_generate_id(c);
    const std::uint32_t noExposures = 0;
    xcb_create_gc(c, x.gc, s->root, XCB_GC_GRAPHICS_EXPOSURES, &noExposures);
    // A tiny window that is not mapped here. It stands as the clipboard's owner and receives the
    // property FetchClipboard asks for, so neither depends on a visible window.
    x.selectionWindow = xcb_generate_id(c);
    const std::uint32_t propertyEvents = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(c, XCB_COPY_FROM_PARENT, x.selectionWindow, s->root, -10, -10, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &propertyEvents);
    // Without a cursor context NamedCursor still works, drawing from the server's core cursor
    // font.
    if (xcb_cursor_context_new(c, s, &x.cursors) < 0)
        x.cursors = nullptr;
    SetupKeyboard(x);
    xcb_flush(c);
    return true;
}

// Tells only what xcb has already noticed. HungUp also looks at the socket itself.
bool Alive() { return Conn() != nullptr; }

// Asks the socket without waiting and without reading from it, so a server that has closed its end
// is noticed before xcb comes across it.
bool HungUp()
{
    xcb_connection_t* c = X().c;
    if (!c || xcb_connection_has_error(c))
        return true;
    pollfd p{xcb_get_file_descriptor(c), POLLRDHUP, 0};
    // A hangup and an error are reported without being requested; POLLRDHUP has to be named in the
    // request. A failing poll counts as not hung up.
    return ::poll(&p, 1, 0) > 0 && (p.revents & (POLLRDHUP | POLLHUP | POLLERR)) != 0;
}

// The size is the one the server gave when the connection was made. The resolution is asked for at
// each call, which costs a round trip. Without a connection the result is a default ScreenInfo.
ScreenInfo Screen()
{
    xcb_connection_t* c = Conn();
    if (!c)
        return {};
    const xcb_screen_t* s = X().screen;
    return ScreenInfo{s->width_in_pixels, s->height_in_pixels, DpiOf(c, s)};
}

// Creates a window without showing it; MapWindow does that. A request without a parent makes a
// top-level window, whose properties are set here because window managers read them when the
// window is mapped. Gives 0 when there is no connection.
std::uint32_t CreateWindow(const WindowRequest& request)
{
    xcb_connection_t* c = Conn();
    if (!c)
        return 0;
    Connection& x = X();
    const xcb_window_t w = xcb_generate_id(c);
    const bool child = request.parent != 0;
    // A child reports only changes to its structure. Pointer, key and focus events are selected on
    // top-level windows alone.
    const std::uint32_t events = child ? XCB_EVENT_MASK_STRUCTURE_NOTIFY
                                       : XCB_EVENT_MASK_EXPOSURE | XCB_EVENT_MASK_STRUCTURE_NOTIFY |
                                             XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE |
                                             XCB_EVENT_MASK_POINTER_MOTION | XCB_EVENT_MASK_ENTER_WINDOW |
                                             XCB_EVENT_MASK_LEAVE_WINDOW | XCB_EVENT_MASK_KEY_PRESS |
                                             XCB_EVENT_MASK_KEY_RELEASE | XCB_EVENT_MASK_FOCUS_CHANGE;
    // No background: what the server shows before the first put stays, rather than flashing a colour.
    const std::uint32_t values[] = {XCB_BACK_PIXMAP_NONE, x.screen->black_pixel, request.overrideRedirect ? 1u : 0u,
                                    events};
    const Rect& r = request.rect;
    // The protocol carries 16-bit positions and sizes and rejects a size of 0, hence the clamping:
    // a width of 0 becomes 1. The values must stand in the order of the mask's bits, which is
    // background, border, override and events.
    xcb_create_window(c, XCB_COPY_FROM_PARENT, w, child ? request.parent : x.screen->root,
                      static_cast<std::int16_t>(std::clamp(r.x, -32768, 32767)),
                      static_cast<std::int16_t>(std::clamp(r.y, -32768, 32767)),
                      static_cast<std::uint16_t>(std::clamp(r.width, 1, 32767)),
                      static_cast<std::uint16_t>(std::clamp(r.height, 1, 32767)), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      x.screen->root_visual,
                      XCB_CW_BACK_PIXMAP | XCB_CW_BORDER_PIXEL | XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK, values);
    if (!child) {
        // With this protocol announced, the window manager's close button sends a message instead
        // of cutting the connection. NextEvent turns that message into a Close event.
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, x.protocols, XCB_ATOM_ATOM, 32, 1, &x.deleteWindow);
        // Two zero-terminated strings in one property, the instance name and the class name.
        // sizeof counts both with their zeros, where strlen would stop after the first.
        static const char kClass[] = "zeltomix\0ZeltoMix";
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8, sizeof kClass, kClass);
        SetTitle(w, request.title);
        // WM_HINTS: the window takes the keyboard focus the window manager gives it, and starts as a normal
        // window (input and state given: flags 1 | 2, input true, NormalState).
        const std::uint32_t wmHints[9] = {1 | 2, 1, 1};
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, 32, 9, wmHints);
        // An owned window is a dialog: window managers keep it over its owner and out of the task bar.
        const xcb_atom_t type = request.transientFor ? x.dialogType : x.normalType;
        // Window managers leave override-redirect windows alone, so the type is given only to the
        // others.
        if (!request.overrideRedirect)
            xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, x.windowType, XCB_ATOM_ATOM, 32, 1, &type);
        if (request.transientFor)
            SetTransientFor(w, request.transientFor);
        ConfigureWindow(w, r, request.fixedSize);
    } else {
        // A child is handed to another client (a hosted plug-in's editor), which may use it at once: the
        // server has made it before its id leaves.
        free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    }
    return w;
}

// xcb only queues a request, so the flush is what sends it now. The server destroys the window's
// children along with it.
void DestroyWindow(std::uint32_t window)
{
    if (xcb_connection_t* c = Conn()) {
        xcb_destroy_window(c, window);
        xcb_flush(c);
    }
}

// The window is on screen only when the server says so, which NextEvent reports as a Map event.
void MapWindow(std::uint32_t window)
{
    if (xcb_connection_t* c = Conn()) {
        xcb_map_window(c, window);
        xcb_flush(c);
    }
}

void UnmapWindow(std::uint32_t window)
{
    if (xcb_connection_t* c = Conn()) {
        xcb_unmap_window(c, window);
        xcb_flush(c);
    }
}

// Writes the size hints before asking for the new geometry. In the other order a window manager
// could hold a fixed-size window to its old minimum and maximum and refuse the change.
void ConfigureWindow(std::uint32_t window, const Rect& r, bool fixedSize, bool move)
{
    xcb_connection_t* c = Conn();
    if (!c)
        return;
    const std::int32_t x = std::clamp(r.x, -32768, 32767), y = std::clamp(r.y, -32768, 32767);
    const std::int32_t w = std::clamp(r.width, 1, 32767), h = std::clamp(r.height, 1, 32767);
    // WM_NORMAL_HINTS: the program's position and size, fixed when the window cannot be resized. Static
    // gravity: the position is the window's own, which a window manager frames where it is (a frame put
    // at the position would shift the window by the frame's border and title bar at every placement).
    std::uint32_t hints[18] = {};
    constexpr std::uint32_t winGravity = 512, staticGravity = 10;
    // The low four bits state that position and size are given, 16 and 32 add the minimum and
    // maximum size, and 512 the gravity. A fixed window gets 15 + 48 + 512 = 575, a resizable one
    // 527.
    hints[0] = 1 | 2 | 4 | 8 | (fixedSize ? 16 | 32 : 0) | winGravity;
    hints[17] = staticGravity;
    hints[1] = static_cast<std::uint32_t>(x);
    hints[2] = static_cast<std::uint32_t>(y);
    // Size, minimum and maximum get the same width, and the next line does so for the height.
    // Equal limits are what stop resizing. Without their flags the limits are ignored.
    hints[3] = hints[5] = hints[7] = static_cast<std::uint32_t>(w);
    hints[4] = hints[6] = hints[8] = static_cast<std::uint32_t>(h);
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_WM_SIZE_HINTS, 32, 18,
                        hints);
    const std::uint32_t values[] = {static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y),
                                    static_cast<std::uint32_t>(w), static_cast<std::uint32_t>(h)};
    constexpr std::uint16_t size = XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT;
    // The server reads one value for each mask bit, in order. Without a move the list must begin
    // at the width, so the first two entries are skipped.
    if (move)
        xcb_configure_window(c, window, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | size, values);
    else
        xcb_configure_window(c, window, size, values + 2);
    xcb_flush(c);
}

// No sibling is named, so the window goes above all the others that share its parent.
void RaiseWindow(std::uint32_t window)
{
    if (xcb_connection_t* c = Conn()) {
        const std::uint32_t above = XCB_STACK_MODE_ABOVE;
        xcb_configure_window(c, window, XCB_CONFIG_WINDOW_STACK_MODE, &above);
        xcb_flush(c);
    }
}

// Writes the title twice, since some window managers read only the older WM_NAME property. The
// length is counted in bytes, not characters.
void SetTitle(std::uint32_t window, const std::string& utf8)
{
    xcb_connection_t* c = Conn();
    if (!c)
        return;
    const auto n = static_cast<std::uint32_t>(std::min<std::size_t>(utf8.size(), 4096));
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, X().netWmName, X().utf8, 8, n, utf8.data());
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_NAME, X().utf8, 8, n, utf8.data());
    xcb_flush(c);
}

// Names the owner to the window manager. This sets no parent: the window stays top-level and keeps
// its own position.
void SetTransientFor(std::uint32_t window, std::uint32_t owner)
{
    if (xcb_connection_t* c = Conn()) {
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW, 32, 1,
                            &owner);
        xcb_flush(c);
    }
}

// Should the window stop being viewable, the focus goes to its parent. The server refuses focus
// for a window that is not viewable, and NextEvent drops that error.
void FocusWindow(std::uint32_t window)
{
    if (xcb_connection_t* c = Conn()) {
        xcb_set_input_focus(c, XCB_INPUT_FOCUS_PARENT, window, XCB_CURRENT_TIME);
        xcb_flush(c);
    }
}

// The answer can turn from true to false during a run, when CreateSharedPicture fails to set up a
// segment.
bool UsesSharedMemory() { return Conn() && X().shm; }

SharedPicture::~SharedPicture()
{
    // Null pixels mean the attach never succeeded and nothing is left to undo. Returning before
    // the lock also matters: CreateSharedPicture drops a failed picture while it holds this mutex,
    // and locking it again would hang.
    if (!pixels)
        return;
    Connection& x = X();
    {
        std::lock_guard lock(x.mutex);
        // Tells xcb to throw the marker reply away when it comes. Unclaimed, it would stay in
        // xcb's memory.
        if (readPending && x.c)
            xcb_discard_reply(x.c, readSequence);
        // The server handles the detach after every put before it.
        if (xcb_connection_t* c = Conn()) {
            xcb_shm_detach(c, segment);
            xcb_flush(c);
        }
    }
    // Removes only our mapping. The server keeps its own until it handles the detach, so a put
    // still in its queue can read the pixels.
    shmdt(pixels);
}

// Makes a picture whose memory the server reads directly, for use with PutShared. Gives null for a
// size outside 1 to 32767, without shared memory, or when a step fails. The system's segment, our
// mapping and the server's attachment are made in that order, and each failure undoes what came
// before it.
std::shared_ptr<SharedPicture> CreateSharedPicture(int width, int height)
{
    xcb_connection_t* c = Conn();
    if (!c || width <= 0 || height <= 0 || width > 0x7FFF || height > 0x7FFF)
        return nullptr;
    Connection& x = X();
    std::lock_guard lock(x.mutex);
    if (!x.shm)
        return nullptr;
    // Four bytes a pixel with no padding between rows: 1920 x 1080 takes 8294400 bytes.
    const std::size_t size = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
    auto picture = std::make_shared<SharedPicture>();
    picture->id = shmget(IPC_PRIVATE, size, IPC_CREAT | 0600);
    // shmat reports failure as -1 rather than null, and a failed shmget is given the same mark, so
    // one test covers both.
    void* at = picture->id >= 0 ? shmat(picture->id, nullptr, 0) : reinterpret_cast<void*>(-1);
    if (at != reinterpret_cast<void*>(-1)) {
        picture->segment = xcb_generate_id(c);
        // The checked form waits for the server's verdict, since a server on another machine
        // cannot attach our segment. It has to finish before the removal below, as a segment
        // marked for removal may refuse new attachments.
        xcb_generic_error_t* err = xcb_request_check(c, xcb_shm_attach_checked(c, picture->segment, picture->id, 0));
        // Gone once both sides let go of it.
        shmctl(picture->id, IPC_RMID, nullptr);
        // The server refused, so only our own mapping is undone. The picture's pixels stay null,
        // which keeps its destructor from doing anything.
        if (err) {
            std::free(err);
            shmdt(at);
        } else {
            picture->pixels = static_cast<std::uint8_t*>(at);
            picture->width = width;
            picture->height = height;
            return picture;
        }
    } else if (picture->id >= 0) {
        // Nothing is attached to this segment, so marking it for removal frees it at once.
        shmctl(picture->id, IPC_RMID, nullptr);
    }
    x.shm = false; // the server cannot reach our memory: plain puts from now on
    return nullptr;
}

namespace {

// The part of `r` inside a width x height picture; false when nothing is.
bool ClipToPicture(Rect& r, int width, int height)
{
    // Both sizes are worked out from the unclipped origin, so they must come before x and y
    // change. With x = -10, a width of 50 and a picture 30 wide, the width becomes min(40, 30) - 0
    // = 30 and x becomes 0.
    r.width = std::min(r.x + r.width, width) - std::max(r.x, 0);
    r.height = std::min(r.y + r.height, height) - std::max(r.y, 0);
    r.x = std::max(r.x, 0);
    r.y = std::max(r.y, 0);
    return r.width > 0 && r.height > 0;
}

// Waits for the reply of a request sent earlier: the server has handled every request up to it. A broken
// connection answers at once.
void AwaitReply(unsigned int sequence)
{
    // The cookie is rebuilt from the bare sequence number. The call blocks, so callers make it
    // without holding the mutex.
    if (xcb_connection_t* c = X().c)
        std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus_cookie_t{sequence}, nullptr));
}

} // namespace

// Blocks until the server has finished reading this picture, after which its pixels may be written
// again. Returns at once when no put is outstanding.
void AwaitRead(SharedPicture& picture)
{
    Connection& x = X();
    unsigned int sequence;
    {
        std::lock_guard lock(x.mutex);
        if (!picture.readPending)
            return;
        // The flag is cleared under the lock and the wait happens outside it. So only one thread
        // claims the reply, and the other threads can go on working meanwhile.
        picture.readPending = false;
        sequence = picture.readSequence;
    }
    AwaitReply(sequence);
}

// The form of the question that does not block: true once the server is done with the last put. A
// picture asks about its own put, null about the last one made by Put. It is also true when
// nothing is pending or there is no connection.
bool PutReady(SharedPicture* picture)
{
    Connection& x = X();
    std::lock_guard lock(x.mutex);
    // A reference, so that clearing it below clears the flag of whichever put was asked about.
    bool& pending = picture ? picture->readPending : x.plainPutPending;
    if (!pending || !x.c)
        return true;
    void* reply = nullptr;
    xcb_generic_error_t* error = nullptr;
    // Zero means the reply is still on its way. Otherwise the wait is over, whether a reply, an
    // error or a broken connection ended it, and both pointers may be freed even when null.
    if (!xcb_poll_for_reply(x.c, picture ? picture->readSequence : x.plainPutSequence, &reply, &error))
        return false;
    std::free(reply);
    std::free(error);
    pending = false;
    return true;
}

// Sends the given parts of a shared picture without copying pixels. The server reads the memory
// after this returns, so the caller must not draw into it until AwaitRead returns or PutReady
// gives true.
void PutShared(std::uint32_t window, SharedPicture& picture, const std::vector<Rect>& rects)
{
    xcb_connection_t* c = Conn();
    if (!c || !picture.pixels || rects.empty())
        return;
    // Two puts in flight over one picture would leave one reply unclaimed.
    AwaitRead(picture);
    Connection& x = X();
    {
        std::lock_guard lock(x.mutex);
        for (Rect r : rects) {
            if (!ClipToPicture(r, picture.width, picture.height))
                continue;
            // The full picture size tells the server how the rows lie in memory. Source and target
            // positions are equal, so the picture's corner matches the window's.
            xcb_shm_put_image(
                c, window, x.gc, static_cast<std::uint16_t>(picture.width), static_cast<std::uint16_t>(picture.height),
                static_cast<std::uint16_t>(r.x), static_cast<std::uint16_t>(r.y), static_cast<std::uint16_t>(r.width),
                static_cast<std::uint16_t>(r.height), static_cast<std::int16_t>(r.x), static_cast<std::int16_t>(r.y),
                x.screen->root_depth, XCB_IMAGE_FORMAT_Z_PIXMAP, 0, picture.segment, 0);
        }
        // Its reply comes once the server has read the memory; the caller claims it before writing again.
        picture.readSequence = xcb_get_input_focus(c).sequence;
        picture.readPending = true;
        xcb_flush(c);
    }
}

// Sends the pixels through the connection itself, for when shared memory is not available. They
// are copied before the function returns, so the caller may reuse its buffer at once. Each call
// first waits until the server has handled the put before it, which keeps unsent images from
// piling up.
void Put(std::uint32_t window, const std::uint8_t* pixels, int stride, int imageWidth, int imageHeight,
         const std::vector<Rect>& rects)
{
    xcb_connection_t* c = Conn();
    if (!c || imageWidth <= 0 || imageHeight <= 0 || rects.empty())
        return;
    Connection& x = X();
    unsigned int previous = 0;
    bool waitForPrevious = false;
    {
        std::lock_guard lock(x.mutex);
        // Taking the flag in the same step as reading it makes this thread the one that claims the
        // reply. Another thread arriving now finds nothing pending.
        std::swap(waitForPrevious, x.plainPutPending);
        previous = x.plainPutSequence;
    }
    // Puts keep pace with the server: what this one sends waits behind no earlier put.
    if (waitForPrevious)
        AwaitReply(previous);
    {
        std::lock_guard lock(x.mutex);
        std::vector<std::uint8_t> chunk;
        for (Rect r : rects) {
            if (!ClipToPicture(r, imageWidth, imageHeight))
                continue;
            // As many rows each as the server takes.
            const std::size_t rowBytes = static_cast<std::size_t>(r.width) * 4;
            // The 64 bytes leave room for the request's header. With a limit of 262140 bytes and
            // rows of 7680 bytes, 34 rows fit, so 1080 rows take 32 requests. At least one row is
            // taken, as a step of 0 would never end the loop.
            const int rowsPer = std::max<int>(1, static_cast<int>((x.maxRequestBytes - 64) / rowBytes));
            for (int y = r.y; y < r.y + r.height; y += rowsPer) {
                const int rows = std::min(rowsPer, r.y + r.height - y);
                chunk.resize(rowBytes * static_cast<std::size_t>(rows));
                // The request has no field for a stride, so the rows of the rectangle are packed
                // together first. The stride is in bytes.
                for (int i = 0; i < rows; ++i)
                    std::memcpy(chunk.data() + rowBytes * static_cast<std::size_t>(i),
                                pixels + static_cast<std::size_t>(y + i) * stride + static_cast<std::size_t>(r.x) * 4,
                                rowBytes);
                xcb_put_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, window, x.gc, static_cast<std::uint16_t>(r.width),
                              static_cast<std::uint16_t>(rows), static_cast<std::int16_t>(r.x),
                              static_cast<std::int16_t>(y), 0, x.screen->root_depth,
                              static_cast<std::uint32_t>(chunk.size()), chunk.data());
            }
        }
        // The next put waits for this reply; one left by another thread's put meanwhile is dropped for it.
        if (x.plainPutPending)
            xcb_discard_reply(c, x.plainPutSequence);
        x.plainPutSequence = xcb_get_input_focus(c).sequence;
        x.plainPutPending = true;
        xcb_flush(c);
    }
}

// Looks the name up in the user's cursor theme and falls back to the shape in the core font. The
// cursor belongs to the caller, who gives it back through FreeCursor. Gives 0 without a
// connection.
std::uint32_t NamedCursor(const char* name, int coreShape)
{
    xcb_connection_t* c = Conn();
    if (!c)
        return 0;
    Connection& x = X();
    std::lock_guard lock(x.mutex);
    if (x.cursors) {
        const xcb_cursor_t cursor = xcb_cursor_load_cursor(x.cursors, name);
        if (cursor != XCB_CURSOR_NONE)
            return cursor;
    }
    // The font is opened once and kept. The lock held here stops two threads from each opening it.
    if (!x.cursorFont) {
        x.cursorFont = xcb_generate_id(c);
        xcb_open_font(c, x.cursorFont, 6, "cursor");
    }
    const xcb_cursor_t cursor = xcb_generate_id(c);
    const auto shape = static_cast<std::uint16_t>(coreShape);
    // In the core cursor font each shape is followed by its mask, so shape 68 uses 69 as its mask.
    // The colours are black on a white outline.
    xcb_create_glyph_cursor(c, cursor, x.cursorFont, x.cursorFont, shape, static_cast<std::uint16_t>(shape + 1), 0, 0,
                            0, 0xFFFF, 0xFFFF, 0xFFFF);
    return cursor;
}

// Builds a cursor with transparency through the Render extension. The pixels are tightly packed
// rows, and Render takes their colours as already multiplied by alpha. Gives 0 for missing pixels,
// for a side outside 1 to 256, and when the server has no 32-bit format.
std::uint32_t ImageCursor(int width, int height, int hotX, int hotY, const std::uint32_t* argb)
{
    xcb_connection_t* c = Conn();
    if (!c || width <= 0 || height <= 0 || width > 256 || height > 256 || !argb)
        return 0;
    // This reply is cached by the library and belongs to it, so it is not freed here.
    const xcb_render_query_pict_formats_reply_t* formats = xcb_render_util_query_formats(c);
    const xcb_render_pictforminfo_t* format =
        formats ? xcb_render_util_find_standard_format(formats, XCB_PICT_STANDARD_ARGB_32) : nullptr;
    if (!format)
        return 0;
    const xcb_window_t root = X().screen->root;
    const xcb_pixmap_t pixmap = xcb_generate_id(c);
    xcb_create_pixmap(c, 32, pixmap, root, static_cast<std::uint16_t>(width), static_cast<std::uint16_t>(height));
    // A graphics context fits only drawables of its own depth. The shared one was made for the
    // 24-bit root, so the 32-bit pixmap needs its own.
    const xcb_gcontext_t gc = xcb_generate_id(c);
    xcb_create_gc(c, gc, pixmap, 0, nullptr);
    xcb_put_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, pixmap, gc, static_cast<std::uint16_t>(width),
                  static_cast<std::uint16_t>(height), 0, 0, 0, 32, static_cast<std::uint32_t>(width * height * 4),
                  reinterpret_cast<const std::uint8_t*>(argb));
    const xcb_render_picture_t picture = xcb_generate_id(c);
    xcb_render_create_picture(c, picture, pixmap, format->id, 0, nullptr);
    const xcb_cursor_t cursor = xcb_generate_id(c);
    // The server rejects a hot spot outside the image, so it is moved to the nearest pixel inside.
    xcb_render_create_cursor(c, cursor, picture, static_cast<std::uint16_t>(std::clamp(hotX, 0, width - 1)),
                             static_cast<std::uint16_t>(std::clamp(hotY, 0, height - 1)));
    // The cursor keeps its own image, and the server handles requests in order, so these helpers
    // can be released straight away.
    xcb_render_free_picture(c, picture);
    xcb_free_gc(c, gc);
    xcb_free_pixmap(c, pixmap);
    xcb_flush(c);
    return cursor;
}

// Zero is ignored, so the result of a failed creation can be passed in. A window that still shows
// the cursor keeps it until it is given another.
void FreeCursor(std::uint32_t cursor)
{
    if (xcb_connection_t* c = Conn(); c && cursor)
        xcb_free_cursor(c, cursor);
}

// A cursor of 0 makes the window use its parent's cursor.
void SetWindowCursor(std::uint32_t window, std::uint32_t cursor)
{
    if (xcb_connection_t* c = Conn()) {
        xcb_change_window_attributes(c, window, XCB_CW_CURSOR, &cursor);
        xcb_flush(c);
    }
}

// Sends no text, only the claim to the clipboard. ServeSelectionRequest hands the text out later,
// so clients are served only while a thread runs NextEvent.
void OwnClipboard(const std::string& utf8)
{
    xcb_connection_t* c = Conn();
    if (!c)
        return;
    Connection& x = X();
    {
        // The text is in place before the claim goes out, so a request that follows immediately
        // finds it. The lock ends before the sending.
        std::lock_guard lock(x.mutex);
        x.clipboardText = utf8;
        x.ownsClipboard = true;
    }
    xcb_set_selection_owner(c, x.selectionWindow, x.clipboard, XCB_CURRENT_TIME);
    xcb_flush(c);
}

// Asks the clipboard's holder to convert its text and waits for the answer. The answer arrives as
// an event, so another thread must be running NextEvent; otherwise the wait ends with the timeout.
// The string is changed only when true is returned.
bool FetchClipboard(std::string& utf8, int timeoutMs)
{
    xcb_connection_t* c = Conn();
    if (!c)
        return false;
    Connection& x = X();
    xcb_get_selection_owner_reply_t* owner =
        xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, x.clipboard), nullptr);
    const xcb_window_t holder = owner ? owner->owner : XCB_NONE;
    std::free(owner);
    // An empty clipboard has nothing to give. Our own text is not fetched either, so a caller gets
    // false while this program holds the clipboard.
    if (holder == XCB_NONE || holder == x.selectionWindow)
        return false;
    std::unique_lock lock(x.mutex);
    if (x.fetchState == 1)
        return false; // another thread is fetching
    x.fetchState = 1;
    x.fetchOk = false;
    // Removes what an earlier fetch that timed out may have left, so that old text is not taken
    // for this answer.
    xcb_delete_property(c, x.selectionWindow, x.fetchProperty);
    xcb_convert_selection(c, x.selectionWindow, x.clipboard, x.utf8, x.fetchProperty, XCB_CURRENT_TIME);
    xcb_flush(c);
    // Waiting releases the mutex, which the event thread needs to record the answer. The condition
    // is tested again after each wake-up, and a lost connection ends the wait early because
    // NextEvent notifies before it returns false.
    const bool answered =
        x.fetchDone.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return x.fetchState == 2 || !Conn(); });
    const bool ok = answered && x.fetchState == 2 && x.fetchOk;
    // Reset on success and failure alike, as a state left at 1 would refuse all later fetches.
    x.fetchState = 0;
    lock.unlock();
    if (!ok)
        return false;
    // The property is deleted once it has been read. The length counts units of 4 bytes, hence the
    // division: 1048576 / 4 = 262144.
    xcb_get_property_reply_t* r =
        xcb_get_property_reply(c,
                               xcb_get_property(c, 1, x.selectionWindow, x.fetchProperty, XCB_GET_PROPERTY_TYPE_ANY, 0,
                                                kMaxClipboardBytes / 4),
                               nullptr);
    if (!r)
        return false;
    // The holder may answer with a type other than the one asked for. Only 8-bit text in one of
    // the two known encodings is accepted, so the marker that opens an incremental transfer is
    // refused.
    const bool text = r->format == 8 && (r->type == x.utf8 || r->type == XCB_ATOM_STRING);
    if (text)
        utf8.assign(static_cast<const char*>(xcb_get_property_value(r)),
                    static_cast<std::size_t>(xcb_get_property_value_length(r)));
    if (text && r->type == XCB_ATOM_STRING) {
        std::string converted; // Latin-1 to UTF-8
        for (unsigned char b : utf8) {
            if (b < 0x80) {
                converted += static_cast<char>(b);
            } else {
                // Latin-1 values from 0x80 up become two bytes: 0xE9 gives 0xC0 | 3 = C3 and 0x80
                // | 0x29 = A9.
                converted += static_cast<char>(0xC0 | (b >> 6));
                converted += static_cast<char>(0x80 | (b & 0x3F));
            }
        }
        utf8 = converted;
    }
    std::free(r);
    return text;
}

// Blocks until there is an event for the caller and gives false once the connection is gone.
// Selection traffic and keyboard changes are dealt with inside the loop and never reach the
// caller. It uses the keyboard state and the read-ahead event without a lock, so one thread alone
// may call it.
bool NextEvent(Event& out)
{
    Connection& x = X();
    for (;;) {
        xcb_connection_t* c = Conn();
        if (!c) {
            // Wakes a thread waiting in FetchClipboard, which would otherwise sit out its whole
            // timeout.
            std::lock_guard lock(x.mutex);
            x.fetchDone.notify_all();
            return false;
        }
        xcb_generic_event_t* e = x.pending;
        x.pending = nullptr;
        if (!e)
            e = xcb_wait_for_event(c);
        if (!e)
            continue; // the connection broke: answered above
        // A run of motion comes as its last event.
        while (IsMotion(e)) {
            xcb_generic_event_t* next = xcb_poll_for_event(c);
            if (!next)
                break;
            // Only motion in the same window is merged. Anything else ends the run and is kept for
            // the next call, so order is preserved: motion to 1,1, motion to 2,2 and a press come
            // out as the motion to 2,2 and then the press.
            if (IsMotion(next) && reinterpret_cast<xcb_motion_notify_event_t*>(next)->event ==
                                      reinterpret_cast<xcb_motion_notify_event_t*>(e)->event) {
                std::free(e);
                e = next;
            } else {
                x.pending = next;
                break;
            }
        }
        bool deliver = true;
        // Starts clean each time round, since an event that was not delivered may have filled some
        // fields.
        out = Event{};
        // An error reply has type 0, so the first test keeps errors from being taken for keyboard
        // events when XKB is missing.
        if (x.xkbEvent && (e->response_type & 0x7F) == x.xkbEvent) {
            // Every XKB event has its own type in its second byte.
            const std::uint8_t xkbType = reinterpret_cast<const std::uint8_t*>(e)[1];
            if (xkbType == XCB_XKB_NEW_KEYBOARD_NOTIFY || xkbType == XCB_XKB_MAP_NOTIFY)
                LoadKeymap(x);
            std::free(e);
            continue;
        }
        switch (e->response_type & 0x7F) {
        case XCB_MOTION_NOTIFY: {
            auto* m = reinterpret_cast<xcb_motion_notify_event_t*>(e);
            out.kind = Event::Kind::Motion;
            out.window = m->event;
            out.x = m->event_x;
            out.y = m->event_y;
            break;
        }
        case XCB_BUTTON_PRESS:
        case XCB_BUTTON_RELEASE: {
            auto* b = reinterpret_cast<xcb_button_press_event_t*>(e);
            const bool press = (e->response_type & 0x7F) == XCB_BUTTON_PRESS;
            out.window = b->event;
            out.x = b->event_x;
            out.y = b->event_y;
            // X reports a wheel notch as a press and release of button 4 or 5. Only the press is
            // delivered, so one notch gives one event: 1 for button 4 and -1 for button 5.
            if (b->detail == 4 || b->detail == 5) {
                out.kind = Event::Kind::Wheel;
                out.button = b->detail == 4 ? 1 : -1;
                deliver = press;
            } else if (b->detail >= 1 && b->detail <= 3) {
                out.kind = press ? Event::Kind::Press : Event::Kind::Release;
                out.button = b->detail;
            } else {
                deliver = false;
            }
            break;
        }
        case XCB_ENTER_NOTIFY:
        case XCB_LEAVE_NOTIFY: {
            auto* n = reinterpret_cast<xcb_enter_notify_event_t*>(e);
            out.kind = (e->response_type & 0x7F) == XCB_ENTER_NOTIFY ? Event::Kind::Enter : Event::Kind::Leave;
            out.window = n->event;
            out.x = n->event_x;
            out.y = n->event_y;
            // A leave at the end of a grab (a drag that ended outside) counts: the pointer is elsewhere.
            deliver = n->mode == XCB_NOTIFY_MODE_NORMAL ||
                      (out.kind == Event::Kind::Leave && n->mode == XCB_NOTIFY_MODE_UNGRAB);
            break;
        }
        case XCB_FOCUS_IN:
        case XCB_FOCUS_OUT: {
            auto* f = reinterpret_cast<xcb_focus_in_event_t*>(e);
            const bool in = (e->response_type & 0x7F) == XCB_FOCUS_IN;
            out.kind = in ? Event::Kind::FocusIn : Event::Kind::FocusOut;
            out.window = f->event;
            out.followsPointer = in && f->detail == XCB_NOTIFY_DETAIL_POINTER;
            // Grabs move no focus, and focus going into a child (a hosted editor's window) stays ours. With the
            // focus on the pointer's root, the window under the pointer takes the keys.
            deliver = f->mode != XCB_NOTIFY_MODE_GRAB && f->mode != XCB_NOTIFY_MODE_UNGRAB &&
                      (in || (f->detail != XCB_NOTIFY_DETAIL_POINTER && f->detail != XCB_NOTIFY_DETAIL_INFERIOR));
            break;
        }
        case XCB_KEY_PRESS:
        case XCB_KEY_RELEASE: {
            auto* k = reinterpret_cast<xcb_key_press_event_t*>(e);
            const bool press = (e->response_type & 0x7F) == XCB_KEY_PRESS;
            out.kind = press ? Event::Kind::KeyDown : Event::Kind::KeyUp;
            out.window = k->event;
            // Must be read before the next line sets the bit, or each press would look like a
            // repeat.
            out.repeat = press && x.keysDown.test(k->detail);
            x.keysDown.set(k->detail, press);
            if (!x.keyState) {
                deliver = false;
                break;
            }
            // The modifiers and group the server reports with the key.
            xkb_state_update_mask(x.keyState, k->state & 0xFF, 0, 0, 0, 0, (k->state >> 13) & 3);
            const xkb_keysym_t sym = xkb_state_key_get_one_sym(x.keyState, k->detail);
            const xkb_keysym_t* base = nullptr;
            // Asks for the first layout at its lowest level, whatever is active now. A key
            // therefore keeps its letter while a second, non-Latin layout is in use. The symbols
            // belong to the keymap and are not freed.
            const int baseCount = xkb_keymap_key_get_syms_by_level(x.keymap, k->detail, 0, 0, &base);
            // Special keys are tried first, then the base symbol. Shift with 1 on a US layout
            // types an exclamation mark, which is not in the first table; its base symbol gives
            // '1', and the character stays '!'.
            out.virtualKey = VirtualKeyOfSymbol(sym);
            if (!out.virtualKey && baseCount > 0)
                out.virtualKey = VirtualKeyOfBaseSymbol(base[0]);
            if (press)
                out.character = xkb_state_key_get_utf32(x.keyState, k->detail);
            // A key that types something but has no number of its own still has to reach the
            // caller, so its character is not lost.
            if (!out.virtualKey && out.character)
                out.virtualKey = vk::Oem8;
            deliver = out.virtualKey != 0;
            break;
        }
        case XCB_CONFIGURE_NOTIFY: {
            auto* n = reinterpret_cast<xcb_configure_notify_event_t*>(e);
            out.kind = Event::Kind::Configure;
            out.window = n->window;
            out.width = n->width;
            out.height = n->height;
            out.x = n->x;
            out.y = n->y;
            // A configure event sent by the window manager already holds root coordinates. For a
            // real one they are asked for, and if no reply comes the place in the parent is kept.
            if (!(e->response_type & 0x80)) {
                // A real event gives the place in the parent, the window manager's frame perhaps.
                xcb_translate_coordinates_reply_t* t = xcb_translate_coordinates_reply(
                    c, xcb_translate_coordinates(c, n->window, x.screen->root, 0, 0), nullptr);
                if (t) {
                    out.x = t->dst_x;
                    out.y = t->dst_y;
                    std::free(t);
                }
            }
            // The event names the window that selected it and the window that changed. Only a
            // window's report about itself is passed on.
            deliver = n->event == n->window;
            break;
        }
        case XCB_MAP_NOTIFY: {
            auto* n = reinterpret_cast<xcb_map_notify_event_t*>(e);
            out.kind = Event::Kind::Map;
            out.window = n->window;
            deliver = n->event == n->window;
            break;
        }
        case XCB_UNMAP_NOTIFY: {
            auto* n = reinterpret_cast<xcb_unmap_notify_event_t*>(e);
            out.kind = Event::Kind::Unmap;
            out.window = n->window;
            // The synthetic one a window manager may send follows a real one.
            deliver = n->event == n->window && !(e->response_type & 0x80);
            break;
        }
        case XCB_EXPOSE: {
            auto* n = reinterpret_cast<xcb_expose_event_t*>(e);
            out.kind = Event::Kind::Expose;
            out.window = n->window;
            out.x = n->x;
            out.y = n->y;
            out.width = n->width;
            out.height = n->height;
            break;
        }
        case XCB_CLIENT_MESSAGE: {
            auto* m = reinterpret_cast<xcb_client_message_event_t*>(e);
            out.kind = Event::Kind::Close;
            out.window = m->window;
            // Other messages use the same protocols atom, so the first data word must also name
            // the close request.
            deliver = m->type == x.protocols && m->format == 32 && m->data.data32[0] == x.deleteWindow;
            break;
        }
        case XCB_SELECTION_REQUEST:
            ServeSelectionRequest(x, *reinterpret_cast<xcb_selection_request_event_t*>(e));
            deliver = false;
            break;
        case XCB_SELECTION_CLEAR: {
            std::lock_guard lock(x.mutex);
            x.ownsClipboard = false;
            deliver = false;
            break;
        }
        case XCB_SELECTION_NOTIFY: {
            auto* n = reinterpret_cast<xcb_selection_notify_event_t*>(e);
            std::lock_guard lock(x.mutex);
            // Without a waiting fetch this is a late answer, and taking it would upset the next
            // one. A property of none means the holder refused.
            if (x.fetchState == 1) {
                x.fetchState = 2;
                x.fetchOk = n->property != XCB_NONE;
                x.fetchDone.notify_all();
            }
            deliver = false;
            break;
        }
        // Errors from unchecked requests also arrive here, with type 0, and are dropped.
        default:
            deliver = false;
            break;
        }
        // What the caller needs has been copied into out, so the event can be freed before
        // returning.
        std::free(e);
        if (deliver)
            return true;
    }
}

// Copies part of a window back from the server, waiting for the reply. The server refuses when the
// window is not viewable or the rectangle reaches outside it, and the result is then false with
// the output untouched.
bool ReadPixels(std::uint32_t window, const Rect& rect, std::vector<std::uint32_t>& out)
{
    xcb_connection_t* c = Conn();
    if (!c || rect.width <= 0 || rect.height <= 0)
        return false;
    xcb_get_image_reply_t* r =
        xcb_get_image_reply(c,
                            xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, window, static_cast<std::int16_t>(rect.x),
                                          static_cast<std::int16_t>(rect.y), static_cast<std::uint16_t>(rect.width),
                                          static_cast<std::uint16_t>(rect.height), ~0u),
                            nullptr);
    if (!r)
        return false;
    const std::size_t n = static_cast<std::size_t>(rect.width) * rect.height;
    // A server may store pixels in fewer than four bytes, so the amount received is checked before
    // it is copied.
    const bool ok = static_cast<std::size_t>(xcb_get_image_data_length(r)) >= n * 4;
    if (ok) {
        out.resize(n);
        std::memcpy(out.data(), xcb_get_image_data(r), n * 4);
        // At 24-bit depth the top byte is padding with no defined value. Clearing it makes equal
        // colours compare equal.
        for (auto& p : out)
            p &= 0x00FFFFFFu;
    }
    std::free(r);
    return ok;
}

} // namespace ZmX
