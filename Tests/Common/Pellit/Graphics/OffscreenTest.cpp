/*
 * Checks off-screen bitmaps and window system regions through their wrappers. An off-screen is
 * drawn on through a temporary surface, and its contents must outlast that surface. The region
 * test follows boxes through cloning, moving and cutting, and checks who deletes the native
 * handle.
 */
#include <gtest/gtest.h>

#include <memory>

#include "Common/Pellit/Graphics/Bitmap.h"
#include "Common/Pellit/Graphics/DrawSurface.h"
#include "Common/Pellit/Graphics/Offscreen.h"
#include "Common/Pellit/Graphics/Region.h"

using namespace Pellit::Graphics;
using Pellit::Core::C2DPoint;
using Pellit::Core::C2DRectangle;
using Pellit::Core::C2DSize;
using Pellit::Core::C2DVector;

// One zero dimension is enough to go without a bitmap, and the size then reads 0 x 0, not 0 x 10.
TEST(OffscreenTest, EmptySizeHasNoBitmap)
{
    CDDBOffscreen offscreen(C2DSize(0, 10), nullptr);
    EXPECT_EQ(offscreen.GetNativeHandle(), nullptr);
    EXPECT_EQ(offscreen.GetSize(), C2DSize(0, 0));
    EXPECT_EQ(offscreen.CreateDrawSurface(nullptr), nullptr);
}

TEST(OffscreenTest, DrawingStaysInTheOffscreenAfterTheSurfaceIsGone)
{
    // The inner block destroys surfaces and bitmaps before the count is taken again.
    const DWORD before = GdiGetLiveObjectCount();
    {
        CDDBOffscreen offscreen(C2DSize(8, 8), nullptr);
        EXPECT_EQ(offscreen.GetSize(), C2DSize(8, 8));
        {
            std::unique_ptr<IDrawSurface> surface(offscreen.CreateDrawSurface(nullptr));
            ASSERT_NE(surface, nullptr);
            EXPECT_EQ(surface->GetBitmap(), nullptr) << "device-dependent: GDI paths only";
            surface->SetFillColor(CColor(10, 20, 30));
            // Covers x and y from 2 to 4, so (3, 3) is painted and (1, 1) stays black.
            surface->FillRectangle(C2DRectangle(2, 2, 3, 3));
        }
        // The off-screen's surface offers no bitmap to read from, so its contents are copied into
        // a DIB whose pixels can be read.
        CDIBBitmap copy(C2DSize(8, 8), 24);
        std::unique_ptr<IDrawSurface> target(copy.CreateDrawSurface(nullptr));
        std::unique_ptr<IDrawSurface> source(offscreen.CreateDrawSurface(target.get()));
        target->CopySurface(*source, C2DPoint(0, 0), C2DPoint(0, 0), C2DSize(8, 8));
        std::unique_ptr<IRGBPixelAccess> access(copy.CreatePixelAccess());
        EXPECT_EQ(access->GetPixel(C2DPoint(3, 3)), CColor(10, 20, 30));
        EXPECT_EQ(access->GetPixel(C2DPoint(1, 1)), CColor(0, 0, 0));
    }
    EXPECT_EQ(GdiGetLiveObjectCount(), before);
}

TEST(RegionTest, BoxesIntersectionsAndClones)
{
    CSimple2DRegion thin(C2DRectangle(5, 5, 0, 10));
    EXPECT_TRUE(thin.IsEmpty());

    CSimple2DRegion region(C2DRectangle(10, 10, 20, 20));
    EXPECT_EQ(region.GetBoundingBox(), C2DRectangle(10, 10, 20, 20));
    std::unique_ptr<ISimple2DRegion> clone(region.Clone());
    // Moving the clone must leave the original where it was.
    clone->Offset(C2DVector(5, -5));
    EXPECT_EQ(clone->GetBoundingBox(), C2DRectangle(15, 5, 20, 20));
    EXPECT_EQ(region.GetBoundingBox(), C2DRectangle(10, 10, 20, 20));

    // The box spans 10 to 30 both ways; cut at x = 15 and y = 12 it leaves 5 x 2. This is a query,
    // so the region itself stays whole.
    EXPECT_EQ(region.GetIntersectionBoundingBox(C2DRectangle(0, 0, 15, 12)), C2DRectangle(10, 10, 5, 2));
    EXPECT_EQ(region.GetIntersectionBoundingBox(C2DRectangle(100, 100, 5, 5)), C2DRectangle(0, 0, 0, 0));
    EXPECT_EQ(region.GetBoundingBox(), C2DRectangle(10, 10, 20, 20));

    region.IntersectRectangle(C2DRectangle(100, 100, 5, 5));
    EXPECT_TRUE(region.IsEmpty());

    HRGN borrowed = CreateRectRgn(0, 0, 2, 2);
    {
        // Passing false leaves ownership with the caller: the handle must outlive the wrapper, and
        // the test deletes it itself.
        CSimple2DRegion wrapper(borrowed, false);
        EXPECT_EQ(wrapper.GetBoundingBox(), C2DRectangle(0, 0, 2, 2));
    }
    EXPECT_NE(GetObjectType(borrowed), 0u);
    DeleteObject(borrowed);
}
