/*
 * Supplies what the drawing tests share, from input to comparison. A lambda becomes a function
 * object that Curve or Surface puts into a capture object with its axes, and a widget built on
 * that object draws into a Picture. The Picture owns the pixels and a RecordingSurface, which
 * notes each drawing call it overrides and then passes it on, so a test can check the calls, the
 * pixels or both. Each Picture::Draw replaces the surface and so starts an empty record, while the
 * pixels stay. Curves must outlive the widgets built on them, and a RedrawCounter must go before
 * the drawer it listens to.
 */
#pragma once
// Small fixtures of the graph and colour-map tests: functions from lambdas, curves and surfaces over
// given axes, a recording surface over a DIB, pictures read back by rows, a redraw counter and the
// comparison with a stored reference picture.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Common/Pellit/Core/ArgEventProvider.h"
#include "Common/Pellit/DataModel/Controls/ParamViewerConfig.h"
#include "Common/Pellit/DataModel/Objects/CaptureCurve.h"
#include "Common/Pellit/DataModel/Objects/CaptureSurface.h"
#include "Common/Pellit/DataModel/Objects/ParamInfo.h"
#include "Common/Pellit/Graphics/2DGraphics.h"
#include "Common/Pellit/Graphics/BitmapSurface.h"
#include "Common/Pellit/Graphics/ImageFile.h"
#include "Common/Pellit/Math/Function.h"
#include "Platform/GDI/Gdi.h"

namespace GraphTest {

using namespace Pellit;
using Core::C2DFloatPoint;
using Core::C2DPoint;
using Core::C2DRectangle;
using Core::C2DSize;

// Clones copy the std::function, so variables captured by reference stay shared between them; this
// is how tests count evaluations from outside.
class CFormula : public virtual Math::IFunction
{
public:
    explicit CFormula(std::function<double(double)> f) : f(std::move(f)) {}
    double Evaluate(double x) const override { return f(x); }
    // The copy is created with new and no pointer to it is kept here, so whoever receives it has
    // to delete it.
    IFunction* Clone() const override { return new CFormula(f); }
    const char* GetClassID() const override { return nullptr; }
    // Reading and writing report success without moving any data, so a formula can't be restored
    // from a stream.
    bool Serialize(Serialization::IWriteDataStream&) const override { return true; }
    bool DeSerialize(Serialization::IReadDataStream&) override { return true; }
    std::function<double(double)> f;
};

// The counterpart of CFormula for functions of two variables, with the same copying and the same
// empty serialization.
class CSurfaceFormula : public virtual Math::IBinaryFunction
{
public:
    explicit CSurfaceFormula(std::function<double(double, double)> f) : f(std::move(f)) {}
    double Evaluate(double x, double y) const override { return f(x, y); }
    IBinaryFunction* Clone() const override { return new CSurfaceFormula(f); }
    const char* GetClassID() const override { return nullptr; }
    bool Serialize(Serialization::IWriteDataStream&) const override { return true; }
    bool DeSerialize(Serialization::IReadDataStream&) override { return true; }
    std::function<double(double, double)> f;
};

// An axis configuration whose visible positions count and default position a test chooses, to reach
// positions that quantisation would otherwise round away.
class FixedAxis : public DataModel::Controls::CParamViewerConfig
{
public:
    // Unit is static, so it can be called for the base class before this object exists.
    FixedAxis(double visible, double origin) : CParamViewerConfig(Unit()), visible(visible), origin(origin) {}
    double GetVisiblePositionsCount() const override { return visible; }
    // Gives the same position whatever the flag says.
    double GetDefaultPosition(bool) const override { return origin; }
    static const DataModel::Objects::CParamInfo& Unit()
    {
        // Created on first use and kept until the program ends, so references to it stay valid for
        // as long as any axis lives.
        static const DataModel::Objects::CParamInfo info(DataModel::Objects::ParamTypeReal, 0.0, 1.0, 0.0);
        return info;
    }
    double visible;
    double origin;
};

// Real axes from min to max with the default at min unless given.
inline DataModel::Objects::CParamInfo Axis(double min, double max, double defaultValue)
{
    return DataModel::Objects::CParamInfo(DataModel::Objects::ParamTypeReal, min, max, defaultValue);
}
inline DataModel::Objects::CParamInfo Axis(double min, double max) { return Axis(min, max, min); }

// Widgets are built on the inner curve member, so a test declares the Curve before them.
struct Curve
{
    Curve(const DataModel::Objects::CParamInfo& x, const DataModel::Objects::CParamInfo& y,
          std::function<double(double)> f)
    {
        curve.GetCurveInfo().SetXInfo(x);
        curve.GetCurveInfo().SetYInfo(y);
        // The formula is a temporary that ends with this statement; what happens to be evaluated
        // later can't be this very object.
        curve.SetValue(CFormula(std::move(f)));
    }
    // Replaces the function but keeps the axes, so a test can change the value under a widget that
    // is already connected.
    void Set(std::function<double(double)> f) { curve.SetValue(CFormula(std::move(f))); }
    DataModel::Objects::CCaptureCurve curve;
};

// Works as Curve does, with a third axis for the value; the function is given once, at
// construction.
struct Surface
{
    Surface(const DataModel::Objects::CParamInfo& x, const DataModel::Objects::CParamInfo& y,
            const DataModel::Objects::CParamInfo& z, std::function<double(double, double)> f)
    {
        surface.GetSurfaceInfo().SetXInfo(x);
        surface.GetSurfaceInfo().SetYInfo(y);
        surface.GetSurfaceInfo().SetZInfo(z);
        surface.SetValue(CSurfaceFormula(std::move(f)));
    }
    DataModel::Objects::CCaptureSurface surface;
};

// One call that reached the surface.
struct Call
{
    // SmoothLines stands for two calls, the plain antialiased polyline and the one with a reusable
    // stroke, so tests needn't know which of them a drawer chose.
    enum Kind
    {
        Line,
        Polyline,
        SmoothLine,
        SmoothLines,
        Points,
        SmoothPoints,
        Stretch,
        Blend,
        Copy,
        Text
    } kind;
    // Calls with whole coordinates fill points and the antialiased ones fill smooth; the other
    // vector stays empty.
    std::vector<C2DPoint> points;
    std::vector<C2DFloatPoint> smooth;
    // Colour and style are those set on the surface when the call was made, not those of its end
    // state.
    Graphics::CColor colour;
    int32_t style = 0;
    // Bitmap calls fill both rectangles, text fills the second one, and other calls leave both as
    // they are created.
    C2DRectangle from, to;
    std::string text;
};

// A DIB surface that records the drawing calls before doing them; with hideBitmap it reports no pixel
// memory, as a window's surface does.
class RecordingSurface : public Graphics::TDIBSurface<Graphics::CDIB32BGRIterator>
{
public:
    using Base = Graphics::TDIBSurface<Graphics::CDIB32BGRIterator>;

