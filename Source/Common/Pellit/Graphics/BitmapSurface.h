/*
 * Draws lines, points and antialiased strokes straight into DIB memory, with one template instance
 * per pixel depth, and leaves other drawing to GDI. A public draw method returns early without
 * pixel memory, then calls Refresh, which rereads origin and clip from the context, and only then
 * traces its shape in bitmap pixels. Antialiased shapes reach memory mostly through a small target
 * object that tests the clip and calls the iterator's blend or write. The clip box, float bounds
 * and row tables are members shared by these steps and hold good only for the call that refreshed
 * them.
 */
#pragma once

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "Common/Pellit/Graphics/Antialiasing.h"
#include "Common/Pellit/Graphics/Bitmap.h"
#include "Common/Pellit/Graphics/DrawSurface.h"
#include "Common/Pellit/Graphics/Pen.h"

namespace Pellit::Graphics {

// A surface on a memory context with a bitmap selected; it owns the context, never the bitmap.
class CBitmapSurface : public CDrawSurface
{
public:
    CBitmapSurface(HBITMAP bitmap, HDC context);
    ~CBitmapSurface() override;

    const IBitmap* GetBitmap() const override { return &bitmap; }
    IBitmap* GetBitmap() override { return &bitmap; }

    void SetPreviousBitmap(HBITMAP previous) noexcept { previousBitmap = previous; }

private:
    // What the context held before this bitmap; null when the creator set nothing, and the
    // destructor then selects nothing back.
    HBITMAP previousBitmap = nullptr;
    CBitmapAdapter bitmap;
};

// Lines and points written straight into DIB memory; everything else goes through GDI.
template <class Iterator>
class TDIBSurface : public CBitmapSurface
{
public:
    // Size, pixel address and stride are read once here and not refreshed later. The stride counts
    // iterator elements, not bytes: a width of 5 gives 8 at 8 bits, 6 at 16, 16 at 24 and 5 at 32.
    TDIBSurface(HBITMAP handle, HDC context) : CBitmapSurface(handle, context)
    {
        const Core::C2DSize size = GetBitmapSize(handle);
        bits = GetBitmapBits(handle);
        width = size.width;
        height = size.height;
        rowStride = Iterator::RowStride(width);
    }

    // Keeps a copy of the colour for the direct pixel writes, while the base class call serves
    // what GDI draws. RestoreState must keep the two in step.
    void SetColor(const CColor& color) override
    {
        CDrawSurface::SetColor(color);
        colour = color;
    }

    void DrawLine(const Core::C2DPoint& from, const Core::C2DPoint& to) override
    {
        if (!bits)
            return;
        Refresh();
        LineSteps(from, to);
    }

    // Neighbouring segments both write their shared joint, which is harmless because the write is
    // opaque. A count of 0 or 1 draws nothing.
    void DrawPolyline(const Core::C2DPoint* points, int32_t count) override
    {
        if (!bits || !points)
            return;
        Refresh();
        for (int32_t i = 1; i < count; ++i)
            LineSteps(points[i - 1], points[i]);
    }

    void DrawPoint(const Core::C2DPoint& point) override
    {
        if (!bits)
            return;
        Refresh();
        PointStep(point);
    }

    void DrawPoints(const Core::C2DPoint* points, int32_t count) override
    {
        if (!bits || !points)
            return;
        Refresh();
        for (int32_t i = 0; i < count; ++i)
            PointStep(points[i]);
    }

    void DrawLineAntialiased(const Core::C2DFloatPoint& from, const Core::C2DFloatPoint& to) override
    {
        if (!bits)
            return;
        Refresh();
        const Core::C2DFloatPoint ends[2] = {from, to};
        // The line is offered as a polyline of two points; false means the pen has no dashes and
        // nothing has been drawn yet.
        if (!DrawDashedAntialiased(Target{this, Iterator::Pack(colour)}, PenStyle(), ends, 2))
            AntialiasedLineStep(from, to);
    }

    void DrawLinesAntialiased(const Core::C2DFloatPoint* points, int32_t count) override
    {
        if (!bits || !points)
            return;
        Refresh();
        if (DrawDashedAntialiased(Target{this, Iterator::Pack(colour)}, PenStyle(), points, count))
            return;
        for (int32_t i = 1; i < count; ++i)
            AntialiasedLineStep(points[i - 1], points[i]);
    }

