/*
 * Gives graphics code small value types for points, sizes, displacements, rectangles, circles and
 * segments. Their arithmetic widens to 64 bits, computes, and passes the result through Narrow.
 * Rectangles are half-open: Right and Bottom are the first coordinates outside, and Contains,
 * Intersection, Union and Subtract rely on that. The mutating calls change the object in place,
 * and those that return a reference to it can be chained. Negative sizes can be stored; they count
 * as empty until Normalize is called.
 */
#pragma once

#include <cstdint>

namespace Pellit::Core {

// Integer geometry of graphics and GUI. Coordinates grow to the right and downwards. Edge sums are
// computed in 64 bits so that no coordinate value (the 0x80000000 "not set" marker included) can
// overflow; results narrow back to 32 bits.
namespace Detail {
// Keeps the low 32 bits, so a result out of range wraps instead of saturating: 2147483647 + 1
// comes back as -2147483648.
inline int32_t Narrow(int64_t v) noexcept { return static_cast<int32_t>(v); }
} // namespace Detail

// Declared ahead because C2DPoint adds a vector and C2DVector is built from points. The operators
// that read a vector's fields can be defined only after C2DVector is complete.
struct C2DVector;

struct C2DPoint
{
    int32_t x = 0;
    int32_t y = 0;

    constexpr C2DPoint() noexcept = default;
    constexpr C2DPoint(int32_t x_, int32_t y_) noexcept : x(x_), y(y_) {}

    C2DPoint& Set(int32_t x_, int32_t y_) noexcept
    {
        x = x_;
        y = y_;
        return *this;
    }
    bool operator==(const C2DPoint& o) const noexcept { return x == o.x && y == o.y; }
    bool operator!=(const C2DPoint& o) const noexcept { return !(*this == o); }
    C2DPoint& operator+=(const C2DPoint& o) noexcept;
    C2DPoint& operator+=(const C2DVector& v) noexcept;
    C2DPoint& Negate() noexcept;
};

struct C2DSize
{
    int32_t width = 0;
    int32_t height = 0;

    constexpr C2DSize() noexcept = default;
    constexpr C2DSize(int32_t width_, int32_t height_) noexcept : width(width_), height(height_) {}

    C2DSize& Set(int32_t width_, int32_t height_) noexcept
    {
        width = width_;
        height = height_;
        return *this;
    }
    bool operator==(const C2DSize& o) const noexcept { return width == o.width && height == o.height; }
    bool operator!=(const C2DSize& o) const noexcept { return !(*this == o); }
    // Adds width to width and height to height; neither is clamped, so a negative operand can make
    // the size negative.
    C2DSize& operator+=(const C2DSize& o) noexcept
    {
        width = Detail::Narrow(int64_t{width} + o.width);
        height = Detail::Narrow(int64_t{height} + o.height);
        return *this;
    }
    // Widened before the sign changes, because -2147483648 has no positive counterpart in 32 bits.
    // That value narrows back to itself, so the "not set" marker survives Negate.
    C2DSize& Negate() noexcept
    {
        width = Detail::Narrow(-int64_t{width});
        height = Detail::Narrow(-int64_t{height});
        return *this;
    }
};

// A displacement.
struct C2DVector
{
    int32_t x = 0;
    int32_t y = 0;

    constexpr C2DVector() noexcept = default;
    constexpr C2DVector(int32_t x_, int32_t y_) noexcept : x(x_), y(y_) {}
    // From a to b.
    C2DVector(const C2DPoint& a, const C2DPoint& b) noexcept
        : x(Detail::Narrow(int64_t{b.x} - a.x)),
          y(Detail::Narrow(int64_t{b.y} - a.y))
    {}

    C2DVector& Set(int32_t x_, int32_t y_) noexcept
    {
        x = x_;
        y = y_;
        return *this;
    }
    bool operator==(const C2DVector& o) const noexcept { return x == o.x && y == o.y; }
    bool operator!=(const C2DVector& o) const noexcept { return !(*this == o); }
    C2DVector& operator+=(const C2DVector& o) noexcept
    {
        x = Detail::Narrow(int64_t{x} + o.x);
        y = Detail::Narrow(int64_t{y} + o.y);
        return *this;
    }
    C2DVector& Negate() noexcept
    {
        x = Detail::Narrow(-int64_t{x});
        y = Detail::Narrow(-int64_t{y});
        return *this;
    }
};

// Adds the other point's coordinates as if they were an offset from the origin: (2, 3) += (10, 20)
// gives (12, 23).
inline C2DPoint& C2DPoint::operator+=(const C2DPoint& o) noexcept
{
    x = Detail::Narrow(int64_t{x} + o.x);
    y = Detail::Narrow(int64_t{y} + o.y);
    return *this;
}

inline C2DPoint& C2DPoint::operator+=(const C2DVector& v) noexcept
{
    x = Detail::Narrow(int64_t{x} + v.x);
    y = Detail::Narrow(int64_t{y} + v.y);
    return *this;
}

inline C2DPoint& C2DPoint::Negate() noexcept
{
    x = Detail::Narrow(-int64_t{x});
    y = Detail::Narrow(-int64_t{y});
    return *this;
}

// Covers x <= p.x < x + width and y <= p.y < y + height; a size of 0 or less is empty.
struct C2DRectangle
{
    int32_t x = 0;
    int32_t y = 0;
    // Can be negative, for instance after a drag to the left; Normalize turns such a rectangle
    // round.
    int32_t width = 0;
    int32_t height = 0;

