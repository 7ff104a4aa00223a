/*
 * Supplies a large sample skin as text together with the code that paints its pictures. The two
 * halves meet only through file names, sizes and frame counts, so a change in WriteGalleryPictures
 * usually needs a matching change in kGallerySkin. A caller writes the pictures into an existing
 * folder before opening the skin from there, and also puts title.ttf there, which the skin loads
 * and the writer does not create. CGalleryPicture is the small canvas behind each picture.
 */
#pragma once
// A gallery skin: every layout, text, image, parameter control, pad, value text, tooltip, graph and system
// control element at least once, framed in labelled panels over a model of parameters, curves, a surface
// and strings, with the pictures it needs drawn into a folder. Every control shows a colour of its own
// that no other pixel of the skin has, so that a test finds it on the screen.

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "Platform/GDI/Gdi.h"

namespace SkinUITest {

// Colours that only the named control shows, 0xRRGGBB.
namespace GalleryColours {
// The values hold red in the high byte, while a COLORREF holds it in the low one. To compare with
// a pixel read from the screen, 0x8896A6 has to become RGB(0x88, 0x96, 0xA6). A new colour must
// also differ from the text and line colours written in the skin and from the plain numbers used
// while painting.
constexpr uint32_t Knob = 0x8896A6;        // the knob's ring
constexpr uint32_t SliderThumb = 0xB8D8EA; // the slider's thumb
constexpr uint32_t LinearLit = 0xE0A030;   // the lit part of the linear meter
constexpr uint32_t MeterLit = 0x40C060;    // the lit part of the film-strip meter
constexpr uint32_t Toggle = 0x5A6878;      // the toggle switch at rest
// The skin text names only toggle.png; the pushed picture is written beside it under the same name
// with "_pushed" added.
constexpr uint32_t TogglePushed = 0x3FB9E0;
// The three follow the order of the frames in button.png from top to bottom, which belong to
// positions 0, 1 and 2 of the "mode" parameter.
constexpr uint32_t Button0 = 0x4C5C9C; // the frames of the three-position button
constexpr uint32_t Button1 = 0x6878C8;
constexpr uint32_t Button2 = 0x94A4F4;
constexpr uint32_t Menu = 0x6A5A3A; // the menu button
// From here to ScratchPad and the other flat ones, the colour belongs to an IMAGE that the skin
// lays under the control in a LAYER_STACK. Finding the colour therefore finds the control's area
// only while both have the same size in the skin.
constexpr uint32_t InvisibleToggle = 0x35506A;
constexpr uint32_t InvisibleButton = 0x55356A;
constexpr uint32_t InvisibleMenu = 0x6A5535;
constexpr uint32_t ScratchPad = 0x244A3A;
constexpr uint32_t XYPad = 0x3A2448;
constexpr uint32_t ZoomPad = 0x48402A;
constexpr uint32_t JoystickPad = 0x2A3448;
constexpr uint32_t JoystickThumb = 0xF0C020;
constexpr uint32_t PopupButton = 0x8A4A9A;
constexpr uint32_t TextControl = 0x2E3E34; // under the value text control
constexpr uint32_t TextField = 0x34344A;   // under the editable text
} // namespace GalleryColours

// A picture of 0xRRGGBB pixels, saved as a PNG.
class CGalleryPicture
{
public:
    // Fills the picture with one opaque colour: the top byte is set to 0xFF whatever the caller
    // passes, so the default of 0 gives opaque black and not a transparent picture. Width and
    // height must be positive.
    CGalleryPicture(int width, int height, uint32_t fill = 0)
        : width(width),
          height(height),
          pixels(static_cast<size_t>(width * height), 0xFF000000u | fill)
    {}
    // Points outside the picture are ignored. The test on x matters as much as the one on y: with
    // a width of 32, x = 32 in row 0 would otherwise land on the first pixel of row 1.
    void Set(int x, int y, uint32_t colour)
    {
        if (x >= 0 && y >= 0 && x < width && y < height)
            pixels[static_cast<size_t>(y * width + x)] = 0xFF000000u | colour;
    }
    // Right and bottom are not included: Fill(0, 16, 32, 32, c) paints rows 16 to 31. An empty or
    // reversed range paints nothing, which the meter relies on for its first and last frames.
    // Parts beyond the picture are clipped by Set.
    void Fill(int left, int top, int right, int bottom, uint32_t colour)
    {
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x)
                Set(x, y, colour);
    }
    // Returns false when either the bitmap or the file cannot be made, and leaves the picture
    // unchanged, so it may be saved again.
    bool Save(const std::filesystem::path& path) const
    {
        // The pixels can be passed as they are: rows run from top to bottom without padding, and
        // 0xAARRGGBB in a little-endian word has the byte order blue, green, red, alpha that a
        // 32-bit bitmap uses.
        HBITMAP bitmap = CreateBitmap(width, height, 1, 32, pixels.data());
        if (bitmap == nullptr)
            return false;
        const bool saved = GdiSaveBitmapAsPng(bitmap, path.string().c_str(), FALSE) != FALSE;
        // Runs after a failed save too, so the bitmap handle is not leaked.
        DeleteObject(bitmap);
        return saved;
    }

private:
    int width;
    int height;
    // Row after row from the top, with pixel (x, y) at y * width + x and 0xFF in the top byte of
    // each.
    std::vector<uint32_t> pixels;
};

