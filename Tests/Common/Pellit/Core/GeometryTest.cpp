/*
 * Tests the integer geometry types and the float point. Rectangles are stored as a corner plus
 * width and height, so most expected values follow from adding or subtracting edges. The tests
 * also fix the edge rules, empty results and the wrapping of extreme coordinates.
 */
#include "Common/Pellit/Core/2DGeometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

namespace Pellit::Core {
// GoogleTest finds this by argument-dependent lookup, so it must be in the rectangle's namespace.
// Failed comparisons then print the four values.
void PrintTo(const C2DRectangle& r, std::ostream* os)
{
    *os << "(" << r.x << ", " << r.y << ", " << r.width << ", " << r.height << ")";
}
} // namespace Pellit::Core

using namespace Pellit::Core;

namespace {

TEST(Geometry, PairsAndVectors)
{
    C2DPoint p(3, -4);
    p.Negate();
    EXPECT_EQ(p, C2DPoint(-3, 4));
    EXPECT_EQ(C2DVector(C2DPoint(1, 1), C2DPoint(4, 5)), C2DVector(3, 4));
    p += C2DVector(3, 1);
    EXPECT_EQ(p, C2DPoint(0, 5));
    EXPECT_NE(p, C2DPoint(0, 4));
    C2DSize s(1, 2);
    EXPECT_EQ(s.Set(5, 6), C2DSize(5, 6));
    s += C2DSize(1, 1);
    EXPECT_EQ(s, C2DSize(6, 7));
    C2DSegment seg(C2DPoint(0, 0), C2DPoint(2, 2));
    seg += C2DVector(1, -1);
    EXPECT_EQ(seg.start, C2DPoint(1, -1));
    EXPECT_EQ(seg.end, C2DPoint(3, 1));
}

// The left and top edges belong to the rectangle, the right and bottom ones do not. A zero width
// therefore contains nothing, not even its own corner.
TEST(Geometry, ContainsIsHalfOpen)
{
    const C2DRectangle r(0, 0, 10, 10);
    EXPECT_TRUE(r.Contains(C2DPoint(0, 0)));
    EXPECT_TRUE(r.Contains(C2DPoint(9, 9)));
    EXPECT_FALSE(r.Contains(C2DPoint(10, 5)));
    EXPECT_FALSE(r.Contains(C2DPoint(5, 10)));
    EXPECT_FALSE(C2DRectangle(0, 0, 0, 10).Contains(C2DPoint(0, 0)));
}

TEST(Geometry, IntersectionUnionCornersNormalize)
{
    // Without overlap the result keeps the larger left and top, 20 and 20, and its size is held at
    // 0 instead of going negative.
    EXPECT_EQ(C2DRectangle::Intersection(C2DRectangle(0, 0, 10, 10), C2DRectangle(20, 20, 5, 5)),
              C2DRectangle(20, 20, 0, 0));
    EXPECT_EQ(C2DRectangle::Intersection(C2DRectangle(0, 0, 10, 10), C2DRectangle(5, 2, 10, 3)),
              C2DRectangle(5, 2, 5, 3));
    C2DRectangle u(0, 0, 0, 0);
    // An empty rectangle is not ignored: its origin still counts, so the union reaches from 0 to
    // 15.
    EXPECT_EQ(u.Union(C2DRectangle(10, 10, 5, 5)), C2DRectangle(0, 0, 15, 15));
    EXPECT_EQ(C2DRectangle::FromCorners(C2DPoint(2, 3), C2DPoint(5, 7)), C2DRectangle(2, 3, 4, 5));
    C2DRectangle n(5, 0, -3, 4);
    // A negative width moves the corner: x becomes 5 - 3 = 2 and the width 3.
    EXPECT_EQ(n.Normalize(), C2DRectangle(2, 0, 3, 4));
    EXPECT_EQ(C2DCircle(C2DPoint(10, 10), 3).GetBoundingRectangle(), C2DRectangle(7, 7, 6, 6));
}

struct SubtractCase
{
    C2DRectangle b;
    C2DRectangle expected;
};

class Subtract : public testing::TestWithParam<SubtractCase>
{};

TEST_P(Subtract, FromTenByTen)
{
    C2DRectangle a(0, 0, 10, 10);
    a.Subtract(GetParam().b);
    EXPECT_EQ(a, GetParam().expected);
}

// A cut happens only when the remainder is still one rectangle. In the top case b ends at y = 3,
// leaving height 7. In the full-cover case the top moves to b's bottom, -1 + 20 = 19, and the
// height is held at 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, Subtract,
    testing::Values(SubtractCase{C2DRectangle(-5, -5, 20, 8), C2DRectangle(0, 3, 10, 7)},    // top
                    SubtractCase{C2DRectangle(-5, 6, 20, 8), C2DRectangle(0, 0, 10, 6)},     // bottom
                    SubtractCase{C2DRectangle(-1, -1, 4, 20), C2DRectangle(3, 0, 7, 10)},    // left
                    SubtractCase{C2DRectangle(6, -1, 10, 20), C2DRectangle(0, 0, 6, 10)},    // right
                    SubtractCase{C2DRectangle(2, 2, 3, 3), C2DRectangle(0, 0, 10, 10)},      // hole: kept
                    SubtractCase{C2DRectangle(-1, -1, 20, 20), C2DRectangle(0, 19, 10, 0)},  // all
                    SubtractCase{C2DRectangle(-1, 20, 20, 5), C2DRectangle(0, 0, 10, 10)})); // apart

TEST(Geometry, NotSetMarkerNeverOverflows)
{
    const int32_t notSet = INT32_MIN;
    C2DRectangle r(INT32_MAX, notSet, INT32_MAX, notSet);
    EXPECT_FALSE(r.Contains(C2DPoint(0, 0)));
    // Sums are taken in 64 bits and wrap to 32 bits as two's complement, never as a signed overflow.
    r.Normalize();
    // y + height is -2^32, which wraps to 0. Negating INT32_MIN wraps back to INT32_MIN, so the
    // height stays negative.
    EXPECT_EQ(r, C2DRectangle(INT32_MAX, 0, INT32_MAX, INT32_MIN));
    r.Union(C2DRectangle(notSet, 0, INT32_MAX, 1));
    // The right edge is 2^32 - 2 and the left is -2^31; their difference wraps to INT32_MAX - 1.
    EXPECT_EQ(r, C2DRectangle(INT32_MIN, 0, INT32_MAX - 1, 1));
    EXPECT_EQ(C2DRectangle::Intersection(r, C2DRectangle(notSet, notSet, INT32_MAX, INT32_MAX)),
              C2DRectangle(INT32_MIN, 0, INT32_MAX - 1, 0));
    C2DPoint p(INT32_MIN, 0);
    p.Negate();
    EXPECT_EQ(p, C2DPoint(INT32_MIN, 0));
}

TEST(Geometry, FloatPointNaNsCompareEqual)
{
    // Ordinary float comparison never finds NaN equal to itself, so equality must handle it
    // separately.
    EXPECT_TRUE(C2DFloatPoint(NAN, 1.0f) == C2DFloatPoint(NAN, 1.0f));
    EXPECT_TRUE(C2DFloatPoint(1.0f, 2.0f) == C2DFloatPoint(1.0f, 2.0f));
    EXPECT_FALSE(C2DFloatPoint(1.0f, 2.0f) == C2DFloatPoint(1.0f, 2.5f));
}

} // namespace