    constexpr C2DRectangle() noexcept = default;
    constexpr C2DRectangle(int32_t x_, int32_t y_, int32_t width_, int32_t height_) noexcept
        : x(x_),
          y(y_),
          width(width_),
          height(height_)
    {}
    constexpr C2DRectangle(const C2DPoint& origin, const C2DSize& size) noexcept
        : x(origin.x),
          y(origin.y),
          width(size.width),
          height(size.height)
    {}

    // Both corners inclusive.
    static C2DRectangle FromCorners(const C2DPoint& p1, const C2DPoint& p2) noexcept
    {
        // The + 1 counts the second corner itself: from (2, 3) to (5, 3) is width 4 and height 1,
        // and two equal corners give 1 by 1. The corners are not sorted, so a p2 further left than
        // p1 gives a width of 0 or less.
        return C2DRectangle(p1.x, p1.y, Detail::Narrow(int64_t{p2.x} - p1.x + 1),
                            Detail::Narrow(int64_t{p2.y} - p1.y + 1));
    }

    C2DPoint GetOrigin() const noexcept { return C2DPoint(x, y); }
    C2DSize GetSize() const noexcept { return C2DSize(width, height); }
    void SetOrigin(const C2DPoint& p) noexcept
    {
        x = p.x;
        y = p.y;
    }
    void SetSize(const C2DSize& s) noexcept
    {
        width = s.width;
        height = s.height;
    }
    // The first column outside, in 64 bits: x 2147483647 with width 1 gives 2147483648. Storing it
    // in 32 bits would wrap and break the comparisons that use it.
    int64_t Right() const noexcept { return int64_t{x} + width; }
    int64_t Bottom() const noexcept { return int64_t{y} + height; }
    bool IsEmpty() const noexcept { return width <= 0 || height <= 0; }

    // Compares the fields, not the area covered: two empty rectangles with different origins are
    // unequal.
    bool operator==(const C2DRectangle& o) const noexcept
    {
        return x == o.x && y == o.y && width == o.width && height == o.height;
    }
    bool operator!=(const C2DRectangle& o) const noexcept { return !(*this == o); }

    // Makes negative sizes positive, moving the origin by them.
    C2DRectangle& Normalize() noexcept;
    // With x 2 and width 3 the columns 2, 3 and 4 are inside and 5 is not. An empty rectangle
    // contains no point, as Right is then not beyond x or Bottom not beyond y.
    bool Contains(const C2DPoint& p) const noexcept { return x <= p.x && p.x < Right() && y <= p.y && p.y < Bottom(); }
    // The origin is the maximum of the origins even when the result is empty.
    static C2DRectangle Intersection(const C2DRectangle& a, const C2DRectangle& b) noexcept;
    // An empty rectangle still counts by its origin.
    C2DRectangle& Union(const C2DRectangle& other) noexcept;
    // Removes the part covered by other when what remains is still one rectangle.
    C2DRectangle& Subtract(const C2DRectangle& other) noexcept;
};

struct C2DFloatPoint
{
    float x = 0.0f;
    float y = 0.0f;

    constexpr C2DFloatPoint() noexcept = default;
    constexpr C2DFloatPoint(float x_, float y_) noexcept : x(x_), y(y_) {}

    // Neither less nor greater, component by component: two NaN components compare equal.
    bool operator==(const C2DFloatPoint& o) const noexcept
    {
        // A NaN also compares equal to any number, so (NaN, 2) equals (7, 2).
        return !(x < o.x) && !(x > o.x) && !(y < o.y) && !(y > o.y);
    }
    bool operator!=(const C2DFloatPoint& o) const noexcept { return !(*this == o); }
};

struct C2DCircle
{
    C2DPoint center;
    int32_t radius = 0;

    constexpr C2DCircle() noexcept = default;
    constexpr C2DCircle(const C2DPoint& center_, int32_t radius_) noexcept : center(center_), radius(radius_) {}

    C2DRectangle GetBoundingRectangle() const noexcept
    {
        // The sides are twice the radius, without an extra 1 for the centre: centre (10, 10) with
        // radius 3 gives origin (7, 7) and size 6 by 6, so column 12 is the last one inside.
        return C2DRectangle(Detail::Narrow(int64_t{center.x} - radius), Detail::Narrow(int64_t{center.y} - radius),
                            Detail::Narrow(2 * int64_t{radius}), Detail::Narrow(2 * int64_t{radius}));
    }
};

struct C2DSegment
{
    C2DPoint start;
    C2DPoint end;

    constexpr C2DSegment() noexcept = default;
    constexpr C2DSegment(const C2DPoint& start_, const C2DPoint& end_) noexcept : start(start_), end(end_) {}

    // Moves both ends by the same amount, which keeps the segment's length and direction as long
    // as no coordinate wraps.
    C2DSegment& operator+=(const C2DVector& v) noexcept
    {
        start += v;
        end += v;
        return *this;
    }
};

} // namespace Pellit::Core