    // Draws a polyline through a stroke that can remember its pixels. Prepare compares or notes
    // the points, origin, clip box and style and answers whether to replay stored plots, to trace
    // without storing, or to trace and record. The colour is not passed to it: plots hold column,
    // row and weight, and the colour packed now is applied at replay.
    void DrawStrokeAntialiased(const Core::C2DFloatPoint* points, int32_t count, CAntialiasedStroke& stroke) override
    {
        if (!bits || !points)
            return;
        Refresh();
        const Target target{this, Iterator::Pack(colour)};
        const int32_t style = PenStyle();
        const CAntialiasedStroke::EUse use = stroke.Prepare(points, count, floatOrigin, floatBounds, style);
        if (use == CAntialiasedStroke::EUse::Replay) {
            if (!pieced) {
                // Every plot is visible: the blend is done in place, without a call per pixel.
                for (const CAntialiasedStroke::CPlot& plot : stroke.Plots()) {
                    auto* p = At(plot.column, plot.row);
                    // Weight 0 stands for a full write, because the recorder stores Put with 0;
                    // other weights are blended.
                    if (plot.weight != 0)
                        Iterator::Blend(p, target.packed, plot.weight);
                    else
                        Iterator::Write(p, target.packed);
                }
                return;
            }
            // With a clip of several rectangles the plots go through the target, which tests each
            // one against the rectangles.
            for (const CAntialiasedStroke::CPlot& plot : stroke.Plots()) {
                if (plot.weight != 0)
                    target.Blend(plot.column, plot.row, plot.weight);
                else
                    target.Put(plot.column, plot.row);
            }
            return;
        }
        if (use == CAntialiasedStroke::EUse::Trace) {
            if (DrawDashedAntialiased(target, style, points, count))
                return;
            for (int32_t i = 1; i < count; ++i)
                AntialiasedLineStep(points[i - 1], points[i]);
            return;
        }
        // Anything other than Replay or Trace records: the pixels are drawn and stored in one
        // pass, and Finish closes the recording on both ways out.
        const CRecordingTarget recorder{target, stroke};
        if (DrawDashedAntialiased(recorder, style, points, count)) {
            stroke.Finish();
            return;
        }
        // AntialiasedLineStep would not do here, since it builds its own plain target and the
        // stroke would stay empty.
        for (int32_t i = 1; i < count; ++i)
            DrawAntialiasedLine(recorder, points[i - 1].x + floatOrigin.x, points[i - 1].y + floatOrigin.y,
                                points[i].x + floatOrigin.x, points[i].y + floatOrigin.y, floatBounds, 255,
                                &reachBounds);
        stroke.Finish();
    }

    // The ends come in pairs, so the array holds 2 * count points: segment i runs from ends[2 * i]
    // to ends[2 * i + 1]. The column path is tried first and draws nothing when it declines, so
    // falling back cannot blend a pixel twice.
    void DrawSegmentsAntialiased(const Core::C2DFloatPoint* ends, int32_t count) override
    {
        if (!bits || !ends)
            return;
        Refresh();
        if (DrawColumnsAlongRows(ends, count))
            return;
        for (int32_t i = 0; i < count; ++i)
            AntialiasedLineStep(ends[2 * i], ends[2 * i + 1]);
    }

    void DrawPointAntialiased(const Core::C2DFloatPoint& point) override
    {
        if (!bits)
            return;
        Refresh();
        Target target{this, Iterator::Pack(colour)};
        DrawAntialiasedPoint(target, point.x + floatOrigin.x, point.y + floatOrigin.y, floatBounds, 255);
    }

    void DrawPointsAntialiased(const Core::C2DFloatPoint* points, int32_t count) override
    {
        if (!bits || !points)
            return;
        Refresh();
        Target target{this, Iterator::Pack(colour)};
        for (int32_t i = 0; i < count; ++i)
            DrawAntialiasedPoint(target, points[i].x + floatOrigin.x, points[i].y + floatOrigin.y, floatBounds, 255);
    }

    // The base class brings back the earlier pen, so the cached colour is taken from it again;
    // otherwise direct lines would keep the colour set after the save. Without a pen it falls back
    // to a default colour.
    void RestoreState() override
    {
        CDrawSurface::RestoreState();
        colour = HasPen() ? Pen().GetColor() : CColor();
    }

    HDC Detach() override
    {
        // Once the context is given away the direct draw methods must stop; null bits makes each
        // of them return at once.
        bits = nullptr;
        return CDrawSurface::Detach();
    }

    ~TDIBSurface() override
    {
        if (clipRegion)
            ::DeleteObject(clipRegion);
    }

private:
    // The pixel sink handed to the antialiasing routines, with the colour packed once per shape.
    // Columns and rows must lie inside the clip box, because neither Visible nor At checks its
    // range.
    struct Target
    {
        TDIBSurface* surface;
        uint32_t packed;
        void Blend(int32_t c, int32_t r, int32_t w) const
        {
            if (surface->Visible(c, r))
                Iterator::Blend(surface->At(c, r), packed, w);
        }
        void Put(int32_t c, int32_t r) const
        {
            if (surface->Visible(c, r))
                Iterator::Write(surface->At(c, r), packed);
        }
    };