    RecordingSurface(Graphics::CDIBBitmap& bitmap, bool hideBitmap = false)
        : Base(bitmap.GetNativeHandle(), Select(bitmap)),
          hidden(hideBitmap)
    {
        // The replaced bitmap has to be fetched now, before another surface built on the same
        // thread overwrites the shared slot.
        SetPreviousBitmap(LastPrevious());
    }

    void SetColor(const Graphics::CColor& c) override
    {
        colour = c;
        Base::SetColor(c);
    }
    void SetPenStyle(int32_t s) override
    {
        style = s;
        Base::SetPenStyle(s);
    }
    void DrawLine(const C2DPoint& a, const C2DPoint& b) override
    {
        // The entry is complete before the base class draws, so the order of the record is the
        // order in which calls arrived.
        Record(Call::Line).points = {a, b};
        Base::DrawLine(a, b);
    }
    void DrawPolyline(const C2DPoint* p, int32_t n) override
    {
        // Copies the n points, so the drawer may reuse or free its array afterwards.
        Record(Call::Polyline).points.assign(p, p + n);
        Base::DrawPolyline(p, n);
    }
    void DrawLineAntialiased(const C2DFloatPoint& a, const C2DFloatPoint& b) override
    {
        Record(Call::SmoothLine).smooth = {a, b};
        Base::DrawLineAntialiased(a, b);
    }
    void DrawLinesAntialiased(const C2DFloatPoint* p, int32_t n) override
    {
        Record(Call::SmoothLines).smooth.assign(p, p + n);
        Base::DrawLinesAntialiased(p, n);
    }
    void DrawStrokeAntialiased(const C2DFloatPoint* p, int32_t n, Graphics::CAntialiasedStroke& stroke) override
    {
        Record(Call::SmoothLines).smooth.assign(p, p + n);
        Base::DrawStrokeAntialiased(p, n, stroke);
    }
    void DrawPoints(const C2DPoint* p, int32_t n) override
    {
        Record(Call::Points).points.assign(p, p + n);
        Base::DrawPoints(p, n);
    }
    void DrawPointsAntialiased(const C2DFloatPoint* p, int32_t n) override
    {
        Record(Call::SmoothPoints).smooth.assign(p, p + n);
        Base::DrawPointsAntialiased(p, n);
    }
    void DrawBitmapStretched(const Graphics::IBitmap& b, const C2DRectangle& from, const C2DRectangle& to) override
    {
        Call& call = Record(Call::Stretch);
        // The rectangles are filled in before the base call: the reference points into a vector
        // and would dangle if another call were recorded in the meantime.
        call.from = from;
        call.to = to;
        Base::DrawBitmapStretched(b, from, to);
    }
    void DrawBitmapAlpha(const Graphics::IBitmap& b, const C2DPoint& s, const C2DPoint& d, const C2DSize& size,
                         uint8_t alpha) override
    {
        Call& call = Record(Call::Blend);
        // A blend doesn't scale, so both rectangles have the same size. The alpha value is passed
        // on but not recorded.
        call.from = C2DRectangle(s, size);
        call.to = C2DRectangle(d, size);
        Base::DrawBitmapAlpha(b, s, d, size, alpha);
    }
    void DrawBitmap(const Graphics::IBitmap& b, const C2DPoint& s, const C2DPoint& d, const C2DSize& size) override
    {
        Call& call = Record(Call::Copy);
        call.from = C2DRectangle(s, size);
        call.to = C2DRectangle(d, size);
        Base::DrawBitmap(b, s, d, size);
    }
    // The text's rectangle is kept in surface coordinates: the origin moved by the drawers included.
    void DrawTextInRect(const char* text, const C2DRectangle& rect, const Graphics::CTextFormat& format) override
    {
        Call& call = Record(Call::Text);
        const C2DPoint origin = GetOrigin();
        call.to = C2DRectangle(rect.x + origin.x, rect.y + origin.y, rect.width, rect.height);
        // A null text is recorded as an empty one, because a std::string can't be built from a
        // null pointer.
        call.text = text ? text : "";
        Base::DrawTextInRect(text, rect, format);
    }
    // Both versions have to hide the bitmap, or a drawer could still reach the pixels through the
    // other one. Drawing itself still goes to the real bitmap, which is how a test can read the
    // result.
    const Graphics::IBitmap* GetBitmap() const override { return hidden ? nullptr : Base::GetBitmap(); }
    Graphics::IBitmap* GetBitmap() override { return hidden ? nullptr : Base::GetBitmap(); }

