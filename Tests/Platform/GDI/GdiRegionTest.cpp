/*
 * Checks the region functions against hand-worked rectangle lists and against brute-force pixel
 * tests on pseudo-random shapes. The random tests build shapes from small rectangles, combine
 * them, compare PtInRegion of the result with the same logic applied to the sources, and then
 * check how the result is cut into bands. RectsOf turns a region into a plain rectangle list for
 * that second step. Fixed seeds let a reported round be run again.
 */
#include "Platform/GDI/Gdi.h"
#include "GdiTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Asks for the size with a null buffer first, then fetches header and rectangles into one block of
// that size. The list keeps the order in which the region stores its rectangles, which the banding
// checks depend on.
std::vector<RECT> RectsOf(HRGN r)
{
    const DWORD size = GetRegionData(r, 0, nullptr);
    std::vector<BYTE> block(size);
    EXPECT_EQ(GetRegionData(r, size, reinterpret_cast<RGNDATA*>(block.data())), size);
    const auto* data = reinterpret_cast<const RGNDATA*>(block.data());
    std::vector<RECT> rects(data->rdh.nCount);
    // An empty region has a header but no rectangles, so there is nothing to copy.
    if (!rects.empty())
        std::memcpy(rects.data(), data->Buffer, rects.size() * sizeof(RECT));
    return rects;
}

bool Same(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// Two 10 by 10 squares overlapping in (5, 5) to (10, 10), and an empty region for results.
// CombineRgn writes into an existing region, so out has to be created beforehand.
struct Regions
{
    Regions() : a(CreateRectRgn(0, 0, 10, 10)), b(CreateRectRgn(5, 5, 15, 15)), out(CreateRectRgn(0, 0, 0, 0)) {}
    ~Regions()
    {
        DeleteObject(a);
        DeleteObject(b);
        DeleteObject(out);
    }
    HRGN a, b, out;
};

// Repeatable pseudo-random numbers: next(n) is one of 0 to n - 1.
struct CNumbers
{
    unsigned seed;
    int operator()(int n)
    {
        // Unsigned arithmetic wraps on overflow, which the generator relies on.
        seed = seed * 1103515245u + 12345u;
        // The upper half is used because the low bits of such a generator repeat after short
        // periods. n must be above zero, as it is the divisor.
        return static_cast<int>((seed >> 16) % static_cast<unsigned>(n));
    }
};

// The canonical banded form, which a set of pixels has one of: bands in order and apart, each of rectangles
// in order with gaps between them, and two touching bands never of the same spans.
void ExpectCanonical(const std::vector<RECT>& rects, int round, int mode)
{
    // Index range of the band before the current one, end exclusive; it is only read once i is
    // above zero.
    size_t previousStart = 0, previousEnd = 0;
    for (size_t i = 0; i < rects.size();) {
        // A band is a run of rectangles with the same top; end becomes the index just after it.
        size_t end = i + 1;
        while (end < rects.size() && rects[end].top == rects[i].top)
            ++end;
        for (size_t k = i; k < end; ++k) {
            ASSERT_LT(rects[k].left, rects[k].right) << "round " << round << " mode " << mode;
            ASSERT_LT(rects[k].top, rects[k].bottom) << "round " << round << " mode " << mode;
            ASSERT_EQ(rects[k].bottom, rects[i].bottom) << "round " << round << " mode " << mode;
            if (k > i) {
                // Strictly greater, because two rectangles that touch within a band would have to
                // be one.
                ASSERT_GT(rects[k].left, rects[k - 1].right) << "round " << round << " mode " << mode;
            }
        }
        if (i > 0) {
            ASSERT_GE(rects[i].top, rects[i - 1].bottom) << "round " << round << " mode " << mode;
            // Only bands that touch and hold equally many rectangles can repeat each other. For
            // example {0, 0, 10, 5} followed by {0, 5, 10, 9} sets same and fails, since the pair
            // should be the single rectangle {0, 0, 10, 9}.
            bool same = rects[i].top == rects[i - 1].bottom && end - i == previousEnd - previousStart;
            for (size_t k = 0; same && k < end - i; ++k)
                same = rects[i + k].left == rects[previousStart + k].left &&
                       rects[i + k].right == rects[previousStart + k].right;
            ASSERT_FALSE(same) << "round " << round << " mode " << mode << ": bands left apart at " << rects[i].top;
        }
        previousStart = i;
        previousEnd = end;
        i = end;
    }
}

} // namespace