    // Draws through the target and keeps each pixel in the stroke.
    struct CRecordingTarget
    {
        const Target& target;
        CAntialiasedStroke& stroke;
        void Blend(int32_t c, int32_t r, int32_t w) const
        {
            // Stored before the visibility test, so pixels hidden between the clip's rectangles
            // are kept too. Prepare sees only the clip box, and a replay under other rectangles
            // with the same box may need them.
            stroke.Add(c, r, w);
            target.Blend(c, r, w);
        }
        void Put(int32_t c, int32_t r) const
        {
            stroke.Add(c, r, 0);
            target.Put(c, r);
        }
    };

    // Rows are stored bottom-up: with a height of 10, y = 0 addresses the last row in memory, row
    // 9. No range check is made, so callers clip first.
    typename Iterator::Element* At(int32_t x, int32_t y) { return Iterator::Address(bits, rowStride, height, x, y); }

    // Style 0, also given when there is no pen, matches none of the dashed cases and so means a
    // solid line.
    int32_t PenStyle() { return HasPen() ? Pen().GetStyle() : 0; }

    // The pieces of the polyline under the pen's dashes, the pattern (that of the pen's own lines, in
    // pixels) running on along the whole polyline from its start. False, with nothing drawn, for a pen
    // without dashes. A segment too long to walk is drawn whole and leaves the pattern where it was.
    template <typename T>
    bool DrawDashedAntialiased(const T& target, int32_t style, const Core::C2DFloatPoint* points, int32_t count)
    {
        // Lengths alternate between drawn and skipped, starting with a drawn one. Each table has
        // an even number of entries, so the parity of k still tells dash from gap after it wraps.
        static const float dash[] = {18, 6}, dot[] = {3, 3}, dashDot[] = {9, 6, 3, 6},
                           dashDotDot[] = {9, 3, 3, 3, 3, 3};
        // This local name hides the member runs, which holds the column runs.
        const float* runs = nullptr;
        size_t n = 0;
        switch (style) {
        case 1:
            runs = dash, n = 2;
            break;
        case 2:
            runs = dot, n = 2;
            break;
        case 3:
            runs = dashDot, n = 4;
            break;
        case 4:
            runs = dashDotDot, n = 6;
            break;
        default:
            return false;
        }
        // k and left live outside the segment loop, which carries the pattern round corners. With
        // 18 on and 6 off, segments of 10 and 20 pixels draw all of the first, then 0 to 8 of the
        // second, skip 8 to 14 and draw 14 to 20, leaving 12 of that dash for the next segment.
        size_t k = 0;
        double left = runs[0];
        for (int32_t i = 1; i < count; ++i) {
            const double x1 = double{points[i - 1].x} + floatOrigin.x, y1 = double{points[i - 1].y} + floatOrigin.y;
            const double x2 = double{points[i].x} + floatOrigin.x, y2 = double{points[i].y} + floatOrigin.y;
            const double length = std::hypot(x2 - x1, y2 - y1);
            // Drops segments of no length, which would divide by zero below; the negated form also
            // drops a length that is not a number.
            if (!(length > 0.0))
                continue;
            // Bounds the number of dash steps for one segment, and catches an infinite length as
            // well.
            if (!(length < 65536.0)) {
                DrawAntialiasedLine(target, static_cast<float>(x1), static_cast<float>(y1), static_cast<float>(x2),
                                    static_cast<float>(y2), floatBounds, 255, &reachBounds);
                continue;
            }
            for (double done = 0.0; done < length;) {
                const double step = std::min(left, length - done);
                if (k % 2 == 0) {
                    // Dash ends are fractions of the segment: with length 20, done 14 and step 6
                    // they are 0.7 and 1.0.
                    const double t0 = done / length, t1 = (done + step) / length;
                    DrawAntialiasedLine(target, static_cast<float>(x1 + (x2 - x1) * t0),
                                        static_cast<float>(y1 + (y2 - y1) * t0),
                                        static_cast<float>(x1 + (x2 - x1) * t1),
                                        static_cast<float>(y1 + (y2 - y1) * t1), floatBounds, 255, &reachBounds);
                }
                done += step;
                left -= step;
                // When step was taken from left, the subtraction gives exactly zero, so the
                // pattern moves on reliably.
                if (!(left > 0.0)) {
                    k = (k + 1) % n;
                    left = runs[k];
                }
            }
        }
        return true;
    }

    // The plain run of a vertical line on a whole pixel column: rows first to last - 1.
    struct CColumnRun
    {
        int32_t column;
        int32_t first;
        int32_t last;
    };