    std::vector<Call> Of(Call::Kind kind) const
    {
        // Returns copies in the order of the calls, so a result stays usable after the picture
        // gets a new surface.
        std::vector<Call> out;
        for (const Call& c : calls)
            if (c.kind == kind)
                out.push_back(c);
        return out;
    }

    std::vector<Call> calls;

private:
    // Runs before the base exists, so the bitmap it replaced is kept aside until the body reads it.
    static HBITMAP& LastPrevious()
    {
        // One slot per thread, so surfaces built on different threads don't take each other's
        // bitmap.
        thread_local HBITMAP previous = nullptr;
        return previous;
    }
    static HDC Select(Graphics::CDIBBitmap& bitmap)
    {
        HDC context = CreateCompatibleDC(nullptr);
        // SelectObject returns the bitmap that was in the context before, which is the one to
        // remember.
        LastPrevious() = static_cast<HBITMAP>(SelectObject(context, bitmap.GetNativeHandle()));
        return context;
    }
    Call& Record(Call::Kind kind)
    {
        // The values are given by position and must follow the order of the fields in Call. The
        // returned reference is good until the next call is recorded.
        calls.push_back(Call{kind, {}, {}, colour, style, {}, {}, {}});
        return calls.back();
    }

    bool hidden;
    Graphics::CColor colour;
    int32_t style = 0;
};

// A 32-bit picture of the given size, optionally filled, that a drawer draws on; pixels read by rows
// from the top, as 0xRRGGBB.
struct Picture
{
    explicit Picture(C2DSize size, uint32_t fill = 0) : bitmap(size, 32)
    {
        auto* words = static_cast<uint32_t*>(bitmap.GetBits());
        // At 32 bits a pixel the rows have no padding, so the bitmap is one run of width times
        // height words. The fill includes the top byte: 0xFF102030 reads back as 0x102030 through
        // At.
        for (int32_t i = 0; i < size.width * size.height; ++i)
            words[i] = fill;
    }
    void Draw(Graphics::I2DDrawer& drawer, bool hideBitmap = false)
    {
        // A new surface also starts without an origin offset or clip of its own; tests that need
        // these build the surface themselves.
        surface = std::make_unique<RecordingSurface>(bitmap, hideBitmap);
        drawer.Draw(*surface, nullptr);
    }
    uint32_t At(int32_t x, int32_t y) const
    {
        const C2DSize size = bitmap.GetSize();
        // Memory starts with the bottom row: in a picture of 40 x 21, the pixel (3, 0) is word 20
        // * 40 + 3 = 803. Coordinates aren't checked, so they must lie inside the picture.
        return static_cast<const uint32_t*>(bitmap.GetBits())[(size.height - 1 - y) * size.width + x] & 0xFFFFFF;
    }
    uint32_t Alpha(int32_t x, int32_t y) const
    {
        const C2DSize size = bitmap.GetSize();
        return static_cast<const uint32_t*>(bitmap.GetBits())[(size.height - 1 - y) * size.width + x] >> 24;
    }
    // Rows of a column whose pixel differs from the background.
    std::vector<int32_t> RowsIn(int32_t x, uint32_t background = 0) const
    {
        // The rows come out in rising order. The background is compared without its top byte, so a
        // value given as 0xFF... would match no pixel and return every row.
        std::vector<int32_t> rows;
        for (int32_t y = 0; y < bitmap.GetSize().height; ++y)
            if (At(x, y) != background)
                rows.push_back(y);
        return rows;
    }
    // Declared before the surface so that it is destroyed after it: the surface still has this
    // bitmap selected.
    Graphics::CDIBBitmap bitmap;
    std::unique_ptr<RecordingSurface> surface;
};

// Counts the redraws a drawer asks for.
struct RedrawCounter : Core::TIArgCommand<const C2DRectangle&>
{
    explicit RedrawCounter(Graphics::I2DGraphics& graphics) : graphics(graphics)
    {
        // Registers this object itself, so it must stay where it is, and its destructor has to run
        // while the drawer still exists.
        graphics.GetRedrawEvents().AddNotify(*this);
    }
    ~RedrawCounter() override { graphics.GetRedrawEvents().RemoveNotify(this); }
    // Counts requests, not areas: two requests for the same rectangle count as two.
    void Execute(const C2DRectangle&) override { ++count; }
    Graphics::I2DGraphics& graphics;
    int count = 0;
};

// Compares a picture with its stored reference (made by this build; ZM_UPDATE_REFERENCES=1 rewrites it)
// and keeps a copy in the test data folder for a person to look at.
inline void ExpectMatchesReference(const Picture& picture, const char* name)
{
    const std::filesystem::path reference = std::filesystem::path(ZM_GUIWIDGETS_REFERENCES) / name;
    // The copy is saved before anything is compared, so it is there to look at when the comparison
    // fails.
    if (const char* root = std::getenv("ZM_TEST_ROOT")) {
        const std::filesystem::path folder = std::filesystem::path(root) / "GUIWidgets";
        std::filesystem::create_directories(folder);
        EXPECT_TRUE(GdiSaveBitmapAsPng(picture.bitmap.GetNativeHandle(), (folder / name).c_str(), FALSE));
    }
    const char* update = std::getenv("ZM_UPDATE_REFERENCES");
    // Any value other than 1 leaves the reference alone. After a rewrite the comparison still
    // runs, now against the file just written.
    if (update && std::string(update) == "1") {
        ASSERT_TRUE(GdiSaveBitmapAsPng(picture.bitmap.GetNativeHandle(), reference.c_str(), FALSE));
    }
    HBITMAP loaded = Graphics::LoadPNGFile(reference.c_str(), nullptr);
    // Ends this helper but not the calling test, as is usual for an ASSERT inside a function.
    ASSERT_NE(loaded, nullptr) << reference;
    BITMAP bm{};
    GetObjectA(loaded, sizeof bm, &bm);
    const C2DSize size = picture.bitmap.GetSize();
    // These checks let the function go on after a failure, so the loaded bitmap is still deleted
    // below.
    EXPECT_EQ(bm.bmWidth, size.width);
    EXPECT_EQ(bm.bmHeight, size.height);
    int differing = 0;
    // Reading is limited to equal sizes, as the loop uses the picture's size to index both
    // bitmaps. For unequal sizes the count stays 0 and the two checks above report the failure.
    if (bm.bmWidth == size.width && bm.bmHeight == size.height) {
        // Both bitmaps are read from the bottom row up, and the top byte is masked off, so a
        // difference in alpha alone doesn't count.
        const auto* words = static_cast<const uint32_t*>(bm.bmBits);
        for (int32_t y = 0; y < size.height; ++y)
            for (int32_t x = 0; x < size.width; ++x)
                differing += (words[(size.height - 1 - y) * size.width + x] & 0xFFFFFF) != picture.At(x, y);
    }
    DeleteObject(loaded);
    // There is no tolerance: a single pixel that differs in one colour step fails the test.
    EXPECT_EQ(differing, 0) << name;
}

} // namespace GraphTest
