// zeltomix-art FONTS_DIR OUT_DIR: draws the factory skins' images (panels, film strips, state images) into
// OUT_DIR. The build runs it once per data folder; the sizes here are the sizes the skins lay out.

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "Canvas.h"

using namespace ZeltomixArt;

namespace {

// The console palette: near-black panels, cool grey text, one colour per band.
const CColor Back = Hex("#121418");
const CColor Panel = Hex("#1B1E23");
const CColor PanelTop = Hex("#20242A");
const CColor Edge = Hex("#2C3139");
const CColor Well = Hex("#0D0F12");
const CColor Text = Hex("#C8CED6");
const CColor Dim = Hex("#7A828D");
const CColor Accent = Hex("#35C2B0");
const char* const BandColors[7] = {"#E0604E", "#E39A3B", "#CFC64A", "#6CC46E", "#3DB7C8", "#5E8FE6", "#A97FE0"};

constexpr float Pi = 3.14159265f;

struct CArt
{
    std::filesystem::path out;
    CFontFace sans;
    CFontFace bold;
    int failures = 0;

    CArt(const std::filesystem::path& fonts, std::filesystem::path folder)
        : out(std::move(folder)), sans((fonts / "DejaVuSans.ttf").string()),
          bold((fonts / "DejaVuSansCondensed-Bold.ttf").string())
    {
    }

