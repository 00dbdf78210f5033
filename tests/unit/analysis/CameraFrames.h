/*
 * Builds in-memory camera frames from QImages, so the analysis code gets what a phone camera would
 * deliver. yuv420 gives a luma plane and two chroma planes, held either in separate buffers or
 * interleaved in one shared buffer. bgra8888 gives a single plane of four bytes per pixel. Both
 * return a CameraImage with its format, size and planes filled in. Row padding and any byte that
 * is not written keep the fill value 0x55, and every computed channel passes through toByte.
 */
#pragma once

#include "platform/camera/CameraImage.h"

#include <QColor>
#include <QImage>

#include <algorithm>
#include <cmath>

// Camera frames made from pictures, laid out the way phone cameras deliver them.
namespace CameraFrames {

inline int toByte(double v)
{
    return std::clamp(int(std::lround(v)), 0, 255);
}

// Full-range YUV 4:2:0, the inverse of the analysis conversion. Rows padded by `rowPadding` bytes;
// chroma planar (pixel stride 1) or interleaved U/V in one buffer (pixel stride 2, plane 2 starting
// one byte after plane 1).
inline ekyc::CameraImage yuv420(const QImage &picture, int rowPadding = 0, int pixelStride = 1)
{
    // RGB32 is opaque, so pixel() yields plain colour whatever the input format was.
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB32);
    const int w = rgb.width();
    const int h = rgb.height();
    // Chroma is half size, rounded up. A width of 5 gives 3 chroma columns, and the last one
    // covers only pixel 4.
    const int cw = (w + 1) / 2;
    const int ch = (h + 1) / 2;

    QByteArray y(qsizetype(w + rowPadding) * h, char(0x55));
    for (int row = 0; row < h; ++row)
        for (int x = 0; x < w; ++x) {
            const QRgb p = rgb.pixel(x, row);
            // Luma rows are w + rowPadding bytes apart, so the padding after each row keeps 0x55.
            y[row * (w + rowPadding) + x] = char(toByte(0.299 * qRed(p) + 0.587 * qGreen(p) + 0.114 * qBlue(p)));
        }

    const int chromaRow = cw * pixelStride + rowPadding;
    // The interleaved buffer is one byte longer than its rows. With pixel stride 1 only the
    // separate u and v buffers are written and this one is left as it is.
    QByteArray chroma(qsizetype(chromaRow) * ch + 1, char(0x55));
    QByteArray u(qsizetype(chromaRow) * ch, char(0x55));
    QByteArray v(qsizetype(chromaRow) * ch, char(0x55));
    for (int cy = 0; cy < ch; ++cy)
        for (int cx = 0; cx < cw; ++cx) {
            double r = 0, g = 0, b = 0;
            int n = 0;
            for (int dy = 0; dy < 2; ++dy)
                for (int dx = 0; dx < 2; ++dx) {
                    // Clamping repeats the last column or row, so n always ends at 4 and an odd
                    // edge counts its pixels twice.
                    const int px = std::min(2 * cx + dx, w - 1);
                    const int py = std::min(2 * cy + dy, h - 1);
                    const QRgb p = rgb.pixel(px, py);
                    r += qRed(p), g += qGreen(p), b += qBlue(p), ++n;
                }
            r /= n, g /= n, b /= n;
            const char cu = char(toByte(128 - 0.168736 * r - 0.331264 * g + 0.5 * b));
            const char cv = char(toByte(128 + 0.5 * r - 0.418688 * g - 0.081312 * b));
            const qsizetype at = qsizetype(cy) * chromaRow + qsizetype(cx) * pixelStride;
            // Interleaved layout: U at the block's offset and V in the byte right after it.
            if (pixelStride == 2) {
                chroma[at] = cu;
                chroma[at + 1] = cv;
            } else {
                u[at] = cu;
                v[at] = cv;
            }
        }

    ekyc::CameraImage frame;
    frame.format = ekyc::ImageFormatGroup::yuv420;
    frame.width = w;
    frame.height = h;
    frame.planes.push_back({y, w + rowPadding, 1, w, h});
    if (pixelStride == 2) {
        // Both planes take chromaRow * ch - 1 bytes, and V starts one byte later. For a 2 x 2
        // picture the buffer is [U, V, fill], the U plane is [U] and the V plane is [V].
        frame.planes.push_back({chroma.left(chroma.size() - 2), chromaRow, 2, cw, ch});
        frame.planes.push_back({chroma.mid(1, chroma.size() - 2), chromaRow, 2, cw, ch});
    } else {
        frame.planes.push_back({u, chromaRow, 1, cw, ch});
        frame.planes.push_back({v, chromaRow, 1, cw, ch});
    }
    return frame;
}

// BGRA 8888 in one plane, rows padded by `rowPadding` bytes.
inline ekyc::CameraImage bgra8888(const QImage &picture, int rowPadding = 0)
{
    // ARGB32 keeps alpha, which becomes the fourth byte of each pixel.
    const QImage rgb = picture.convertToFormat(QImage::Format_ARGB32);
    const int w = rgb.width();
    const int h = rgb.height();
    const int rowBytes = 4 * w + rowPadding;
    QByteArray bytes(qsizetype(rowBytes) * h, char(0x55));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const QRgb p = rgb.pixel(x, y);
            // Each pixel goes in B, G, R, A order, 4 bytes apart, from the start of its padded
            // row.
            char *at = bytes.data() + y * rowBytes + 4 * x;
            at[0] = char(qBlue(p));
            at[1] = char(qGreen(p));
            at[2] = char(qRed(p));
            at[3] = char(qAlpha(p));
        }
    ekyc::CameraImage frame;
    frame.format = ekyc::ImageFormatGroup::bgra8888;
    frame.width = w;
    frame.height = h;
    frame.planes.push_back({bytes, rowBytes, 4, w, h});
    return frame;
}

} // namespace CameraFrames
