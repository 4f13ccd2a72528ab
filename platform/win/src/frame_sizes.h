// The sizes of window frames, captions and scroll bars: the window code
// takes its client areas from them and GetSystemMetrics answers them.
#pragma once

namespace win::frame {
constexpr int kBorder = 1;
constexpr int kFixedFrame = 3;
constexpr int kSizeFrame = 4;
constexpr int kClientEdge = 2;
constexpr int kCaption = 23;
constexpr int kSmallCaption = 17;
constexpr int kScrollBar = 17;
}  // namespace win::frame