    // Vertical lines on whole pixel columns, each column once and from left to right: no pixel is touched
    // by two of them, so each one's blended ends are drawn at once and the plain runs of all are written
    // afterwards along the rows, each row of memory in one pass. The ends and runs are those
    // DrawAntialiasedLine gives such a line. False, with nothing drawn, for any other set of lines.
    bool DrawColumnsAlongRows(const Core::C2DFloatPoint* ends, int32_t count)
    {
        // A single line gains nothing from being written row by row.
        if (count < 2)
            return false;
        float previous = 0.0f;
        for (int32_t i = 0; i < count; ++i) {
            const float x = ends[2 * i].x;
            // Each test is phrased so that a value that is not a number fails it. The size limit
            // comes before the cast, which is undefined for floats outside the integer range.
            // Casting back finds whole columns: 12.0 survives, 12.5 becomes 12 and is refused. All
            // lines are checked before any is drawn, so false leaves the picture untouched.
            if (!(x == ends[2 * i + 1].x) || !(std::fabs(x + floatOrigin.x) < 1.0e7f) ||
                static_cast<float>(static_cast<int32_t>(x + floatOrigin.x)) != x + floatOrigin.x ||
                (i > 0 && !(x > previous)))
                return false;
            previous = x;
        }
        using namespace Antialiasing;
        Target target{this, Iterator::Pack(colour)};
        const CFloatBounds& bounds = floatBounds;
        runs.clear();
        // Starts reversed, so the first stored run sets both limits.
        int32_t firstRow = INT32_MAX, lastRow = INT32_MIN;
        for (int32_t i = 0; i < count; ++i) {
            float x1 = ends[2 * i].x + floatOrigin.x, y1 = ends[2 * i].y + floatOrigin.y;
            float x2 = ends[2 * i + 1].x + floatOrigin.x, y2 = ends[2 * i + 1].y + floatOrigin.y;
            // The uncut ends are kept because clipping changes x1 to y2, and the fallback call
            // below does its own cutting.
            const float fx1 = x1, fy1 = y1, fx2 = x2, fy2 = y2;
            // Cut at the reach, not at the clip: ends and runs inside the clip stay as a whole picture has them.
            if (!EndsInside(x1, y1, x2, y2, bounds) &&
                (!NearBounds(x1, y1, x2, y2, bounds) ||
                 (!EndsInside(x1, y1, x2, y2, reachBounds) && !Antialiasing::ClipLine(x1, y1, x2, y2, reachBounds))))
                continue;
            if (!(x1 == x2) || !(y1 != y2)) {
                // Not a steep line once cut (or a point): drawn as it is, on its own column all the same.
                DrawAntialiasedLine(target, fx1, fy1, fx2, fy2, bounds, 255, &reachBounds);
                continue;
            }
            // Steep: the line runs down the column, from the upper end to the lower.
            const float top = std::min(y1, y2), bottom = std::max(y1, y2);
            const int32_t column = static_cast<int32_t>(x1);
            // An end may lie in the margin outside the clip, so it is tested against the bounds
            // before it reaches the target, which expects pixels inside the box.
            auto plotEnd = [&](int32_t row, double coverage) {
                const int32_t w = WeightOf(255.0, coverage);
                if (w != 0 && Inside(column, row, bounds))
                    target.Blend(column, row, w);
            };
            double r1, r2;
            // Pixel centres lie on whole numbers, so row n covers n - 0.5 to n + 0.5. A line from
            // 2.25 to 6.25 gives e1 = 2 with coverage 0.25 and e2 = 6 with coverage 0.75; rows 3
            // to 5 are covered in full and form the run.
            const int32_t e1 = FloorToInt(static_cast<double>(top) + 0.5, r1);
            const int32_t e2 = FloorToInt(static_cast<double>(bottom) + 0.5, r2);
            plotEnd(e1, 1.0 - ((top + 0.5) - r1));
            plotEnd(e2, (bottom + 0.5) - r2);
            // A column beside the clip can still be within reach, but must not leave a run, as
            // runs are later written without a horizontal test.
            const float columnValue = static_cast<float>(column);
            if (!(columnValue >= bounds.xmin && columnValue <= bounds.xmax))
                continue;
            // The run is cut to the rows of the clip. ymax is the last row inside while last is
            // exclusive, hence the 1 added: clip rows 10 to 19 allow last to be 20.
            const int32_t first = std::max(e1 + 1, static_cast<int32_t>(bounds.ymin));
            const int32_t last = std::min(e2, static_cast<int32_t>(bounds.ymax) + 1);
            if (first >= last)
                continue;
            runs.push_back(CColumnRun{column, first, last});
            firstRow = std::min(firstRow, first);
            lastRow = std::max(lastRow, last);
        }
        // Any ends inside the clip are already blended, so the work is done and the caller must
        // not draw again.
        if (runs.empty())
            return true;
        if (pieced) {
            // Each rectangle of the clip takes the stretch of each run inside it; the rectangles do not overlap.
            for (const RECT& piece : pieces) {
                // The search relies on runs being in rising column order, which the opening test
                // ensured.
                auto run = std::lower_bound(runs.begin(), runs.end(), piece.left,
                                            [](const CColumnRun& r, LONG c) { return r.column < c; });
                for (; run != runs.end() && run->column < piece.right; ++run) {
                    const int32_t to = std::min<int32_t>(run->last, piece.bottom);
                    for (int32_t r = std::max<int32_t>(run->first, piece.top); r < to; ++r)
                        Iterator::Write(At(run->column, r), target.packed);
                }
            }
            return true;
        }
        // Columns rise strictly, so the span equals the count only when none is missing: 4, 5, 6
        // gives 3 for three runs, while 4, 5, 7 gives 4.
        const bool adjacent = runs.back().column - runs.front().column + 1 == static_cast<int32_t>(runs.size());
        // The check is made at compile time because WriteAdjacentRuns stores 32-bit elements and
        // would not compile for the other depths.
        if constexpr (Iterator::BitsPerPixel == 32) {
            if (adjacent) {
                WriteAdjacentRuns(target.packed, firstRow, lastRow);
                return true;
            }
        }
        for (int32_t r = firstRow; r < lastRow; ++r)
            for (const CColumnRun& run : runs)
                if (run.first <= r && r < run.last)
                    target.Put(run.column, r);
        return true;
    }

