// Which edge of a frameless window a press on the page's border resizes.
#include <gtest/gtest.h>

#include "framework/gtk/window_edges.h"

namespace {

using velmora::fw::gtk::resize_edge;

// Checks how a press position maps to a window edge, using a table of points on a 1000x800 window
// and one window without size. Each row gives a point and the expected edge, with nullopt for a
// press that resizes nothing. The rows sit on both sides of the limits, so a change of one pixel
// in the border or corner size shows up.
struct EdgeCase {
    const char* where;
    double x, y;
    std::optional<GdkWindowEdge> edge;
};

class ResizeEdge : public testing::TestWithParam<EdgeCase> {};

TEST_P(ResizeEdge, PressOnA1000x800Window) {
    const auto& c = GetParam();
    EXPECT_EQ(resize_edge(c.x, c.y, 1000, 800), c.edge) << c.where;
}

// The border is five pixels deep: 4 is still on it and 5 is not, and on the right it runs from 995
// to 999. Along a border the corner reaches 16 pixels, so x = 15 gives north-west and x = 16 plain
// north. Coordinates start at 0, which puts x = 1000 outside.
INSTANTIATE_TEST_SUITE_P(Presses, ResizeEdge,
                         testing::Values(EdgeCase{"the middle", 500, 400, std::nullopt},
                                         EdgeCase{"just inside the border", 5, 400, std::nullopt},
                                         EdgeCase{"left border", 0, 400, GDK_WINDOW_EDGE_WEST},
                                         EdgeCase{"right border, last pixel", 999, 400, GDK_WINDOW_EDGE_EAST},
                                         EdgeCase{"right border, first pixel", 995, 400, GDK_WINDOW_EDGE_EAST},
                                         EdgeCase{"top border", 500, 4, GDK_WINDOW_EDGE_NORTH},
                                         EdgeCase{"bottom border", 500, 799, GDK_WINDOW_EDGE_SOUTH},
                                         EdgeCase{"top-left pixel", 0, 0, GDK_WINDOW_EDGE_NORTH_WEST},
                                         EdgeCase{"top border near the left corner", 15, 2, GDK_WINDOW_EDGE_NORTH_WEST},
                                         EdgeCase{"top border past the corner", 16, 2, GDK_WINDOW_EDGE_NORTH},
                                         EdgeCase{"right border near the top", 998, 10, GDK_WINDOW_EDGE_NORTH_EAST},
                                         EdgeCase{"bottom-right pixel", 999, 799, GDK_WINDOW_EDGE_SOUTH_EAST},
                                         EdgeCase{"left border near the bottom", 1, 790, GDK_WINDOW_EDGE_SOUTH_WEST},
                                         EdgeCase{"outside the window", -1, 400, std::nullopt},
                                         EdgeCase{"past the right edge", 1000, 400, std::nullopt}));

// With zero width and height even the point 0, 0 lies outside, so it must not count as a corner.
TEST(ResizeEdge, AWindowWithoutSizeHasNoEdge) { EXPECT_EQ(resize_edge(0, 0, 0, 0), std::nullopt); }

}  // namespace
