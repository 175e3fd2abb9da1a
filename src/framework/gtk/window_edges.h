#pragma once
// Resizing a frameless window from the page's own border: without a
// compositor the window has no client-side margins, so a press this close
// to its edge starts the system's resize instead of reaching the page.
#include <gdk/gdk.h>

#include <optional>

namespace velmora::fw::gtk {

/// Pixels of the page's border that resize the window.
inline constexpr int kResizeBorder = 5;
/// Along an edge, this far from a corner the press takes the corner.
inline constexpr int kResizeCorner = 16;

/// The edge a press at (x, y) inside a width × height window grabs, if any.
inline std::optional<GdkWindowEdge> resize_edge(double x, double y, int width, int height) {
    if (width <= 0 || height <= 0 || x < 0 || y < 0 || x >= width || y >= height) return std::nullopt;
    const bool left = x < kResizeBorder, right = x >= width - kResizeBorder;
    const bool top = y < kResizeBorder, bottom = y >= height - kResizeBorder;
    if (!left && !right && !top && !bottom) return std::nullopt;
    const bool near_left = x < kResizeCorner, near_right = x >= width - kResizeCorner;
    const bool near_top = y < kResizeCorner, near_bottom = y >= height - kResizeCorner;
    if ((top && near_left) || (left && near_top)) return GDK_WINDOW_EDGE_NORTH_WEST;
    if ((top && near_right) || (right && near_top)) return GDK_WINDOW_EDGE_NORTH_EAST;
    if ((bottom && near_left) || (left && near_bottom)) return GDK_WINDOW_EDGE_SOUTH_WEST;
    if ((bottom && near_right) || (right && near_bottom)) return GDK_WINDOW_EDGE_SOUTH_EAST;
    if (top) return GDK_WINDOW_EDGE_NORTH;
    if (bottom) return GDK_WINDOW_EDGE_SOUTH;
    return left ? GDK_WINDOW_EDGE_WEST : GDK_WINDOW_EDGE_EAST;
}

}  // namespace velmora::fw::gtk