TEST(GdiRegion, CombineModesGiveBandedRectangles)
{
    struct Case
    {
        int mode;
        int type;
        std::vector<RECT> rects;
    };
    // The overlap cuts the shapes into rows 0 to 5, 5 to 10 and 10 to 15. For RGN_XOR the first
    // row has only a (0 to 10), the middle one loses the shared 5 to 10 and keeps 0 to 5 and 10 to
    // 15, and the last has only b (5 to 15). RGN_OR fills the middle row from 0 to 15.
    const Case cases[] = {
        {RGN_AND, SIMPLEREGION, {{5, 5, 10, 10}}},
        {RGN_OR, COMPLEXREGION, {{0, 0, 10, 5}, {0, 5, 15, 10}, {5, 10, 15, 15}}},
        {RGN_DIFF, COMPLEXREGION, {{0, 0, 10, 5}, {0, 5, 5, 10}}},
        {RGN_XOR, COMPLEXREGION, {{0, 0, 10, 5}, {0, 5, 5, 10}, {10, 5, 15, 10}, {5, 10, 15, 15}}},
        {RGN_COPY, SIMPLEREGION, {{0, 0, 10, 10}}},
    };
    for (const Case& c : cases) {
        Regions r;
        EXPECT_EQ(CombineRgn(r.out, r.a, r.b, c.mode), c.type) << c.mode;
        const auto rects = RectsOf(r.out);
        ASSERT_EQ(rects.size(), c.rects.size()) << c.mode;
        for (size_t i = 0; i < rects.size(); ++i)
            EXPECT_TRUE(Same(rects[i], c.rects[i])) << c.mode << " #" << i;
    }
}

TEST(GdiRegion, DisjointIntersectionIsEmptyAndTheBoxIsZero)
{
    HRGN a = CreateRectRgn(0, 0, 5, 5), b = CreateRectRgn(6, 6, 9, 9);
    // The destination is also a source here, so the result must not depend on a staying unchanged
    // while it is written.
    EXPECT_EQ(CombineRgn(a, a, b, RGN_AND), NULLREGION);
    // Starts with ones so that the zero box below proves that GetRgnBox wrote to it.
    RECT box{1, 1, 1, 1};
    EXPECT_EQ(GetRgnBox(a, &box), NULLREGION);
    EXPECT_TRUE(Same(box, RECT{0, 0, 0, 0}));
    DeleteObject(a);
    DeleteObject(b);
}

TEST(GdiRegion, UnionOfStackedRectanglesMergesIntoOne)
{
    // Bottom edges are exclusive, so the two meet at y = 5 without a gap or an overlap and have
    // the same span from 0 to 10.
    HRGN a = CreateRectRgn(0, 0, 10, 5), b = CreateRectRgn(0, 5, 10, 9);
    EXPECT_EQ(CombineRgn(a, a, b, RGN_OR), SIMPLEREGION);
    RECT box{};
    GetRgnBox(a, &box);
    EXPECT_TRUE(Same(box, RECT{0, 0, 10, 9}));
    DeleteObject(a);
    DeleteObject(b);
}

TEST(GdiRegion, OffsetMovesTheRegionAndRectanglesNormalise)
{
    // The corners are given in reverse; the region has to come out as (2, 4) to (10, 10). The
    // later offset of (-2, 3) makes that (0, 7) to (8, 13).
    HRGN r = CreateRectRgn(10, 10, 2, 4);
    RECT box{};
    EXPECT_EQ(GetRgnBox(r, &box), SIMPLEREGION);
    EXPECT_TRUE(Same(box, RECT{2, 4, 10, 10}));
    EXPECT_EQ(OffsetRgn(r, -2, 3), SIMPLEREGION);
    GetRgnBox(r, &box);
    EXPECT_TRUE(Same(box, RECT{0, 7, 8, 13}));
    EXPECT_TRUE(PtInRegion(r, 0, 7));
    // Column 8 is the right edge, which is outside the region, while the left and top edges tested
    // above are inside.
    EXPECT_FALSE(PtInRegion(r, 8, 7));
    // Zero width makes the region empty, although its height is 5.
    HRGN empty = CreateRectRgn(5, 5, 5, 10);
    EXPECT_EQ(GetRgnBox(empty, &box), NULLREGION);
    DeleteObject(r);
    DeleteObject(empty);
}