// The panels' colour, on which the pictures are drawn.
constexpr uint32_t kGalleryPanel = 0x232A32;

// Writes the pictures of the gallery into the folder; false when one cannot be written.
inline bool WriteGalleryPictures(const std::filesystem::path& folder)
{
    using namespace GalleryColours;
    // Each step below saves first and only then combines with ok. With the operands the other way
    // round, one failure would short-circuit the rest and leave those pictures unwritten.
    bool ok = true;
    // The knob: 31 frames of a disc with a ring and a mark turning from -135 to +135 degrees.
    {
        const int side = 32;
        // Has to agree with images_count="31" of the knob in the skin, which is how the strip is
        // divided into frames.
        const int frames = 31;
        CGalleryPicture strip(side, side * frames, kGalleryPanel);
        // The middle of a 32-pixel side lies between pixels 15 and 16, at 15.5, which keeps the
        // disc symmetric. The radius is 15, so the disc stays inside its frame and does not touch
        // the neighbouring ones.
        const double centre = (side - 1) / 2.0;
        const double radius = side / 2.0 - 1.0;
        for (int f = 0; f < frames; ++f) {
            // Dividing by frames - 1 makes the last frame reach the end of the turn: frame 0 is at
            // -135 degrees, frame 15 at 0 and frame 30 at +135, in steps of 9. The last factor
            // turns degrees into radians.
            const double angle = (-135.0 + 270.0 * f / (frames - 1)) * 3.14159265358979323846 / 180.0;
            // Sine goes with x and the negated cosine with y because rows count downwards, so 0
            // degrees points up and positive angles turn clockwise. The mark sits 15 * 0.62 = 9.3
            // from the centre; in frame 15 that is at (15.5, 6.2).
            const double markX = centre + std::sin(angle) * radius * 0.62;
            const double markY = centre - std::cos(angle) * radius * 0.62;
            for (int y = 0; y < side; ++y)
                for (int x = 0; x < side; ++x) {
                    const double d = std::hypot(x - centre, y - centre);
                    // Pixels outside the disc keep the panel colour of the fill, so the corners of
                    // a frame vanish into the panel.
                    if (d > radius)
                        continue;
                    // The ring is the outermost two pixels, at distances above 13 and up to 15.
                    uint32_t colour = d > radius - 2.0 ? Knob : 0x303A44;
                    // The mark is a dot with a radius of 2.55. It reaches 9.3 + 2.55 = 11.85 from
                    // the centre, short of the ring at 13, so the ring keeps its full shape in
                    // each frame and its colour stays findable at any value.
                    if (std::hypot(x - markX, y - markY) <= radius * 0.17)
                        colour = 0xF0B040;
                    // Frames are stacked downwards: row y of frame f is row f * 32 + y of the
                    // strip.
                    strip.Set(x, f * side + y, colour);
                }
        }
        ok = strip.Save(folder / "knob.png") && ok;
    }
    // The slider: a dark track, its lit part and a light thumb.
    ok = CGalleryPicture(6, 56, 0x3A4450).Save(folder / "track.png") && ok;
    // Same size as the plain track, because the skin names the two as the image and image_selected
    // of one slider.
    ok = CGalleryPicture(6, 56, 0x3F9FD0).Save(folder / "track_lit.png") && ok;
    // The thumb is 8 high on a track of 56, which leaves 56 - 8 = 48 pixels of travel, the same
    // number as the slider's pixel_range in the skin. Change these together. It is also wider than
    // the track, 18 against 6.
    ok = CGalleryPicture(18, 8, SliderThumb).Save(folder / "thumb.png") && ok;
    // The linear meter: a horizontal bar.
    ok = CGalleryPicture(64, 8, 0x3A4450).Save(folder / "bar.png") && ok;
    // As with the slider, the lit bar matches the plain one in size, since both belong to one
    // meter.
    ok = CGalleryPicture(64, 8, LinearLit).Save(folder / "bar_lit.png") && ok;
    // The film-strip meter: nine frames of a bar filling from the bottom.
    {
        const int width = 10;
        const int height = 40;
        // Has to agree with images_count="9" of the meter in the skin. Nine frames give eight
        // equal steps from empty to full.
        const int frames = 9;
        CGalleryPicture strip(width, height * frames);
        for (int f = 0; f < frames; ++f) {
            // Multiplies before dividing, as f / 8 in whole numbers would be 0 up to the last
            // frame. Each frame adds 5 rows: frame 0 has none lit, frame 3 has 15 and frame 8 all
            // 40.
            const int lit = height * f / (frames - 1);
            // The dark part is on top and the lit part below it, and together they cover the
            // frame, so the black fill of the strip does not show. In frame 3 the dark rows are
            // 120 to 144 and the lit ones 145 to 159. In frame 0 the lit range is empty, in frame
            // 8 the dark one.
            strip.Fill(0, f * height, width, f * height + height - lit, 0x2C3540);
            strip.Fill(0, f * height + height - lit, width, (f + 1) * height, MeterLit);
        }
        ok = strip.Save(folder / "meter.png") && ok;
    }
    // The toggle switch, at rest and pushed.
    ok = CGalleryPicture(32, 16, Toggle).Save(folder / "toggle.png") && ok;
    // Same size as the picture at rest, so the colour found on the screen changes with the state
    // while the area stays the same.
    ok = CGalleryPicture(32, 16, TogglePushed).Save(folder / "toggle_pushed.png") && ok;
    // The button: three frames, one per position.
    {
        // Three frames of 16 rows make 48, in line with images_count="3" in the skin. The three
        // fills cover the strip completely.
        CGalleryPicture strip(32, 48);
        strip.Fill(0, 0, 32, 16, Button0);
        strip.Fill(0, 16, 32, 32, Button1);
        strip.Fill(0, 32, 32, 48, Button2);
        ok = strip.Save(folder / "button.png") && ok;
    }
    // The menu button: a face with a small arrow.
    {
        CGalleryPicture face(40, 16, Menu);
        // Each row is two pixels narrower than the one above: row 0 spans x 28 to 35, row 3 only
        // 31 and 32. This gives an arrow pointing down in rows 6 to 9 of the 16.
        for (int row = 0; row < 4; ++row)
            face.Fill(28 + row, 6 + row, 36 - row, 7 + row, 0xE0D0B0);
        ok = face.Save(folder / "menu.png") && ok;
    }
    // Flat colours under the invisible controls and the pads.
    const struct
    {
        // The names must match the image attributes in the skin, where each picture lies under the
        // control that its colour is named for: flat_spread.png is under the value text of
        // "spread", flat_name.png under the text field of "name".
        const char* name;
        uint32_t colour;
    } flats[] = {{"flat_toggle.png", InvisibleToggle}, {"flat_button.png", InvisibleButton},
                 {"flat_menu.png", InvisibleMenu},     {"flat_scratch.png", ScratchPad},
                 {"flat_xy.png", XYPad},               {"flat_zoom.png", ZoomPad},
                 {"flat_joystick.png", JoystickPad},   {"flat_spread.png", TextControl},
                 {"flat_name.png", TextField}};
    // The size of 4 by 4 does not matter, because the skin stretches each of these pictures to the
    // width and height it states.
    for (const auto& flat : flats)
        ok = CGalleryPicture(4, 4, flat.colour).Save(folder / flat.name) && ok;
    // A small note icon for the texts' panel.
    {
        // The note consists of three shapes: a round head of radius 3.6 at (5.5, 11.5), a stem two
        // pixels wide from row 2 to row 11, and a flag along rows 2 and 3 that runs right to x 13.
        CGalleryPicture icon(16, 16, kGalleryPanel);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                if (std::hypot(x - 5.5, y - 11.5) <= 3.6 || (x >= 8 && x <= 9 && y >= 2 && y <= 11) ||
                    (y >= 2 && y <= 3 && x >= 8 && x <= 13))
                    icon.Set(x, y, 0xC8D2DC);
        ok = icon.Save(folder / "icon.png") && ok;
    }
    // Under the paused history map, its lowest colour: the map draws only what it sampled.
    ok = CGalleryPicture(4, 4, 0x101830).Save(folder / "history.png") && ok;
    // The face of the button that opens the presets menu.
    ok = CGalleryPicture(64, 18, PopupButton).Save(folder / "popup.png") && ok;
    // The joystick's thumb.
    ok = CGalleryPicture(10, 10, JoystickThumb).Save(folder / "stick.png") && ok;
    // The panels' nine-part frame: corners 4 x 4, one-pixel edges and a flat centre.
    {
        // Differs from the panel colour, so the frame shows as a thin line around each panel.
        const uint32_t edge = 0x3C4753;
        // The suffix does two jobs: it completes the file name, and the words in it decide below
        // which sides get a line. A renamed part therefore changes its drawing as well.
        const struct
        {
            const char* suffix;
            int width;
            int height;
        } parts[] = {{"_top_left", 4, 4},    {"_top", 1, 4},    {"_top_right", 4, 4},
                     {"_left", 4, 1},        {"_center", 1, 1}, {"_right", 4, 1},
                     {"_bottom_left", 4, 4}, {"_bottom", 1, 4}, {"_bottom_right", 4, 4}};
        for (const auto& part : parts) {
            CGalleryPicture picture(part.width, part.height, kGalleryPanel);
            const std::string suffix = part.suffix;
            for (int y = 0; y < part.height; ++y)
                for (int x = 0; x < part.width; ++x) {
                    // A corner's suffix contains two side words, so it gets two lines: "_top_left"
                    // paints row 0 and column 0, which makes 7 of its 16 pixels. "_top" gets row 0
                    // only, and "_center" contains no side word and stays plain.
                    const bool top = suffix.find("top") != std::string::npos && y == 0;
                    const bool bottom = suffix.find("bottom") != std::string::npos && y == part.height - 1;
                    const bool left = suffix.find("left") != std::string::npos && x == 0;
                    const bool right = suffix.find("right") != std::string::npos && x == part.width - 1;
                    // Only the outermost row or column is painted, so the line is one pixel thick
                    // although the corners are 4 by 4.
                    if (top || bottom || left || right)
                        picture.Set(x, y, edge);
                }
            // Gives names such as frame_top_left.png, while the skin text itself mentions only
            // frame.png.
            ok = picture.Save(folder / ("frame" + suffix + ".png")) && ok;
        }
        // The picture that the skin names directly, a single pixel in the panel colour beside the
        // nine parts.
        ok = CGalleryPicture(1, 1, kGalleryPanel).Save(folder / "frame.png") && ok;
    }
    // True only when all the pictures were written. After a false, the folder may still hold those
    // that succeeded.
    return ok;
}