    // The rows a block of adjacent runs touches: any of them from anyFrom to anyTo - 1, all of them from
    // allFrom to allTo - 1.
    struct CRunBlock
    {
        int32_t anyFrom;
        int32_t anyTo;
        int32_t allFrom;
        int32_t allTo;
    };
    // A multiple of four, so only the last block can leave pixels over for the single-pixel loop.
    static constexpr size_t RunBlock = 16;

    // The runs of adjacent columns on 32-bit rows, in blocks of RunBlock columns: each row skips the blocks
    // that do not reach it and fills those whose every run covers it; in the others the colour goes where a
    // run covers the row, four pixels at a time. Only the pixels of the runs are touched.
    void WriteAdjacentRuns(uint32_t packed, int32_t firstRow, int32_t lastRow)
    {
        const size_t n = runs.size();
        // The limits are copied into separate arrays so that four neighbouring values can be
        // loaded at once.
        runFirsts.resize(n);
        runLasts.resize(n);
        // The block count is rounded up: 20 runs need (20 + 15) / 16 = 2 blocks. The starting
        // values are neutral, so the first run folded in sets all four limits.
        runBlocks.assign((n + RunBlock - 1) / RunBlock, CRunBlock{INT32_MAX, INT32_MIN, INT32_MIN, INT32_MAX});
        for (size_t k = 0; k < n; ++k) {
            runFirsts[k] = runs[k].first;
            runLasts[k] = runs[k].last;
            CRunBlock& block = runBlocks[k / RunBlock];
            block.anyFrom = std::min(block.anyFrom, runs[k].first);
            block.anyTo = std::max(block.anyTo, runs[k].last);
            block.allFrom = std::max(block.allFrom, runs[k].first);
            block.allTo = std::min(block.allTo, runs[k].last);
        }
        const int32_t* firsts = runFirsts.data();
        const int32_t* lasts = runLasts.data();
        for (int32_t r = firstRow; r < lastRow; ++r) {
            // Points at the first run's column. The columns are adjacent, so row + k is the pixel
            // of run k.
            uint32_t* row = At(runs.front().column, r);
#if defined(__SSE2__)
            const __m128i rowIndex = _mm_set1_epi32(r);
            const __m128i colour = _mm_set1_epi32(static_cast<int32_t>(packed));
#endif
            for (size_t b = 0; b < runBlocks.size(); ++b) {
                const CRunBlock& block = runBlocks[b];
                if (r < block.anyFrom || r >= block.anyTo)
                    continue;
                size_t k = b * RunBlock;
                const size_t end = std::min(n, k + RunBlock);
                // Comes from the latest start and earliest end in the block, so no single run has
                // to be looked at.
                const bool all = block.allFrom <= r && r < block.allTo;
#if defined(__SSE2__)
                if (all) {
                    for (; k + 4 <= end; k += 4)
                        _mm_storeu_si128(reinterpret_cast<__m128i*>(row + k), colour);
                    std::fill(row + k, row + end, packed);
                    continue;
                }
                for (; k + 4 <= end; k += 4) {
                    // Builds a mask with all bits set where the run covers the row. For r = 5,
                    // firsts 3, 5, 6, 2 and lasts 9, 8, 9, 5 select the first two pixels only.
                    const __m128i first = _mm_loadu_si128(reinterpret_cast<const __m128i*>(firsts + k));
                    const __m128i last = _mm_loadu_si128(reinterpret_cast<const __m128i*>(lasts + k));
                    // first <= r < last
                    const __m128i inside =
                        _mm_andnot_si128(_mm_cmpgt_epi32(first, rowIndex), _mm_cmpgt_epi32(last, rowIndex));
                    auto* at = reinterpret_cast<__m128i*>(row + k);
                    const __m128i old = _mm_loadu_si128(at);
                    // Takes the colour where the mask is set and stores the value just read
                    // elsewhere, so uncovered pixels keep their content.
                    _mm_storeu_si128(at, _mm_or_si128(_mm_and_si128(inside, colour), _mm_andnot_si128(inside, old)));
                }
#else
                if (all) {
                    std::fill(row + k, row + end, packed);
                    continue;
                }
#endif
                // Finishes the one to three pixels left over by the groups of four; without SSE2
                // it handles the whole block.
                for (; k < end; ++k)
                    row[k] = firsts[k] <= r && r < lasts[k] ? packed : row[k];
            }
        }
    }

