/*
 * Picks or builds the bitmap for a display scale. A stored picture is returned as loaded when its
 * scale matches; otherwise the largest is read into an Image, resized and written to a new DIB
 * section. Image rows run from the top without padding, so both conversions copy row by row.
 */
#include "ui/win32/dpi_picture.h"

#include "res/resource.h"
#include "ui/scaled_image.h"
#include "ui/window_layout.h"

namespace {

// The picture's size at 100 %, as the artwork script draws it.
constexpr int kWidth = 100;
constexpr int kHeight = 71;

HBITMAP LoadPicture(int id) {
    return static_cast<HBITMAP>(LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(id),
                                           IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
}

// A 24-bit top-down DIB section of the image.
HBITMAP BitmapOf(const Image& image) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = image.width;
    // The negative height puts row 0 at the top, the row order of Image.
    info.bmiHeader.biHeight = -image.height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!bitmap) return nullptr;
    // DIB rows are padded to a multiple of four bytes: a width of 125 has 375 bytes of pixels and
    // a stride of 376.
    const size_t stride = (static_cast<size_t>(image.width) * 3 + 3) & ~size_t{3};
    for (int y = 0; y < image.height; ++y)
        CopyMemory(static_cast<BYTE*>(bits) + stride * y,
                   image.bgr.data() + static_cast<size_t>(y) * image.width * 3,
                   static_cast<size_t>(image.width) * 3);
    return bitmap;
}

// The pixels of a 24-bit DIB section.
Image ImageOf(HBITMAP bitmap) {
    DIBSECTION section{};
    // Only a DIB section fills the whole structure, which is why LoadPicture passes
    // LR_CREATEDIBSECTION.
    if (GetObjectW(bitmap, sizeof section, &section) != sizeof section ||
        section.dsBm.bmBitsPixel != 24 || !section.dsBm.bmBits)
        return {};
    Image image{section.dsBm.bmWidth, section.dsBm.bmHeight, {}};
    image.bgr.resize(static_cast<size_t>(image.width) * image.height * 3);
    const bool bottomUp = section.dsBmih.biHeight > 0;
    const auto* bits = static_cast<const BYTE*>(section.dsBm.bmBits);
    for (int y = 0; y < image.height; ++y) {
        // With 142 rows stored bottom-up, image row 0 comes from stored row 141.
        const int row = bottomUp ? image.height - 1 - y : y;
        CopyMemory(image.bgr.data() + static_cast<size_t>(y) * image.width * 3,
                   bits + static_cast<size_t>(section.dsBm.bmWidthBytes) * row,
                   static_cast<size_t>(image.width) * 3);
    }
    return image;
}

}  // namespace

HBITMAP PictureForDpi(int dpi) {
    if (dpi == kDesignDpi) return LoadPicture(IDB_TARN);
    if (dpi == kDesignDpi * 3 / 2) return LoadPicture(IDB_TARN_150);
    HBITMAP largest = LoadPicture(IDB_TARN_200);
    if (dpi == kDesignDpi * 2 || !largest) return largest;
    const Image scaled =
        ScaledImage(ImageOf(largest), ScaledForDpi(kWidth, dpi), ScaledForDpi(kHeight, dpi));
    // ImageOf copied the pixels, and this path returns another bitmap, so the loaded one must be
    // freed here.
    DeleteObject(largest);
    return scaled.bgr.empty() ? nullptr : BitmapOf(scaled);
}