TEST(GdiRegion, GetRegionDataChecksTheBufferSize)
{
    Regions r;
    CombineRgn(r.out, r.a, r.b, RGN_OR);
    const DWORD needed = GetRegionData(r.out, 0, nullptr);
    EXPECT_EQ(needed, sizeof(RGNDATAHEADER) + 3 * sizeof(RECT));
    // The filler byte shows whether a refused call has touched the buffer, and the eight spare
    // bytes serve the call with a buffer larger than needed.
    std::vector<BYTE> block(needed + 8, 0xEE);
    EXPECT_EQ(GetRegionData(r.out, needed - 1, reinterpret_cast<RGNDATA*>(block.data())), 0u);
    EXPECT_EQ(block[0], 0xEE);
    // With a buffer that is too large the result is the size passed in, not the number of bytes
    // needed.
    EXPECT_EQ(GetRegionData(r.out, needed + 8, reinterpret_cast<RGNDATA*>(block.data())), needed + 8);
    const auto* data = reinterpret_cast<const RGNDATA*>(block.data());
    EXPECT_EQ(data->rdh.dwSize, 32u);
    EXPECT_EQ(data->rdh.iType, static_cast<DWORD>(RDH_RECTANGLES));
    EXPECT_EQ(data->rdh.nCount, 3u);
    // Three rectangles of 16 bytes each, without the 32 byte header.
    EXPECT_EQ(data->rdh.nRgnSize, 48u);
    EXPECT_TRUE(Same(data->rdh.rcBound, RECT{0, 0, 15, 15}));
    EXPECT_EQ(GetRegionData(nullptr, 0, nullptr), 0u);
}

TEST(GdiRegion, ExtCreateRegionRoundTripsAndRejectsCountsBeyondTheData)
{
    Regions r;
    CombineRgn(r.out, r.a, r.b, RGN_XOR);
    const DWORD size = GetRegionData(r.out, 0, nullptr);
    std::vector<BYTE> block(size);
    GetRegionData(r.out, size, reinterpret_cast<RGNDATA*>(block.data()));
    HRGN copy = ExtCreateRegion(nullptr, size, reinterpret_cast<const RGNDATA*>(block.data()));
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(EqualRgn(copy, r.out));
    // At 16 bytes each this count needs 2^34 bytes, which becomes 0 in 32-bit arithmetic. A size
    // check that multiplied in 32 bits would let it through.
    reinterpret_cast<RGNDATA*>(block.data())->rdh.nCount = 0x40000000;
    EXPECT_EQ(ExtCreateRegion(nullptr, size, reinterpret_cast<const RGNDATA*>(block.data())), nullptr);
    // Eight bytes cannot even hold the 32 byte header.
    EXPECT_EQ(ExtCreateRegion(nullptr, 8, reinterpret_cast<const RGNDATA*>(block.data())), nullptr);
    DeleteObject(copy);
}

TEST(GdiRegion, BadHandlesAndModesFail)
{
    Regions r;
    // The modes run from RGN_AND (1) to RGN_COPY (5), so 0 and 6 lie just outside on either side.
    EXPECT_EQ(CombineRgn(r.out, r.a, r.b, 0), ERROR);
    EXPECT_EQ(CombineRgn(r.out, r.a, r.b, 6), ERROR);
    EXPECT_EQ(CombineRgn(r.out, r.a, nullptr, RGN_AND), ERROR);
    // RGN_COPY reads only the first source, so a null second one is accepted.
    EXPECT_EQ(CombineRgn(r.out, r.a, nullptr, RGN_COPY), SIMPLEREGION);
    HPEN pen = CreatePen(PS_SOLID, 1, 0);
    // A valid handle of the wrong object type has to be refused as well.
    EXPECT_EQ(OffsetRgn(reinterpret_cast<HRGN>(pen), 1, 1), ERROR);
    DeleteObject(pen);
}