    // Must run before any tracing in a draw call, since origin and clip may have changed on the
    // context since the last one.
    void Refresh()
    {
        origin = GetOrigin();
        floatOrigin = Core::C2DFloatPoint(static_cast<float>(origin.x), static_cast<float>(origin.y));
        RECT box{};
        const int type = ::GetClipBox(GetNativeHandle(), &box);
        clip = Core::C2DRectangle(box.left, box.top, box.right - box.left, box.bottom - box.top);
        // GetClipBox answers in logical coordinates; adding the origin turns them into bitmap
        // pixels. With an origin of 10, a left edge of -10 becomes column 0.
        clip.x += origin.x;
        clip.y += origin.y;
        // The clip box lies inside the bitmap; intersecting keeps every write in its memory regardless.
        clip = Core::C2DRectangle::Intersection(clip, Core::C2DRectangle(0, 0, width, height));
        // Comes after the intersection, because the row tables are sized by the final clip height
        // and indexed from its top.
        ReadPieces(type == COMPLEXREGION);
        floatBounds.xmin = static_cast<float>(clip.x);
        // Bounds include their last pixel: a clip at column 10 and 5 wide runs from 10 to 14. An
        // empty clip gets a maximum below its minimum, so nothing falls inside.
        floatBounds.xmax = static_cast<float>(clip.x + clip.width - 1);
        floatBounds.ymin = static_cast<float>(clip.y);
        floatBounds.ymax = static_cast<float>(clip.y + clip.height - 1);
        // Reaches two pixels past the outermost pixel on each side, so the faded end made by a cut
        // falls outside the bitmap.
        reachBounds.xmin = -2.0f;
        reachBounds.xmax = static_cast<float>(width) + 1.0f;
        reachBounds.ymin = -2.0f;
        reachBounds.ymax = static_cast<float>(height) + 1.0f;
    }

    // One bit for each side the point lies beyond, 0 when inside. With limits -1 to 100 across and
    // -1 to 50 down, the point (120, -5) gives 2 + 4 = 6.
    static int OutCode(int64_t x, int64_t y, int64_t xmin, int64_t xmax, int64_t ymin, int64_t ymax)
    {
        int code = 0;
        if (y > ymax)
            code |= 1;
        else if (y < ymin)
            code |= 2;
        if (x > xmax)
            code |= 4;
        else if (x < xmin)
            code |= 8;
        return code;
    }

    // Cohen-Sutherland on integers, in 64 bits so that far-off end points cannot overflow. Lines are cut
    // at the bitmap and a margin, not at the clip, so that the pixels inside the clip are those of a line
    // drawn whole.
    bool ClipLine(int64_t& x1, int64_t& y1, int64_t& x2, int64_t& y2) const
    {
        if (clip.width < 1 || clip.height < 1)
            return false;
        const int64_t xmin = -1, xmax = int64_t{width};
        const int64_t ymin = -1, ymax = int64_t{height};
        int c1 = OutCode(x1, y1, xmin, xmax, ymin, ymax), c2 = OutCode(x2, y2, xmin, xmax, ymin, ymax);
        for (int pass = 0; pass < 8; ++pass) {
            if ((c1 | c2) == 0)
                return true;
            // A shared bit puts both ends beyond the same side, so the line cannot enter.
            if (c1 & c2)
                return false;
            const int code = c1 ? c1 : c2;
            int64_t x, y;
            if (code & 1) {
                // The divisor is not zero: the other end lacks this bit, so the two y values
                // differ. In a bitmap 100 by 50, the line from (0, 0) to (50, 100) has its second
                // end moved to x = 50 * 50 / 100 = 25, y = 50.
                x = x1 + (x2 - x1) * (ymax - y1) / (y2 - y1);
                y = ymax;
            } else if (code & 2) {
                x = x1 + (x2 - x1) * (ymin - y1) / (y2 - y1);
                y = ymin;
            } else if (code & 4) {
                y = y1 + (y2 - y1) * (xmax - x1) / (x2 - x1);
                x = xmax;
            } else {
                y = y1 + (y2 - y1) * (xmin - x1) / (x2 - x1);
                x = xmin;
            }
            // Tells which end was cut: if the first was inside, its code is 0 and cannot match,
            // and equal nonzero codes were rejected above.
            if (code == c1) {
                x1 = x;
                y1 = y;
                c1 = OutCode(x1, y1, xmin, xmax, ymin, ymax);
            } else {
                x2 = x;
                y2 = y;
                c2 = OutCode(x2, y2, xmin, xmax, ymin, ymax);
            }
        }
        return (c1 | c2) == 0;
    }