// The gallery. Each panel is a frame in a layer stack under a column of its title and its cells; a cell
// is a column of the element, its value and its label.
constexpr const char* kGallerySkin = R"SKIN(<SKIN width="600" height="480" layout_type="column" margin="8" spacing="8"
      background_color="#161B20" text_color="#DCE2E8">
  <LOAD_FONT file="title.ttf"/>
  <ROW>
    <TEXT value="Element gallery" text_h_align="left" width="392"/>
    <TEXT string_id="preset" text_color="#9FB2C4" text_h_align="right" width="192"/>
  </ROW>

  <LAYER_STACK>
    <IMAGE_GROUP_BOX image="frame.png" stretch="true" width="584" height="104"/>
    <COLUMN margin="6" spacing="4">
      <TEXT value="Parameter controls" text_h_align="left" width="572" text_color="#9FB2C4"/>
      <ROW spacing="12">
        <COLUMN spacing="2">
          <IMAGE_PARAM_KNOB id="knob" param_id="gain" image="knob.png" images_count="31" pixel_range="100">
            <TOOLTIP text="Gain" delay_ms="200"/>
          </IMAGE_PARAM_KNOB>
          <PARAM_TEXT param_id="gain"/>
          <TEXT value="knob"/>
        </COLUMN>
        <COLUMN spacing="2">
          <IMAGE_PARAM_SLIDER param_id="mix" image="track.png" image_selected="track_lit.png" thumb_image="thumb.png"
              pixel_range="48">
            <PARAM_TOOLTIP param_id="mix"/>
          </IMAGE_PARAM_SLIDER>
          <PARAM_TEXT param_id="mix"/>
          <TEXT value="slider"/>
        </COLUMN>
        <COLUMN spacing="2">
          <IMAGE_PARAM_LINEAR_METER param_id="mix" orientation="horizontal" image="bar.png"
              image_selected="bar_lit.png"/>
          <TEXT value="linear meter"/>
        </COLUMN>
        <COLUMN spacing="2">
          <IMAGE_PARAM_METER param_id="out" image="meter.png" images_count="9"/>
          <PARAM_TEXT param_id="out"/>
          <TEXT value="meter"/>
        </COLUMN>
        <COLUMN spacing="2">
          <IMAGE_PARAM_TOGGLE_SWITCH param_id="hold" image="toggle.png"/>
          <PARAM_TEXT param_id="hold"/>
          <TEXT value="toggle"/>
        </COLUMN>
        <COLUMN spacing="2">
          <IMAGE_PARAM_BUTTON param_id="mode" image="button.png" images_count="3"/>
          <PARAM_TEXT param_id="mode"/>
          <TEXT value="button"/>
        </COLUMN>
        <COLUMN spacing="2">
          <IMAGE_PARAM_MENU_BUTTON param_id="shape" image="menu.png" content="{text_value}"/>
          <PARAM_TEXT param_id="shape"/>
          <TEXT value="menu"/>
        </COLUMN>
        <TABLE spacing="3">
          <TABLE_ROW/>
          <LAYER_STACK><IMAGE image="flat_toggle.png" stretch="true" width="16" height="12"/>
            <INVISIBLE_PARAM_TOGGLE_SWITCH param_id="solo" width="16" height="12"/></LAYER_STACK>
          <PARAM_TEXT param_id="solo" text_h_align="left" width="34"/>
          <TABLE_ROW/>
          <LAYER_STACK><IMAGE image="flat_button.png" stretch="true" width="16" height="12"/>
            <INVISIBLE_PARAM_BUTTON param_id="phase" width="16" height="12"/></LAYER_STACK>
          <PARAM_TEXT param_id="phase" text_h_align="left" width="34"/>
          <TABLE_ROW/>
          <LAYER_STACK><IMAGE image="flat_menu.png" stretch="true" width="16" height="12"/>
            <INVISIBLE_PARAM_MENU_BUTTON param_id="band" content="{text_value}" width="16"
                height="12"/></LAYER_STACK>
          <PARAM_TEXT param_id="band" text_h_align="left" width="34"/>
          <TABLE_ROW/>
          <TEXT value="invisible"/><TEXT value=""/>
        </TABLE>
      </ROW>
    </COLUMN>
  </LAYER_STACK>

  <ROW spacing="8">
    <LAYER_STACK>
      <IMAGE_GROUP_BOX image="frame.png" stretch="true" width="300" height="92"/>
      <COLUMN margin="6" spacing="4">
        <TEXT value="Pads" text_h_align="left" width="288" text_color="#9FB2C4"/>
        <ROW spacing="8">
          <COLUMN spacing="2">
            <LAYER_STACK><IMAGE image="flat_scratch.png" stretch="true" width="64" height="40"/>
              <XYZ_PARAM_SCRATCH_PAD x_param_id="sx" y_param_id="sy" x_pixel_range="64" y_pixel_range="40"
                  width="64" height="40"/></LAYER_STACK>
            <CELL layout_type="row" spacing="4"><PARAM_TEXT param_id="sx"/><PARAM_TEXT param_id="sy"/></CELL>
            <TEXT value="scratch"/>
          </COLUMN>
          <COLUMN spacing="2">
            <LAYER_STACK><IMAGE image="flat_xy.png" stretch="true" width="64" height="40"/>
              <XY_PARAM_PAD x_param_id="px" y_param_id="py" width="64" height="40"/></LAYER_STACK>
            <CELL layout_type="row" spacing="4"><PARAM_TEXT param_id="px"/><PARAM_TEXT param_id="py"/></CELL>
            <TEXT value="xy pad"/>
          </COLUMN>
          <COLUMN spacing="2">
            <LAYER_STACK><IMAGE image="flat_zoom.png" stretch="true" width="64" height="40"/>
              <XY_ZOOM_SELECT_PAD x_zoom_param_id="zoom" x_offset_param_id="offset" color="#F0E080"
                  width="64" height="40"/></LAYER_STACK>
            <CELL layout_type="row" spacing="4"><PARAM_TEXT param_id="zoom"/><PARAM_TEXT param_id="offset"/></CELL>
            <TEXT value="zoom"/>
          </COLUMN>
          <COLUMN spacing="2">
            <LAYER_STACK><IMAGE image="flat_joystick.png" stretch="true" width="64" height="40"/>
              <XYZ_IMAGE_PARAM_JOYSTICK x_param_id="jx" y_param_id="jy" thumb_image="stick.png" width="64"
                  height="40"/></LAYER_STACK>
            <CELL layout_type="row" spacing="4"><PARAM_TEXT param_id="jx"/><PARAM_TEXT param_id="jy"/></CELL>
            <TEXT value="joystick"/>
          </COLUMN>
        </ROW>
      </COLUMN>
    </LAYER_STACK>
    <LAYER_STACK>
      <IMAGE_GROUP_BOX image="frame.png" stretch="true" width="276" height="92"/>
      <COLUMN margin="6" spacing="4">
        <TEXT value="System controls" text_h_align="left" width="264" text_color="#9FB2C4"/>
        <TABLE h_spacing="8" v_spacing="4">
          <TABLE_ROW/>
          <SYSTEM_PARAM_CHECKBOX param_id="link"/>
          <TEXT value="link" text_h_align="left" width="60"/>
          <SYSTEM_PARAM_DROPDOWN_LIST param_id="slope" width="90" height="20"/>
          <TABLE_ROW/>
          <SYSTEM_ACTION_BUTTON action_id="reset" width="60" height="22"/>
          <PARAM_TEXT_EDIT_BOX param_id="delay" text_color="#1C2228" width="60" height="20"/>
          <TEXT_EDIT_BOX string_id="note" text_color="#1C2228" width="90" height="20"/>
        </TABLE>
      </COLUMN>
    </LAYER_STACK>
  </ROW>

  <LAYER_STACK>
    <IMAGE_GROUP_BOX image="frame.png" stretch="true" width="584" height="124"/>
    <COLUMN margin="6" spacing="4">
      <TEXT value="Graphs" text_h_align="left" width="572" text_color="#9FB2C4"/>
      <ROW spacing="14" h_align="left" v_align="top">
        <COLUMN spacing="2">
          <GRID x_param_info_id="freq.info" y_param_info_id="gain.info" x_positions_count="5" y_positions_count="5"
              color="#3C4D5E" origin_color="#70859A" width="80" height="56"/>
          <RULER param_info_id="freq.info" positions_count="3" color="#9FB2C4" h_margin="10" text_h_align="center"
              width="80"/>
          <TEXT value="grid, ruler"/>
        </COLUMN>
        <COLUMN spacing="2">
          <COLOR_SCALE param_info_id="gain.info" orientation="vertical" low_color="#1840A0" high_color="#F04020"
              width="10" height="70"/>
          <TEXT value="scale"/>
        </COLUMN>
        <COLUMN spacing="2">
          <CELL layout_type="row" spacing="2">
            <CURVE_YSCALE curve_id="response" y_positions_count="3" color="#9FB2C4" width="26" height="70"/>
            <COLUMN spacing="2">
              <LAYER_STACK>
                <CURVE_GRID curve_id="response" x_positions_count="5" y_positions_count="3" color="#34414E"
                    width="100" height="56"/>
                <CURVE_GRAPH curve_id="response" color="#40E0C0" width="100" height="56"/>
              </LAYER_STACK>
              <CURVE_XSCALE curve_id="response" x_positions_count="3" color="#9FB2C4" width="100" height="12"/>
            </COLUMN>
          </CELL>
          <TEXT value="curve, scales"/>
        </COLUMN>
        <COLUMN spacing="2">
          <XY_CURVES_GRAPH x_curve_id="orbit_x" y_curve_id="orbit_y" graph_style="curve" color="#E080F0"
              width="70" height="70"/>
          <TEXT value="xy curves"/>
        </COLUMN>
        <COLUMN spacing="2">
          <SURFACE_COLORMAP_2DPLOT surface_id="field" low_color="#101830" high_color="#F0D060" width="70"
              height="70"/>
          <TEXT value="surface"/>
        </COLUMN>
        <COLUMN spacing="2">
          <LAYER_STACK>
            <IMAGE image="history.png" stretch="true" width="70" height="70"/>
            <CURVE_OVER_TIME_COLOR_MAP curve_id="response" low_color="#101830" high_color="#40E0C0" width="70"
                height="70" paused="true"/>
          </LAYER_STACK>
          <TEXT value="history"/>
        </COLUMN>
      </ROW>
    </COLUMN>
  </LAYER_STACK>

  <LAYER_STACK>
    <IMAGE_GROUP_BOX image="frame.png" stretch="true" width="584" height="66"/>
    <COLUMN margin="6" spacing="4">
      <TEXT value="Texts and menus" text_h_align="left" width="572" text_color="#9FB2C4"/>
      <ROW spacing="8" h_align="left">
        <IMAGE image="icon.png"/>
        <TEXT value="name:"/>
        <LAYER_STACK><IMAGE image="flat_name.png" stretch="true" width="90" height="16"/>
          <TEXT_FIELD string_id="name" text_h_align="left" width="90" height="16"/></LAYER_STACK>
        <TEXT value="spread:"/>
        <LAYER_STACK><IMAGE image="flat_spread.png" stretch="true" width="60" height="16"/>
          <PARAM_TEXT_CONTROL param_id="spread" pixel_range="100" text_color_hover="#FFFFFF" width="60"
              height="16"/></LAYER_STACK>
        <LAYER_STACK>
          <IMAGE_ACTION_BUTTON action="presets.Popup" image="popup.png">
            <TOOLTIP string_id="preset"/>
          </IMAGE_ACTION_BUTTON>
          <TEXT value="Presets" text_color="#F4ECF8"/>
        </LAYER_STACK>
        <POPUP_MENU id="presets">
          <MENU_ITEM action_id="load"/>
          <MENU_SEPARATOR/>
          <MENU_ITEM name="Bright" action_id="bright"/>
        </POPUP_MENU>
      </ROW>
    </COLUMN>
  </LAYER_STACK>

  <MODEL>
    <PARAM id="gain" min="-24" max="24" default="0" unit="dB"/>
    <PARAM id="mix" min="0" max="100" default="40" unit="%" value_format=".0"/>
    <PARAM id="out" min="0" max="1" default="0.75" value_format=".2"/>
    <PARAM id="hold" type="boolean" default="0" value_format=".0"/>
    <PARAM id="mode" type="integer" min="0" max="2" default="0" value_format=".0"/>
    <PARAM id="shape" type="enumeration" enum_values="Sine;Saw;Square;Noise" default="1"/>
    <PARAM id="solo" type="boolean" default="0" value_format=".0"/>
    <PARAM id="phase" type="integer" min="0" max="1" default="0" value_format=".0"/>
    <PARAM id="band" type="integer" min="1" max="5" default="2" value_format=".0"/>
    <PARAM id="sx" min="0" max="1" default="0.25" value_format=".2"/>
    <PARAM id="sy" min="0" max="1" default="0.75" value_format=".2"/>
    <PARAM id="px" min="0" max="1" default="0.5" value_format=".2"/>
    <PARAM id="py" min="0" max="1" default="0.5" value_format=".2"/>
    <PARAM id="zoom" min="1" max="8" default="1" value_format=".1"/>
    <PARAM id="offset" min="0" max="1" default="0" value_format=".2"/>
    <PARAM id="jx" min="0" max="1" default="0.5" value_format=".2"/>
    <PARAM id="jy" min="0" max="1" default="0.5" value_format=".2"/>
    <PARAM id="link" type="boolean" default="1"/>
    <PARAM id="slope" type="enumeration" enum_values="6 dB;12 dB;24 dB;48 dB" default="1"/>
    <PARAM id="delay" min="0" max="500" default="120" unit="ms" value_format=".0"/>
    <PARAM id="spread" min="0" max="200" default="100" unit="%" value_format=".0"/>
    <PARAM id="freq" min="0" max="10" default="1" unit="k" value_format=".0"/>
    <FORMULA_CURVE id="response" formula="0.5 + 0.4*sin(6.2832*x)*(gain + 24)/48" x_min="0" x_max="1" y_min="0"
        y_max="1"/>
    <FORMULA_CURVE id="orbit_x" formula="0.5 + 0.45*sin(6.2832*x*mix/20)" x_min="0" x_max="1" y_min="0" y_max="1"/>
    <FORMULA_CURVE id="orbit_y" formula="0.5 + 0.45*cos(6.2832*x*3)" x_min="0" x_max="1" y_min="0" y_max="1"/>
    <FORMULA_SURFACE id="field" formula="x*y*(gain + 24)/48" x_min="0" x_max="1" y_min="0" y_max="1" z_min="0"
        z_max="1"/>
    <STRING id="preset" default="Factory default"/>
    <STRING id="name" default="Lead synth"/>
    <STRING id="note" default="warm"/>
    <ACTION id="reset" name="Reset" type="Count"/>
    <ACTION id="load" name="Load" type="Count"/>
    <ACTION id="bright" name="Bright" type="Count"/>
  </MODEL>
</SKIN>)SKIN";

} // namespace SkinUITest