// A region cut by one rectangle, either way round: exactly the common pixels, in the same bands the general
// combination gives.
TEST(GdiRegion, IntersectingWithARectangleKeepsTheCommonPixelsInCanonicalBands)
{
    CNumbers next{7u};
    HRGN shape = CreateRectRgn(0, 0, 0, 0), part = CreateRectRgn(0, 0, 0, 0), rect = CreateRectRgn(0, 0, 0, 0),
         result = CreateRectRgn(0, 0, 0, 0), again = CreateRectRgn(0, 0, 0, 0), empty = CreateRectRgn(0, 0, 0, 0);
    for (int round = 0; round < 300; ++round) {
        SetRectRgn(shape, 0, 0, 0, 0);
        // One to six rectangles, XORed in about a third of the time to make holes. Edges reach at
        // most 23 + 12 = 35, so the scan from -2 to 37 covers the whole shape and a margin around
        // it.
        for (int k = 1 + next(6); k > 0; --k) {
            const int x = next(24), y = next(24);
            SetRectRgn(part, x, y, x + 1 + next(12), y + 1 + next(12));
            CombineRgn(shape, shape, part, next(3) == 0 ? RGN_XOR : RGN_OR);
        }
        const int x = next(30) - 3, y = next(30) - 3;
        // Width and height may be 0, which tests an empty rectangle too. They are never negative,
        // so r has the same edges as the region made from it and can be used directly for the
        // expected pixels.
        const RECT r{x, y, x + next(20), y + next(20)};
        SetRectRgn(rect, r.left, r.top, r.right, r.bottom);
        for (bool rectFirst : {false, true}) {
            CombineRgn(result, rectFirst ? rect : shape, rectFirst ? shape : rect, RGN_AND);
            for (int py = -2; py < 38; ++py)
                for (int px = -2; px < 38; ++px) {
                    const bool expected =
                        PtInRegion(shape, px, py) && px >= r.left && px < r.right && py >= r.top && py < r.bottom;
                    ASSERT_EQ(PtInRegion(result, px, py) != 0, expected)
                        << "round " << round << " at " << px << "," << py;
                }
            // A union with an empty region keeps the pixels, so a difference between the two lists
            // can only come from how they are cut into rectangles.
            CombineRgn(again, result, empty, RGN_OR);
            const auto got = RectsOf(result), canonical = RectsOf(again);
            ASSERT_EQ(got.size(), canonical.size()) << "round " << round;
            for (size_t i = 0; i < got.size(); ++i)
                ASSERT_TRUE(Same(got[i], canonical[i])) << "round " << round << " rectangle " << i;
        }
    }
    for (HRGN h : {shape, part, rect, result, again, empty})
        DeleteObject(h);
}