    // Bresenham with both end points.
    void LineSteps(const Core::C2DPoint& from, const Core::C2DPoint& to)
    {
        int64_t x1 = int64_t{from.x} + origin.x, y1 = int64_t{from.y} + origin.y;
        int64_t x2 = int64_t{to.x} + origin.x, y2 = int64_t{to.y} + origin.y;
        // Lines wholly to one side of the clip are dropped before any cutting. ClipLine then moves
        // the ends in place, so the walk is no longer than the bitmap plus its margin.
        if (std::max(x1, x2) < clip.x || std::min(x1, x2) >= clip.Right() || std::max(y1, y2) < clip.y ||
            std::min(y1, y2) >= clip.Bottom() || !ClipLine(x1, y1, x2, y2))
            return;
        const bool steep = std::llabs(y2 - y1) > std::llabs(x2 - x1);
        // Exchanges the axes so that x is the longer one, then orders the ends so that x rises; px
        // and py undo the exchange for each pixel.
        if (steep) {
            std::swap(x1, y1);
            std::swap(x2, y2);
        }
        if (x1 > x2) {
            std::swap(x1, x2);
            std::swap(y1, y2);
        }
        const int64_t dx = x2 - x1, ady = std::llabs(y2 - y1);
        // Starting at half of dx centres the steps. From (0, 0) to (4, 2) the error starts at 2
        // and the pixels are (0,0), (1,0), (2,1), (3,1) and (4,2). As ady never exceeds dx, one
        // correction per column is enough. Equal ends give a single pixel.
        int64_t error = dx / 2;
        const int64_t ystep = y1 < y2 ? 1 : -1;
        int64_t y = y1;
        const uint32_t packed = Iterator::Pack(colour);
        for (int64_t x = x1; x <= x2; ++x) {
            const int64_t px = steep ? y : x, py = steep ? x : y;
            // The box test must come first: the walk includes margin pixels, and both the row
            // tables and the address need a pixel inside the box.
            if (clip.Contains(Core::C2DPoint(static_cast<int32_t>(px), static_cast<int32_t>(py))) &&
                Visible(static_cast<int32_t>(px), static_cast<int32_t>(py)))
                Iterator::Write(At(static_cast<int32_t>(px), static_cast<int32_t>(py)), packed);
            error -= ady;
            if (error < 0) {
                y += ystep;
                error += dx;
            }
        }
    }

    void PointStep(const Core::C2DPoint& point)
    {
        const int64_t x = int64_t{point.x} + origin.x, y = int64_t{point.y} + origin.y;
        // Compared in 64 bits before narrowing, so a far-off point cannot wrap round into the
        // bitmap.
        if (x < clip.x || x >= clip.Right() || y < clip.y || y >= clip.Bottom())
            return;
        if (Visible(static_cast<int32_t>(x), static_cast<int32_t>(y)))
            Iterator::Write(At(static_cast<int32_t>(x), static_cast<int32_t>(y)), Iterator::Pack(colour));
    }

    void AntialiasedLineStep(const Core::C2DFloatPoint& from, const Core::C2DFloatPoint& to)
    {
        Target target{this, Iterator::Pack(colour)};
        // Two sets of limits are passed: floatBounds says which pixels may be plotted, reachBounds
        // where the line itself is cut.
        DrawAntialiasedLine(target, from.x + floatOrigin.x, from.y + floatOrigin.y, to.x + floatOrigin.x,
                            to.y + floatOrigin.y, floatBounds, 255, &reachBounds);
    }

