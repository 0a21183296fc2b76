#include "programicon.h"

#include <gtest/gtest.h>

namespace {

// The icon reads at small sizes: a square of the torus alone, on a transparent
// background, filling the square but for a small margin.
TEST(ProgramIcon, IsTheFittedTorusOnTransparency) {
    const int side = 256; // the size programIcon() draws
    const QImage icon = programIconImage(side);
    ASSERT_EQ(icon.size(), QSize(side, side));
    ASSERT_TRUE(icon.hasAlphaChannel());
    QRect opaque;
    bool red = false, green = false;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            const QRgb pixel = icon.pixel(x, y);
            const int alpha = qAlpha(pixel);
            ASSERT_TRUE(alpha == 0 || alpha == 255) << x << "," << y;
            if (alpha == 0) continue;
            opaque |= QRect(x, y, 1, 1);
            red |= pixel == qRgb(200, 0, 0);
            green |= pixel == qRgb(0, 180, 0);
            ASSERT_TRUE(pixel == qRgb(200, 0, 0) || pixel == qRgb(0, 180, 0)) << x << "," << y;
        }
    EXPECT_TRUE(red);
    EXPECT_TRUE(green);
    // Fitted as the view's Fit does: the wider extent fills most of the side, with a margin
    // of about a twentieth on each side.
    const QRect inner(1, 1, side - 2, side - 2);
    EXPECT_TRUE(inner.contains(opaque));
    EXPECT_GE(opaque.width(), side * 85 / 100);
    EXPECT_LE(opaque.width(), side * 92 / 100);
    EXPECT_EQ(qAlpha(icon.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(icon.pixel(side / 2, side / 2)), 0); // the hole of the torus
    EXPECT_FALSE(programIcon().isNull());
}

} // namespace
