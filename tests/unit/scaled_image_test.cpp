// The picture scaled to a display's scale: smooth both ways, exact at its own size.
#include <gtest/gtest.h>

#include <set>

#include "ui/scaled_image.h"

namespace {

Image Gradient(int width, int height) {
    Image image{width, height, {}};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < 3; ++c)
                image.bgr.push_back(static_cast<uint8_t>(x * 255 / (width - 1)));
    return image;
}

TEST(ScaledImage, AveragesWhenItShrinksAndBlendsWhenItGrows) {
    const Image source = Gradient(200, 142);
    EXPECT_EQ(ScaledImage(source, 200, 142).bgr, source.bgr);

    // Halving averages each pair of columns exactly.
    Image pairs{4, 1, {0, 0, 0, 100, 100, 100, 200, 200, 200, 50, 50, 50}};
    EXPECT_EQ(ScaledImage(pairs, 2, 1).bgr, (std::vector<uint8_t>{50, 50, 50, 125, 125, 125}));

    // A uniform picture stays uniform at any size.
    Image grey{7, 5, std::vector<uint8_t>(7 * 5 * 3, 90)};
    for (const auto& [w, h] : {std::pair{3, 2}, {11, 9}, {7, 12}})
        for (uint8_t v : ScaledImage(grey, w, h).bgr) EXPECT_EQ(v, 90);

    // Grown, a gradient gains steps instead of repeating its columns: never blocky.
    const Image small = Gradient(10, 2);
    const Image grown = ScaledImage(small, 40, 8);
    std::set<uint8_t> steps;
    for (int x = 0; x < 40; ++x) steps.insert(grown.bgr[static_cast<size_t>(x) * 3]);
    EXPECT_GT(steps.size(), 30u);
    for (int x = 1; x < 40; ++x)
        EXPECT_GE(grown.bgr[static_cast<size_t>(x) * 3], grown.bgr[static_cast<size_t>(x - 1) * 3]);
    // Shrunk to 125 % of the 100 % size from 200 %, it keeps its ends.
    const Image shrunk = ScaledImage(source, 125, 89);
    EXPECT_EQ(shrunk.bgr.size(), 125u * 89 * 3);
    EXPECT_LE(shrunk.bgr[0], 2);
    EXPECT_GE(shrunk.bgr[124 * 3], 253);
}

}  // namespace
