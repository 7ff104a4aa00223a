#pragma once
// A test's own client of a private X server: a window of its own, pictures of any window (as RGB, and
// saved as PNG to look at), and real input through XTest.

#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "Support/PngImage.h"

namespace ZMTest {

class CXTestClient
{
public:
    // display: ":N".
    explicit CXTestClient(const std::string& display)
    {
        connection = xcb_connect(display.c_str(), nullptr);
        if (xcb_connection_has_error(connection))
            return;
        screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    }
    ~CXTestClient() { xcb_disconnect(connection); }
    CXTestClient(const CXTestClient&) = delete;
    CXTestClient& operator=(const CXTestClient&) = delete;

    bool Ready() const { return screen != nullptr; }
    xcb_window_t Root() const { return screen->root; }

    // A mapped top-level window, grey, without decoration (no window manager runs).
    xcb_window_t CreateWindow(int x, int y, int width, int height)
    {
        const xcb_window_t window = xcb_generate_id(connection);
        const uint32_t values[] = {0x808080, 1};
        xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, screen->root, static_cast<int16_t>(x),
                          static_cast<int16_t>(y), static_cast<uint16_t>(width), static_cast<uint16_t>(height), 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
                          XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, values);
        xcb_map_window(connection, window);
        Sync();
        return window;
    }

    void Sync() { free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr)); }

    struct SPicture
    {
        int width = 0;
        int height = 0;
        std::vector<uint8_t> rgb;
        size_t Colours() const
        {
            std::set<uint32_t> seen;
            for (size_t i = 0; i + 2 < rgb.size(); i += 3)
                seen.insert(uint32_t{rgb[i]} << 16 | uint32_t{rgb[i + 1]} << 8 | rgb[i + 2]);
            return seen.size();
        }
        // Saved for a person to look at; false when it could not be written.
        bool Save(const std::string& path) const
        {
            return WritePng(path, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), rgb);
        }
    };

    // What the screen shows inside window (its subwindows included), from the root window.
    SPicture Picture(xcb_window_t window)
    {
        SPicture picture;
        auto* geometry = xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), nullptr);
        auto* place = xcb_translate_coordinates_reply(
            connection, xcb_translate_coordinates(connection, window, screen->root, 0, 0), nullptr);
        if (geometry && place && geometry->width > 0 && geometry->height > 0) {
            auto* image =
                xcb_get_image_reply(connection,
                                    xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, screen->root, place->dst_x,
                                                  place->dst_y, geometry->width, geometry->height, 0xFFFFFFFF),
                                    nullptr);
            if (image) {
                picture.width = geometry->width;
                picture.height = geometry->height;
                const uint8_t* data = xcb_get_image_data(image);
                const size_t pixels = size_t(picture.width) * size_t(picture.height);
                if (size_t(xcb_get_image_data_length(image)) >= pixels * 4) {
                    picture.rgb.resize(pixels * 3);
                    for (size_t i = 0; i < pixels; ++i) {
                        picture.rgb[i * 3] = data[i * 4 + 2];
                        picture.rgb[i * 3 + 1] = data[i * 4 + 1];
                        picture.rgb[i * 3 + 2] = data[i * 4];
                    }
                }
                free(image);
            }
        }
        free(geometry);
        free(place);
        return picture;
    }

    // The window's origin on the screen.
    std::pair<int, int> Origin(xcb_window_t window)
    {
        auto* place = xcb_translate_coordinates_reply(
            connection, xcb_translate_coordinates(connection, window, screen->root, 0, 0), nullptr);
        const std::pair<int, int> origin = place ? std::pair<int, int>{place->dst_x, place->dst_y} : std::pair{0, 0};
        free(place);
        return origin;
    }

    // Real input, as the pointer and buttons of a person would give it.
    // Gives the highest key without symbols the keysym, and keeps it: a character typed through a passing
    // remap (as xdotool does for one the keyboard lacks) races the undoing of the remap against a busy
    // client's reading of the map. Answers whether a key was free.
    bool MapSpareKey(xcb_keysym_t keysym)
    {
        const xcb_setup_t* setup = xcb_get_setup(connection);
        const uint8_t first = setup->min_keycode;
        const int count = setup->max_keycode - first + 1;
        auto* map = xcb_get_keyboard_mapping_reply(
            connection, xcb_get_keyboard_mapping(connection, first, static_cast<uint8_t>(count)), nullptr);
        if (map == nullptr)
            return false;
        const int per = map->keysyms_per_keycode;
        const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(map);
        int spare = -1;
        for (int k = count - 1; k >= 0 && spare < 0; --k) {
            bool empty = true;
            for (int i = 0; i < per; ++i)
                empty = empty && syms[k * per + i] == 0;
            if (empty)
                spare = k;
        }
        if (spare >= 0) {
            std::vector<xcb_keysym_t> row(static_cast<size_t>(per), 0);
            row[0] = keysym;
            if (per > 1)
                row[1] = keysym;
            xcb_change_keyboard_mapping(connection, 1, static_cast<xcb_keycode_t>(first + spare),
                                        static_cast<uint8_t>(per), row.data());
            Sync();
        }
        free(map);
        return spare >= 0;
    }

    void MoveTo(int x, int y)
    {
        xcb_test_fake_input(connection, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, screen->root, static_cast<int16_t>(x),
                            static_cast<int16_t>(y), 0);
        Sync();
    }
    void Button(bool down)
    {
        xcb_test_fake_input(connection, down ? XCB_BUTTON_PRESS : XCB_BUTTON_RELEASE, 1, XCB_CURRENT_TIME, XCB_NONE, 0,
                            0, 0);
        Sync();
    }

    // What a window manager sends when the user closes a window: WM_DELETE_WINDOW of WM_PROTOCOLS.
    void AskToClose(xcb_window_t window)
    {
        xcb_client_message_event_t m{};
        m.response_type = XCB_CLIENT_MESSAGE;
        m.format = 32;
        m.window = window;
        m.type = Atom("WM_PROTOCOLS");
        m.data.data32[0] = Atom("WM_DELETE_WINDOW");
        m.data.data32[1] = XCB_CURRENT_TIME;
        xcb_send_event(connection, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&m));
        Sync();
    }

    xcb_connection_t* Connection() const { return connection; }

private:
    xcb_atom_t Atom(const char* name)
    {
        auto* r = xcb_intern_atom_reply(
            connection, xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
        const xcb_atom_t atom = r ? r->atom : XCB_NONE;
        free(r);
        return atom;
    }

    xcb_connection_t* connection = nullptr;
    xcb_screen_t* screen = nullptr;
};

} // namespace ZMTest