TEST(GdiRegion, UnionsAndDifferencesKeepTheirPixelsInCanonicalBands)
{
    CNumbers next{11u};
    HRGN shapes[2] = {CreateRectRgn(0, 0, 0, 0), CreateRectRgn(0, 0, 0, 0)};
    HRGN part = CreateRectRgn(0, 0, 0, 0), result = CreateRectRgn(0, 0, 0, 0), again = CreateRectRgn(0, 0, 0, 0),
         empty = CreateRectRgn(0, 0, 0, 0);
    for (int round = 0; round < 400; ++round) {
        // Empty, one large rectangle (often holding the other) or a few small ones (often apart).
        for (HRGN shape : shapes) {
            const int kind = next(5);
            // Kinds 0 and 1 give a large rectangle, 2 and 3 one to three small ones, and 4 leaves
            // the shape empty. Edges stay at or below 41, inside the scan below.
            if (kind < 2) {
                const int x = next(12), y = next(12);
                SetRectRgn(shape, x, y, x + 10 + next(20), y + 10 + next(20));
                continue;
            }
            SetRectRgn(shape, 0, 0, 0, 0);
            for (int k = kind == 4 ? 0 : 1 + next(3); k > 0; --k) {
                const int x = next(34), y = next(34);
                SetRectRgn(part, x, y, x + 1 + next(8), y + 1 + next(8));
                CombineRgn(shape, shape, part, next(3) == 0 ? RGN_XOR : RGN_OR);
            }
        }
        for (int mode : {RGN_OR, RGN_DIFF}) {
            // RGN_DIFF depends on the operand order: it keeps what is in shapes[0] and not in
            // shapes[1].
            CombineRgn(result, shapes[0], shapes[1], mode);
            for (int py = -1; py < 42; ++py)
                for (int px = -1; px < 42; ++px) {
                    const bool inA = PtInRegion(shapes[0], px, py), inB = PtInRegion(shapes[1], px, py);
                    ASSERT_EQ(PtInRegion(result, px, py) != 0, mode == RGN_OR ? inA || inB : inA && !inB)
                        << "round " << round << " mode " << mode << " at " << px << "," << py;
                }
            // An XOR with an empty region leaves the pixels alone, so it serves as the reference
            // for the banding.
            CombineRgn(again, result, empty, RGN_XOR);
            const auto got = RectsOf(result), canonical = RectsOf(again);
            ASSERT_EQ(got.size(), canonical.size()) << "round " << round << " mode " << mode;
            for (size_t i = 0; i < got.size(); ++i)
                ASSERT_TRUE(Same(got[i], canonical[i])) << "round " << round << " rectangle " << i;
        }
    }
    for (HRGN h : {shapes[0], shapes[1], part, result, again, empty})
        DeleteObject(h);
}

// Every mode on two shapes of many bands: exactly the pixels the mode gives, in the canonical form.
TEST(GdiRegion, EveryModeOfTwoManyBandedShapesGivesItsPixelsInTheCanonicalForm)
{
    CNumbers next{23u};
    HRGN shapes[2] = {CreateRectRgn(0, 0, 0, 0), CreateRectRgn(0, 0, 0, 0)};
    HRGN part = CreateRectRgn(0, 0, 0, 0), result = CreateRectRgn(0, 0, 0, 0);
    for (int round = 0; round < 300; ++round) {
        for (HRGN shape : shapes) {
            SetRectRgn(shape, 0, 0, 0, 0);
            // Zero to eight rectangles, so empty operands turn up here as well.
            for (int k = next(9); k > 0; --k) {
                const int x = next(30), y = next(30);
                SetRectRgn(part, x, y, x + 1 + next(10), y + 1 + next(10));
                CombineRgn(shape, shape, part, next(3) == 0 ? RGN_XOR : RGN_OR);
            }
        }
        for (int mode : {RGN_AND, RGN_OR, RGN_XOR, RGN_DIFF}) {
            // Swapping changes the expected pixels only for RGN_DIFF; the other modes must give
            // the same set either way.
            for (bool swapped : {false, true}) {
                HRGN a = shapes[swapped ? 1 : 0], b = shapes[swapped ? 0 : 1];
                CombineRgn(result, a, b, mode);
                for (int py = -1; py < 42; ++py)
                    for (int px = -1; px < 42; ++px) {
                        const bool inA = PtInRegion(a, px, py), inB = PtInRegion(b, px, py);
                        const bool expected = mode == RGN_AND  ? inA && inB
                                              : mode == RGN_OR ? inA || inB
                                              : mode == RGN_XOR ? inA != inB
                                                                : inA && !inB;
                        ASSERT_EQ(PtInRegion(result, px, py) != 0, expected)
                            << "round " << round << " mode " << mode << " at " << px << "," << py;
                    }
                // The form is checked by its rules here, not against a second CombineRgn call that
                // could share the same mistake.
                ExpectCanonical(RectsOf(result), round, mode);
            }
        }
    }
    for (HRGN h : {shapes[0], shapes[1], part, result})
        DeleteObject(h);
}