    // A clip of several rectangles: each row's rectangles, as the region's bands keep them, so that pixels
    // go only where the clip has them while every primitive is traced once over the clip's box.
    void ReadPieces(bool complex)
    {
        // Stays false on every early return, and drawing is then limited by the clip box alone.
        pieced = false;
        if (!complex || clip.IsEmpty())
            return;
        // GetClipRgn copies into an existing region, so one is made on first need, reused by later
        // calls and deleted in the destructor.
        if (!clipRegion)
            clipRegion = ::CreateRectRgn(0, 0, 0, 0);
        if (::GetClipRgn(GetNativeHandle(), clipRegion) != 1)
            return;
        // The first call, without a buffer, only asks for the size in bytes.
        const DWORD bytes = ::GetRegionData(clipRegion, 0, nullptr);
        if (bytes < sizeof(RGNDATAHEADER))
            return;
        // The buffer is a vector of RECT, which suits the alignment of the data, with its size
        // rounded up. Three rectangles after the 32-byte header take 80 bytes, so 5 elements.
        regionData.resize((bytes + sizeof(RECT) - 1) / sizeof(RECT));
        auto* header = reinterpret_cast<RGNDATA*>(regionData.data());
        if (::GetRegionData(clipRegion, static_cast<DWORD>(regionData.size() * sizeof(RECT)), header) == 0)
            return;
        const auto* first = reinterpret_cast<const RECT*>(header->Buffer);
        pieces.assign(first, first + header->rdh.nCount);
        // An end of 0 marks a row without a rectangle, which works because ends are stored as k +
        // 1.
        rowFirst.assign(static_cast<size_t>(clip.height), 0);
        rowEnd.assign(static_cast<size_t>(clip.height), 0);
        // Region rectangles come sorted by band, so those of one row have consecutive indexes and
        // a first and an end describe them. If rectangle 0 covers rows 0 to 9 and rectangles 1 and
        // 2 cover rows 10 to 19, row 12 of a clip starting at 0 gets first 1 and end 3.
        for (size_t k = 0; k < pieces.size(); ++k) {
            const int32_t top = std::max<int32_t>(pieces[k].top, clip.y);
            const int32_t bottom = std::min<int32_t>(pieces[k].bottom, clip.y + clip.height);
            for (int32_t r = top; r < bottom; ++r) {
                const auto i = static_cast<size_t>(r - clip.y);
                if (rowEnd[i] == 0)
                    rowFirst[i] = static_cast<uint32_t>(k);
                rowEnd[i] = static_cast<uint32_t>(k + 1);
            }
        }
        // Set last, when the rectangles and both row tables are complete.
        pieced = true;
    }

    // Device pixel inside the clip box.
    bool Visible(int32_t c, int32_t r) const
    {
        if (!pieced)
            return true;
        const auto i = static_cast<size_t>(r - clip.y);
        // A row without rectangles has first and end both 0, so the loop does not run and the
        // pixel is hidden.
        for (uint32_t k = rowFirst[i]; k < rowEnd[i]; ++k)
            if (c >= pieces[k].left && c < pieces[k].right && r >= pieces[k].top && r < pieces[k].bottom)
                return true;
        return false;
    }

    // Null when there is no memory to draw into, including after Detach.
    void* bits = nullptr;
    int32_t width = 0;
    int32_t height = 0;
    int32_t rowStride = 0;
    CColor colour;
    Core::C2DPoint origin;
    Core::C2DFloatPoint floatOrigin;
    Core::C2DRectangle clip;
    CFloatBounds floatBounds;
    // Where lines are cut: the bitmap and a margin, whatever the clip.
    CFloatBounds reachBounds;
    // Working storage of the column path, kept as members so that later calls can reuse the
    // memory.
    std::vector<CColumnRun> runs;
    std::vector<int32_t> runFirsts;
    std::vector<int32_t> runLasts;
    std::vector<CRunBlock> runBlocks;
    bool pieced = false;
    HRGN clipRegion = nullptr;
    std::vector<RECT> regionData;
    std::vector<RECT> pieces;
    std::vector<uint32_t> rowFirst;
    std::vector<uint32_t> rowEnd;
};

// The caller owns the result. Null means no DIB is selected in the context, which then stays with
// the caller.
IAdaptedDrawSurface* CreateBitmapSurface(HDC context);
// The caller deletes the surface, and the bitmap must outlive it. Null comes back when no context
// can be made or the bitmap is not a DIB.
IDrawSurface* CreateMemoryDrawSurface(const IBitmap& bitmap, const IDrawSurface* compatible);

// Without a surface a small scratch bitmap is used; without a font the surface's current one
// counts. A given surface has its state saved and restored around the measuring.
Core::C2DSize MeasureTextSizeInRect(const char* text, const CTextFormat& format, int32_t width, const IFont* font,
                                    IDrawSurface* surface);
Core::C2DSize MeasureTextSize(const char* text, const IFont* font, IDrawSurface* surface);

} // namespace Pellit::Graphics
