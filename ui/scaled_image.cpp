#include "ui/scaled_image.h"

#include <algorithm>
#include <cmath>

namespace {

struct Tap {
    int at;
    double weight;
};

// For each of `to` output pixels along one axis, the input pixels it takes and their weights
// (summing to 1), from `from` input pixels.
std::vector<std::vector<Tap>> Taps(int from, int to) {
    std::vector<std::vector<Tap>> taps(static_cast<size_t>(to));
    const double scale = static_cast<double>(from) / to;
    for (int i = 0; i < to; ++i) {
        std::vector<Tap>& out = taps[static_cast<size_t>(i)];
        if (from == to) {
            out.push_back({i, 1.0});
        } else if (scale > 1.0) {
            // The input span [start, end) this pixel covers, each input pixel by its share.
            const double start = i * scale, end = (i + 1) * scale;
            for (int j = static_cast<int>(std::floor(start)); j < end && j < from; ++j) {
                const double cover = std::min<double>(j + 1, end) - std::max<double>(j, start);
                if (cover > 0) out.push_back({j, cover / scale});
            }
        } else {
            // The pixel's centre among the input pixels' centres.
            const double centre = std::clamp((i + 0.5) * scale - 0.5, 0.0, from - 1.0);
            const int left = static_cast<int>(std::floor(centre));
            const double t = centre - left;
            out.push_back({left, 1.0 - t});
            if (t > 0 && left + 1 < from) out.push_back({left + 1, t});
        }
    }
    return taps;
}

}  // namespace

Image ScaledImage(const Image& source, int width, int height) {
    if (width == source.width && height == source.height) return source;
    Image out{width, height, std::vector<uint8_t>(static_cast<size_t>(width) * height * 3)};
    if (width <= 0 || height <= 0 || source.width <= 0 || source.height <= 0) return out;
    const auto across = Taps(source.width, width);
    const auto down = Taps(source.height, height);
    // Rows scaled across first, in doubles, then down.
    std::vector<double> rows(static_cast<size_t>(source.height) * width * 3);
    for (int y = 0; y < source.height; ++y)
        for (int x = 0; x < width; ++x)
            for (const Tap& tap : across[static_cast<size_t>(x)])
                for (int c = 0; c < 3; ++c)
                    rows[(static_cast<size_t>(y) * width + x) * 3 + c] +=
                        tap.weight *
                        source.bgr[(static_cast<size_t>(y) * source.width + tap.at) * 3 + c];
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < 3; ++c) {
                double value = 0;
                for (const Tap& tap : down[static_cast<size_t>(y)])
                    value += tap.weight * rows[(static_cast<size_t>(tap.at) * width + x) * 3 + c];
                out.bgr[(static_cast<size_t>(y) * width + x) * 3 + c] =
                    static_cast<uint8_t>(std::clamp(std::lround(value), 0L, 255L));
            }
    return out;
}