    void Save(const CCanvas& canvas, const std::string& name)
    {
        if (!canvas.SavePng((out / name).string())) {
            std::fprintf(stderr, "zeltomix-art: cannot write %s\n", (out / name).string().c_str());
            ++failures;
        }
    }
};

// A raised panel: rounded, a lighter top edge, a one-pixel border.
CCanvas PanelImage(int w, int h, const CColor& top = PanelTop, const CColor& bottom = Panel)
{
    CCanvas c(w, h);
    c.RoundRect(0, 0, w, h, 6, Edge);
    c.RoundRectGradient(1, 1, w - 2, h - 2, 5, top, bottom);
    return c;
}

// The graph panel: the plot well with its grid (decades of a 20 Hz..22 kHz log axis; response dB on the
// left over +-24 dB, spectrum dB on the right over -96..0 dB), the frequency labels under the plot and,
// with lanes, the six crossover lanes under them.
CCanvas GraphImage(CArt& art, int w, int h, int px, int py, int pw, int ph, bool lanes)
{
    CCanvas c = PanelImage(w, h);
    c.RoundRect(px - 1, py - 1, pw + 2, ph + 2, 3, Edge);
    c.RoundRect(px, py, pw, ph, 2, Well);
    const float span = std::log(22000.0f / 20.0f);
    auto column = [&](float f) { return px + std::log(f / 20.0f) / span * (pw - 1) + 0.5f; };
    for (int decade = 10; decade <= 10000; decade *= 10)
        for (int k = 1; k <= 9; ++k) {
            const float f = static_cast<float>(decade * k);
            if (f < 20.0f || f > 22000.0f)
                continue;
            c.Line(column(f), py, column(f), py + ph, 1, k == 1 ? Hex("#2A3038") : Hex("#1A1E23"));
        }
    for (int i = 0; i <= 8; ++i) {
        const float y = std::round(py + ph * i / 8.0f) + 0.5f;
        c.Line(px, y, px + pw, y, 1, i == 4 ? Hex("#39414B") : Hex("#1E2329"));
    }
    const int font = ph >= 150 ? 8 : 7;
    // The response scale on the left follows the chosen range: DbScale draws it.
    const char* const dbRight[5] = {"0", "-24", "-48", "-72", "-96"};
    for (int i = 0; i < 5; ++i) {
        const float y = std::min(py + ph - 4.0f, std::max(py + 4.0f, py + ph * i / 4.0f));
        c.TextCentered(art.sans, dbRight[i], px + pw + (w - px - pw) * 0.5f, y, font, Hex("#4F8A93"));
    }
    const struct
    {
        float f;
        const char* label;
    } marks[] = {{20, "20"},   {50, "50"},   {100, "100"}, {200, "200"},  {500, "500"},
                 {1000, "1k"}, {2000, "2k"}, {5000, "5k"}, {10000, "10k"}, {20000, "20k"}};
    for (const auto& m : marks) {
        const float x = std::min(px + pw - 8.0f, std::max(px + 6.0f, column(m.f)));
        c.TextCentered(art.sans, m.label, x, py + ph + 8, font, Dim);
    }
    if (lanes)
        for (int i = 0; i < 6; ++i) {
            const float y = py + ph + 18 + i * 10;
            c.RoundRect(px, y, pw, 8, 3, Well);
            const std::string label = std::to_string(i + 1) + "-" + std::to_string(i + 2);
            c.TextCentered(art.sans, label.c_str(), px * 0.5f, y + 4, 8, Dim);
        }
    return c;
}

// The response dB labels of one range (+-12, +-24 or +-48 dB) for a plot of the given height, in a
// transparent column of the width of the graph's left margin.
CCanvas DbScale(CArt& art, int w, int h, int range)
{
    CCanvas c(w, h);
    const int font = h >= 150 ? 8 : 7;
    for (int i = 0; i < 5; ++i) {
        const int db = range - i * range / 2;
        const std::string label = (db > 0 ? "+" : "") + std::to_string(db);
        const float y = std::min(h - 4.0f, std::max(4.0f, h * i / 4.0f));
        c.TextCentered(art.sans, label.c_str(), w * 0.5f, y, font, Dim);
    }
    return c;
}

// One skin's strips: band and master panels at the mono height and at the taller stereo one ("_tall"),
// the dimming over unused bands, and the colour bar of each band.
void Strips(CArt& art, const std::string& prefix, int band, int master, int height, int tall, int bar, int barHeight)
{
    for (const int h : {height, tall}) {
        const std::string suffix = h == height ? "" : "_tall";
        art.Save(PanelImage(band, h), prefix + "strip" + suffix + ".png");
        art.Save(PanelImage(master, h, Hex("#23272E"), Hex("#1C1F24")), prefix + "master" + suffix + ".png");
        CCanvas c(band, h);
        c.RoundRect(0, 0, band, h, 6, WithAlpha(Back, 0.72f));
        art.Save(c, prefix + "strip_dim" + suffix + ".png");
    }
    for (int b = 0; b < 7; ++b) {
        CCanvas c(bar, barHeight);
        c.RoundRect(0, 0, bar, barHeight, barHeight * 0.5f, Hex(BandColors[b]));
        art.Save(c, prefix + "band_bar_" + std::to_string(b + 1) + ".png");
    }
}

void Panels(CArt& art)
{
    for (const int range : {12, 24, 48}) {
        art.Save(DbScale(art, 34, 170, range), "db_scale_" + std::to_string(range) + ".png");
        art.Save(DbScale(art, 30, 100, range), "compact_db_scale_" + std::to_string(range) + ".png");
    }
    // Header bar, graph panel, band and master strips (the skins' fixed grid).
    art.Save(PanelImage(944, 40), "header.png");
    {
        CCanvas field(230, 22);
        field.RoundRect(0, 0, 230, 22, 4, Hex("#08090B"));
        field.RoundRect(1, 1, 228, 20, 3, Well);
        art.Save(field, "preset_field.png");
        CCanvas small(140, 20);
        small.RoundRect(0, 0, 140, 20, 4, Hex("#08090B"));
        small.RoundRect(1, 1, 138, 18, 3, Well);
        art.Save(small, "compact_preset_field.png");
    }
    art.Save(GraphImage(art, 944, 262, 34, 6, 876, 170, true), "graph.png");
    // The stereo strips are taller: they hold the pan and spread knobs too.
    Strips(art, "", 112, 128, 336, 380, 100, 4);
    // Crossover lane thumbs: tabs in the colour of the band above the crossover.
    for (int b = 0; b < 6; ++b) {
        CCanvas t(14, 8);
        t.RoundRect(0, 0, 14, 8, 3, Hex(BandColors[b + 1]));
        t.Line(7, 1.5f, 7, 6.5f, 1.5f, Back);
        art.Save(t, "lane_thumb_" + std::to_string(b + 1) + ".png");
    }
    // The tint over a control in MIDI map mode, stretched to the control's size.
    {
        CCanvas c(4, 4);
        c.Fill(WithAlpha(Accent, 0.4f));
        art.Save(c, "midi_overlay.png");
    }
    // The slot menu's arrow at the end of a slot's name.
    {
        CCanvas c(8, 14);
        c.Triangle(1, 5.5f, 7, 5.5f, 4, 9, Dim);
        art.Save(c, "slot_menu.png");
    }
    // A transparent lane track: the graph panel draws the lanes' wells.
    art.Save(CCanvas(876, 8), "lane_track.png");
    // Crossover markers over the plot, one per crossover in the colour of the band above it.
    for (int c = 0; c < 6; ++c) {
        CCanvas line(3, 170);
        line.RoundRect(1, 0, 1, 170, 0, WithAlpha(Hex(BandColors[c + 1]), 0.6f));
        art.Save(line, "xover_line_" + std::to_string(c + 1) + ".png");
        CCanvas small(3, 100);
        small.RoundRect(1, 0, 1, 100, 0, WithAlpha(Hex(BandColors[c + 1]), 0.6f));
        art.Save(small, "compact_xover_line_" + std::to_string(c + 1) + ".png");
    }
    // The compact skin's panels: a 684-pixel grid of seven 82-pixel strips and the master.
    art.Save(PanelImage(684, 34), "compact_header.png");
    art.Save(GraphImage(art, 684, 124, 30, 5, 624, 100, false), "compact_graph.png");
    Strips(art, "compact_", 82, 82, 224, 240, 74, 3);
    // About box.
    {
        CCanvas c(420, 260, Back);
        c.RoundRect(0, 0, 420, 260, 0, Back);
        c.RoundRectGradient(10, 10, 400, 240, 8, PanelTop, Panel);
        for (int b = 0; b < 7; ++b)
            c.RoundRect(30 + b * 52, 34, 46, 4, 2, Hex(BandColors[b]));
        art.Save(c, "about.png");
    }
}

// Fader: a dark slot with tick marks, and a cap with a centre line.
void Faders(CArt& art, int length, const std::string& suffix)
{
    {
        CCanvas c(24, length);
        c.RoundRect(9, 4, 6, length - 8, 3, Well);
        c.RoundRectOutline(9, 4, 6, length - 8, 3, 1, Edge);
        // Marks every 12 dB of the faders' -60..+60 dB; the unity mark is longer and brighter.
        for (int i = 0; i <= 10; ++i) {
            const float y = std::round(8 + (length - 16) * i / 10.0f) + 0.5f;
            const float reach = i == 5 ? 0.0f : 2.0f;
            c.Line(1 + reach, y, 6, y, 1, i == 5 ? Text : Hex("#4A525C"));
            c.Line(18, y, 23 - reach, y, 1, i == 5 ? Text : Hex("#4A525C"));
        }
        art.Save(c, "fader_track" + suffix + ".png");
    }
    for (int hover = 0; hover < 2; ++hover) {
        CCanvas c(28, 16);
        c.RoundRect(0, 0, 28, 16, 3, Hex("#0A0B0D", 0.8f));
        c.RoundRectGradient(1, 1, 26, 14, 3, hover ? Hex("#8C949E") : Hex("#727A84"), Hex("#3C4249"));
        c.Line(3, 8, 25, 8, 2, hover ? Hex("#FFFFFF") : Hex("#E8ECEF"));
        art.Save(c, std::string("fader_thumb") + suffix + (hover ? "_hover" : "") + ".png");
    }
}

// Meter: unlit and lit segment columns of the same size, and the hold tick.
void Meters(CArt& art, int length, const std::string& suffix)
{
    const int w = 6;
    CCanvas unlit(w, length), lit(w, length);
    const int segments = length / 3;
    for (int s = 0; s < segments; ++s) {
        const float y = length - 3.0f * (s + 1);
        // Level of the segment's top in dB over the meters' -60..0 dB.
        const float db = -60.0f + 60.0f * (length - y) / length;
        const CColor on = db > -3.0f ? Hex("#F0503C") : db > -12.0f ? Hex("#E8C547") : Hex("#46C878");
        unlit.RoundRect(0, y, w, 2, 0.5f, Hex("#23272D"));
        lit.RoundRect(0, y, w, 2, 0.5f, on);
    }
    art.Save(unlit, "meter_track" + suffix + ".png");
    art.Save(lit, "meter_lit" + suffix + ".png");
    art.Save(CCanvas(w, length), "meter_clear" + suffix + ".png");
    // dB marks beside the meter, for its -60..0 dB range.
    CCanvas scale(22, length);
    for (int db = 0; db >= -60; db -= 12) {
        const float y = length * (-db) / 60.0f;
        scale.Line(0, std::min(length - 0.5f, std::max(0.5f, y)), 3, std::min(length - 0.5f, std::max(0.5f, y)), 1,
                   Dim);
        const std::string label = std::to_string(db);
        scale.TextLeft(art.sans, label.c_str(), 5, std::min(length - 4.0f, std::max(4.0f, y)), 8, Dim);
    }
    art.Save(scale, "meter_scale" + suffix + ".png");
    CCanvas hold(w, 2);
    hold.RoundRect(0, 0, w, 2, 0, Hex("#F2F4F6"));
    art.Save(hold, "meter_hold" + suffix + ".png");
}

// Two-frame toggle: off above, on below; text in the frame.
CCanvas Toggle(CArt& art, int w, int h, const char* label, const CColor& on, bool hover)
{
    std::vector<CCanvas> frames;
    for (int state = 0; state < 2; ++state) {
        CCanvas c(w, h);
        c.RoundRect(0, 0, w, h, 3, Hex("#08090B"));
        if (state == 0)
            c.RoundRectGradient(1, 1, w - 2, h - 2, 2.5f, hover ? Hex("#3A4048") : Hex("#30353C"), Hex("#24282E"));
        else
            c.RoundRectGradient(1, 1, w - 2, h - 2, 2.5f, Mix(on, Hex("#FFFFFF"), hover ? 0.25f : 0.1f), on);
        c.TextCentered(art.bold, label, w * 0.5f, h * 0.5f, h <= 16 ? 9 : 10,
                       state == 0 ? (hover ? Text : Dim) : Hex("#101214"));
        frames.push_back(c);
    }
    return Stack(frames);
}

// A text button of several frames, one label per value: the graph's range and spectrum choices.
void Choices(CArt& art, const std::string& name, int w, int h, const std::vector<const char*>& labels,
             const CColor& color)
{
    for (int hover = 0; hover < 2; ++hover) {
        std::vector<CCanvas> frames;
        for (const char* label : labels) {
            CCanvas c(w, h);
            if (hover)
                c.RoundRect(0, 0, w, h, 3, Hex("#2A2F36"));
            c.TextCentered(art.sans, label, w * 0.5f, h * 0.5f, 8, hover ? Text : color);
            frames.push_back(c);
        }
        art.Save(Stack(frames), name + (hover ? "_hover" : "") + ".png");
    }
}

void Toggles(CArt& art)
{
    Choices(art, "btn_range", 32, 14, {"\xC2\xB1" "12", "\xC2\xB1" "24", "\xC2\xB1" "48"}, Dim);
    Choices(art, "btn_fill", 32, 14, {"LINE", "FILL"}, Hex("#4F8A93"));
    struct C
    {
        const char* name;
        int w, h;
        const char* label;
        const char* on;
    };
    const C toggles[] = {{"btn_bypass", 32, 18, "BYP", "#E39A3B"}, {"btn_mute", 30, 18, "M", "#E0604E"},
                         {"btn_solo", 30, 18, "S", "#CFC64A"},     {"btn_power", 64, 22, "BYPASS", "#E39A3B"},
                         {"btn_analysis", 76, 18, "SPECTRUM", "#35C2B0"}, {"slot_bypass", 14, 14, "", "#E39A3B"},
                         {"slot_editor", 16, 14, "E", "#35C2B0"},  {"cbtn_bypass", 24, 15, "B", "#E39A3B"},
                         {"cbtn_mute", 24, 15, "M", "#E0604E"},    {"cbtn_solo", 24, 15, "S", "#CFC64A"},
                         {"cbtn_analysis", 74, 15, "SPECTRUM", "#35C2B0"}, {"btn_midi", 44, 22, "MIDI", "#35C2B0"}};
    for (const C& t : toggles)
        for (int hover = 0; hover < 2; ++hover)
            art.Save(Toggle(art, t.w, t.h, t.label, Hex(t.on), hover != 0),
                     std::string(t.name) + (hover ? "_hover" : "") + ".png");
}

// Action buttons: normal, hover and pushed images with a label or a drawn sign.
void Actions(CArt& art)
{
    struct C
    {
        const char* name;
        int w;
        const char* label;
    };
    const C actions[] = {{"act_prev", 22, "\xE2\x97\x80"}, {"act_next", 22, "\xE2\x96\xB6"},
                         {"act_presets", 70, "PRESETS"},   {"act_menu", 52, "MENU"},
                         {"act_undo", 26, "\xE2\x86\xB6"}, {"act_redo", 26, "\xE2\x86\xB7"},
                         {"act_about", 22, "?"},           {"act_close", 70, "CLOSE"},
                         {"act_slot", 68, ""},             {"act_cslot_1", 17, "1"},
                         {"act_cslot_2", 17, "2"},        {"act_cslot_3", 17, "3"},
                         {"act_cslot_4", 17, "4"},         {"act_plugins", 40, "VST"}};
    const char* const states[3] = {"", "_hover", "_pushed"};
    for (const C& a : actions)
        for (int s = 0; s < 3; ++s) {
            const int h = a.w == 68 || a.w == 17 ? 14 : 20;
            CCanvas c(a.w, h);
            c.RoundRect(0, 0, a.w, h, 3, Hex("#08090B"));
            const CColor top = s == 2 ? Hex("#1E2227") : s == 1 ? Hex("#3C434B") : Hex("#2F343B");
            const CColor bottom = s == 2 ? Hex("#272B31") : Hex("#23272D");
            c.RoundRectGradient(1, 1, a.w - 2, h - 2, 2.5f, top, bottom);
            const bool sign = static_cast<unsigned char>(a.label[0]) >= 0x80;
            c.TextCentered(sign ? art.sans : art.bold, a.label, a.w * 0.5f, h * 0.5f, sign ? 11 : 10,
                           s == 1 ? Hex("#FFFFFF") : Text);
            art.Save(c, std::string(a.name) + states[s] + ".png");
        }
}

// Knob film strip: a dark cap and the value arc from the minimum (or from the centre for bipolar knobs).
void Knobs(CArt& art, int size, bool bipolar, const std::string& name)
{
    const int frames = 65;
    const float start = -0.75f * Pi, end = 0.75f * Pi;
    std::vector<CCanvas> strip;
    const float r = size * 0.5f;
    for (int i = 0; i < frames; ++i) {
        const float t = static_cast<float>(i) / (frames - 1);
        const float angle = start + (end - start) * t;
        CCanvas c(size, size);
        c.Arc(r, r, r - 3, 3, start, end, Hex("#2A2F36"));
        const float from = bipolar ? std::min(0.0f, angle) : start;
        const float to = bipolar ? std::max(0.0f, angle) : angle;
        if (to - from > 0.01f)
            c.Arc(r, r, r - 3, 3, from, to, Accent);
        c.DiscGradient(r, r, r - 7, Hex("#4A515A"), Hex("#262A30"));
        c.Line(r + (r - 14) * std::sin(angle) * 0.2f, r - (r - 14) * std::cos(angle) * 0.2f,
               r + (r - 9) * std::sin(angle), r - (r - 9) * std::cos(angle), 2, Hex("#EEF1F4"));
        strip.push_back(c);
    }
    art.Save(Stack(strip), name + ".png");
}

// The generic editor of hosted plug-ins (GenericEditor/generic_editor.xml): its header, the rows of the
// parameter list in two shades, the value slider's track with its lit part, and the slider's cap.
void GenericEditor(CArt& art)
{
    constexpr int Width = 484;
    {
        CCanvas c = PanelImage(Width, 44);
        c.RoundRect(5, 9, 3, 26, 1.5f, Accent);
        art.Save(c, "generic_header.png");
    }
    for (int shade = 0; shade < 2; ++shade) {
        CCanvas c(Width, 26);
        c.RoundRect(0, 0, Width, 26, 4, shade == 0 ? Hex("#181B20") : Hex("#1D2026"));
        art.Save(c, "generic_row_" + std::to_string(shade) + ".png");
    }
    constexpr int Track = 200, Height = 16;
    CCanvas track(Track, Height), lit(Track, Height);
    track.RoundRect(0, 5, Track, 6, 3, Well);
    track.RoundRectOutline(0, 5, Track, 6, 3, 1, Edge);
    lit.RoundRect(0, 5, Track, 6, 3, Mix(Accent, Well, 0.35f));
    lit.RoundRect(1, 6, Track - 2, 4, 2, Accent);
    // Quarter marks under the track, the middle one brighter.
    for (int i = 0; i <= 4; ++i) {
        const float x = std::round(1 + (Track - 3) * i / 4.0f) + 0.5f;
        track.Line(x, 12.5f, x, 15.5f, 1, i == 2 ? Dim : Hex("#3A414A"));
        lit.Line(x, 12.5f, x, 15.5f, 1, i == 2 ? Dim : Hex("#3A414A"));
    }
    art.Save(track, "generic_track.png");
    art.Save(lit, "generic_track_lit.png");
    for (int hover = 0; hover < 2; ++hover) {
        CCanvas c(10, Height);
        c.RoundRect(0, 0, 10, Height, 3, Hex("#0A0B0D", 0.8f));
        c.RoundRectGradient(1, 1, 8, Height - 2, 2.5f, hover ? Hex("#8C949E") : Hex("#727A84"), Hex("#3C4249"));
        c.Line(5, 3, 5, Height - 3, 2, hover ? Hex("#FFFFFF") : Hex("#E8ECEF"));
        art.Save(c, std::string("generic_thumb") + (hover ? "_hover" : "") + ".png");
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: zeltomix-art FONTS_DIR OUT_DIR\n");
        return 2;
    }
    std::error_code error;
    std::filesystem::create_directories(argv[2], error);
    CArt art(argv[1], argv[2]);
    if (!art.sans.IsOpen() || !art.bold.IsOpen()) {
        std::fprintf(stderr, "zeltomix-art: cannot open the DejaVu faces in %s\n", argv[1]);
        return 1;
    }
    Panels(art);
    Faders(art, 132, "");
    Faders(art, 96, "_compact");
    Meters(art, 132, "");
    Meters(art, 96, "_compact");
    Toggles(art);
    Actions(art);
    Knobs(art, 34, true, "knob_bipolar");
    Knobs(art, 34, false, "knob");
    Knobs(art, 26, true, "knob_small_bipolar");
    Knobs(art, 26, false, "knob_small");
    {
        // The veil over a macro knob that nothing is mapped onto.
        CCanvas c(26, 26);
        c.Disc(13, 13, 13, WithAlpha(Back, 0.6f));
        art.Save(c, "knob_small_dim.png");
    }
    GenericEditor(art);
    return art.failures == 0 ? 0 : 1;
}
