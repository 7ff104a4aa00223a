/*
 * Compares two ways of getting the same region and expects equal answers. The first test runs a
 * rectangle-only region beside a window system region through moves, cuts, parts and clones. The
 * second compares a part taken in one step with the longer route of clone, move and cut. Inputs
 * include negative and zero sizes and moves that leave the range of int, where the two ways are
 * most likely to differ.
 */
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <vector>

#include "Common/Pellit/Graphics/Region.h"

using namespace Pellit::Graphics;
using Pellit::Core::C2DRectangle;
using Pellit::Core::C2DVector;

namespace {

// What a region holds as its operations report it.
struct Seen
{
    C2DRectangle box;
    bool empty;
    C2DRectangle within;
    bool operator==(const Seen&) const = default;
};

// The fixed probe rectangle adds detail: regions of different shape can share a bounding box and
// still differ in what they hold inside the probe.
Seen Look(const ISimple2DRegion& region)
{
    return Seen{region.GetBoundingBox(), region.IsEmpty(),
                region.GetIntersectionBoundingBox(C2DRectangle(5, 5, 20, 20))};
}

// A region of the window system made of rectangles; an empty list makes the empty region.
std::unique_ptr<CSimple2DRegion> Union(const std::vector<C2DRectangle>& rects)
{
    // CombineRgn needs an existing region as its destination, so the union starts as an empty one
    // rather than a null handle.
    HRGN all = CreateRectRgn(0, 0, 0, 0);
    for (const C2DRectangle& r : rects) {
        HRGN one = CreateRectRgn(r.x, r.y, static_cast<int>(r.Right()), static_cast<int>(r.Bottom()));
        CombineRgn(all, all, one, RGN_OR);
        // The combined region holds its own copy of the area, so each piece can go at once. The
        // total is handed over to the wrapper, which owns it.
        DeleteObject(one);
    }
    return std::make_unique<CSimple2DRegion>(all, true);
}

// A rectangle region answers each sequence of operations as the window system's region of that rectangle.
TEST(RectangleRegion, AnswersAsARegionOfTheSameRectangle)
{
    // An ordinary rectangle, one with negative width, one with zero width, and one whose right
    // edge, INT_MAX - 1, still just fits.
    const std::vector<C2DRectangle> starts = {C2DRectangle(0, 0, 30, 20), C2DRectangle(10, 10, -8, 6),
                                              C2DRectangle(4, 4, 0, 9), C2DRectangle(INT_MAX - 5, -3, 4, 40)};
    const std::vector<C2DRectangle> clips = {C2DRectangle(2, 3, 10, 10), C2DRectangle(40, 40, 5, 5),
                                             C2DRectangle(12, 12, -6, -6), C2DRectangle(0, 0, 0, 0)};
    const std::vector<C2DVector> moves = {C2DVector(3, -2), C2DVector(INT_MAX, 7), C2DVector(-20, 0)};
    for (const C2DRectangle& start : starts)
        for (const C2DRectangle& clip : clips)
            for (const C2DVector& move : moves) {
                // The steps build on each other: the cut works on the moved region and the part on
                // the cut one. Comparing after each step shows which operation first goes apart.
                CRectangleRegion mine(start);
                CSimple2DRegion theirs(start);
                EXPECT_EQ(Look(mine), Look(theirs));
                mine.Offset(move);
                theirs.Offset(move);
                EXPECT_EQ(Look(mine), Look(theirs));
                mine.IntersectRectangle(clip);
                theirs.IntersectRectangle(clip);
                EXPECT_EQ(Look(mine), Look(theirs));
                const std::unique_ptr<ISimple2DRegion> a = CRegionParts(mine).Part(clip, move);
                const std::unique_ptr<ISimple2DRegion> b = CRegionParts(theirs).Part(clip, move);
                EXPECT_EQ(Look(*a), Look(*b));
                const std::unique_ptr<ISimple2DRegion> c(mine.Clone());
                EXPECT_EQ(Look(*c), Look(mine));
            }
}

// A part, whether it comes out as one rectangle or as a region, holds what cloning, moving and cutting give.
TEST(RegionParts, APartHoldsWhatCloningMovingAndCuttingGive)
{
    // No area, a single rectangle, three pieces with gaps between them, and two stacked pieces
    // that together form one 10 x 20 rectangle.
    const std::vector<std::vector<C2DRectangle>> regions = {
        {},
        {C2DRectangle(0, 0, 50, 40)},
        {C2DRectangle(0, 0, 20, 10), C2DRectangle(30, 0, 20, 10), C2DRectangle(0, 20, 50, 20)},
        {C2DRectangle(0, 0, 10, 10), C2DRectangle(0, 10, 10, 10)},
    };
    // Some parts aim at the three-piece region: (15, 0, 20, 15) touches both upper pieces, while
    // (20, 10, 10, 10) lies inside the bounding box but in a gap, so its part is empty. The last
    // one has negative sizes.
    const std::vector<C2DRectangle> parts = {C2DRectangle(2, 2, 5, 5),     C2DRectangle(15, 0, 20, 15),
                                             C2DRectangle(0, 5, 10, 10),   C2DRectangle(-5, -5, 100, 100),
                                             C2DRectangle(20, 10, 10, 10), C2DRectangle(40, 30, -20, -25)};
    for (const auto& rects : regions)
        for (const C2DRectangle& part : parts)
            for (const C2DVector& move : {C2DVector(0, 0), C2DVector(-part.x, -part.y), C2DVector(INT_MIN, 3)}) {
                const auto region = Union(rects);
                const std::unique_ptr<ISimple2DRegion> quick = CRegionParts(*region).Part(part, move);
                std::unique_ptr<ISimple2DRegion> slow(region->Clone());
                slow->Offset(move);
                // The part is given in the region's coordinates before the move, so it has to move
                // along before it can cut. The sums are made in 64 bits, because -5 + INT_MIN
                // would overflow an int, and are then narrowed.
                slow->IntersectRectangle(C2DRectangle(Pellit::Core::Detail::Narrow(int64_t{part.x} + move.x),
                                                      Pellit::Core::Detail::Narrow(int64_t{part.y} + move.y),
                                                      part.width, part.height));
                EXPECT_EQ(Look(*quick), Look(*slow))
                    << rects.size() << " rectangles, part " << part.x << "," << part.y << " moved " << move.x;
                // Cut again, as a child's child is.
                quick->IntersectRectangle(C2DRectangle(1, 1, 6, 6));
                slow->IntersectRectangle(C2DRectangle(1, 1, 6, 6));
                EXPECT_EQ(Look(*quick), Look(*slow));
            }
}

} // namespace
