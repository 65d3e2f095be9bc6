#pragma once

#include <cstdint>
#include <vector>

// A picture as 24-bit pixels, rows top to bottom, three bytes (blue, green, red) a pixel and
// no padding between rows.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> bgr;
};

// The picture at another size, smoothly: each pixel the average of the area it covers when it
// shrinks, bilinear when it grows, never a repeated or dropped pixel as a plain stretch gives.
// The same size gives the same bytes.
Image ScaledImage(const Image& source, int width, int height);
