// Float32 kernels. Built with -O3 whatever the build type (unoptimised, the detector is ~10x slower)
// and with multiply-adds contracted, so the AVX2 builds of the hot loops use FMA.
#include "analysis/tflite/CpuDispatch.h"
#include "analysis/tflite/Graph.h"
#include "analysis/tflite/MemoryPlan.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <type_traits>
#include <utility>

namespace ekyc::tflite {

namespace {

// Eight floats: one AVX register, two SSE or NEON ones.
using Lanes = float __attribute__((vector_size(32)));
// Output-channel blocks, packed weights and every vector loop step by this, so it must equal the
// number of floats in Lanes.
constexpr int laneCount = 8;

// For lambdas inside dispatched bodies, which are separate functions.
#define EKYC_LAMBDA_INLINE __attribute__((always_inline))

// memcpy puts no alignment demand on p, but eight floats from p must be readable.
EKYC_INLINE Lanes load(const float *p)
{
    Lanes v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// An activation expressed as lower and upper bounds; for None both bounds are infinite, so finite
// values pass unchanged.
struct Clamp
{
    float lo, hi;

    EKYC_INLINE float operator()(float v) const { return std::min(std::max(v, lo), hi); }
    EKYC_INLINE Lanes operator()(Lanes v) const
    {
        // Adding a scalar to a zero vector spreads it to all eight lanes.
        const Lanes l = Lanes{} + lo, h = Lanes{} + hi;
        // Lane-wise select: lanes below lo become lo, then lanes above hi become hi.
        v = v < l ? l : v;
        return v > h ? h : v;
    }
};

EKYC_INLINE Clamp clampFor(Activation act)
{
    const ActivationRange range = activationRange(act);
    return {range.min, range.max};
}

// Returns early for None, skipping a pass that would only clamp to infinite bounds.
EKYC_INLINE void activate(Activation act, float *__restrict p, qsizetype n)
{
    if (act == Activation::None)
        return;
    const Clamp clamp = clampFor(act);
    for (qsizetype i = 0; i < n; ++i)
        p[i] = clamp(p[i]);
}

// When present, bias must provide at least channels floats through its bound values pointer.
EKYC_INLINE void initBias(float *__restrict out, const Tensor *bias, int channels)
{
    if (bias)
        std::memcpy(out, bias->values, sizeof(float) * channels);
    else
        std::fill(out, out + channels, 0.0f);
}

// Null both when the op has no input at position i and when that slot holds -1.
const Tensor *optional(const Op &op, std::size_t i, const std::vector<Tensor> &t)
{
    return i < op.inputs.size() && op.inputs[i] >= 0 ? &t[op.inputs[i]] : nullptr;
}

// CONV_2D weights in blocks of eight output channels, [block][kh][kw][in][8], zero past the last
// channel, followed by the bias in the same blocks.
void packConvolution(Op &op, const std::vector<Tensor> &t)
{
    const Tensor &filter = t[op.inputs[1]];
    const Tensor *bias = optional(op, 2, t);
    // The filter is laid out [oc][kh][kw][in]; taps merges kh and kw into one index.
    const int oc = filter.shape[0], taps = filter.shape[1] * filter.shape[2], c = filter.shape[3];
    // Example: 20 output channels give 3 blocks, the last holding 4 real channels and 4 zero
    // lanes.
    const int blocks = (oc + laneCount - 1) / laneCount;
    const qsizetype blockSize = qsizetype(taps) * c * laneCount;
    // assign zeroes everything first, so the padding lanes of weights and bias stay 0; the kernel
    // computes them but never stores them.
    op.weights.assign(blocks * blockSize + blocks * laneCount, 0.0f);
    // Example: with c = 3, co = 10, tap 1, ci = 2 lands in block 1 at offset (1*3+2)*8 + 2 = 42
    // within the block.
    for (int co = 0; co < oc; ++co)
        for (int k = 0; k < taps; ++k)
            for (int ci = 0; ci < c; ++ci)
                op.weights[co / laneCount * blockSize + (qsizetype(k) * c + ci) * laneCount + co % laneCount] =
                    filter.data[(qsizetype(co) * taps + k) * c + ci];
    // The bias is copied flat: blocks of eight lie back to back, so channel co falls at offset co
    // past the weights, matching the blocked layout. Without a bias the zeros remain.
    if (bias)
        std::copy(bias->data.begin(), bias->data.end(), op.weights.begin() + blocks * blockSize);
}

// FULLY_CONNECTED weights [out][in] -> [in][out], so the inner loop runs over contiguous outputs.
void packFullyConnected(Op &op, const std::vector<Tensor> &t)
{
    const Tensor &weights = t[op.inputs[1]];
    const int units = weights.shape[0], depth = weights.shape[1];
    // Same element count; only the order changes, element (u, d) moving to d*units + u.
    op.weights.resize(weights.data.size());
    for (int u = 0; u < units; ++u)
        for (int d = 0; d < depth; ++d)
            op.weights[qsizetype(d) * units + u] = weights.data[qsizetype(u) * depth + d];
}

// Per-batch values shared by convRow and convTile; blockSize counts the packed weight floats of
// one block, not its bias.
struct ConvGeometry
{
    const float *src; // one batch of the input
    int h, w, c;
    int oc;
    qsizetype blockSize;
};

// The output columns whose whole window lies inside the input: they run without checks, several at a time.
EKYC_INLINE std::pair<int, int> interiorColumns(const Op &op, int w, int ow)
{
    // Distance from a window's first input column to its last. Example: 3 taps with dilation 2
    // reach 4 columns.
    const qint64 reach = qint64(op.filterW - 1) * op.dilationW;
    // Ceiling division gives the first ox whose window does not start left of column 0. Example:
    // padLeft 1, stride 2 gives begin 1.
    const int begin = int(std::min<qint64>((op.padLeft + op.strideW - 1) / op.strideW, ow));
    // The largest window start, in padded coordinates, whose last tap still lands inside the
    // input.
    const qint64 lastStart = qint64(w) - 1 - reach + op.padLeft;
    // One past the last such ox, kept within [begin, ow]; a negative lastStart means no column is
    // interior. Example: w 8, filterW 3, padLeft 1, stride 1 give lastStart 6 and columns 1 to 6.
    return {begin, lastStart < 0 ? begin : int(std::clamp<qint64>(lastStart / op.strideW + 1, begin, ow))};
}

// P output pixels of one row (or one pixel near an edge, whose taps are checked) times V blocks of
// eight channels, summed in registers over every tap and input channel.
template<int V, int P, bool edge>
EKYC_INLINE void convTile(const Op &op, const ConvGeometry &g, int oy, int ox, int block, const float *bias, Clamp clamp,
                     float *out)
{
    // P pixels times V blocks of eight channels; starting each accumulator from the bias folds the
    // bias in.
    Lanes acc[P][V];
    for (int v = 0; v < V; ++v) {
        // The bias is stored in the same blocks, so block + v picks its eight entries.
        const Lanes b = load(bias + (block + v) * laneCount);
        for (int p = 0; p < P; ++p)
            acc[p][v] = b;
    }
    const float *weights = op.weights.data() + block * g.blockSize;
    for (int ky = 0; ky < op.filterH; ++ky) {
        const int iy = oy * op.strideH - op.padTop + ky * op.dilationH;
        // Rows are checked even in interior tiles, since interiorColumns only clears columns.
        if (iy < 0 || iy >= g.h)
            continue;
        for (int kx = 0; kx < op.filterW; ++kx) {
            const int ix = ox * op.strideW - op.padLeft + kx * op.dilationW;
            // Interior tiles skip this check: interiorColumns guarantees every tap of all P pixels
            // falls inside the input.
            if (edge && (ix < 0 || ix >= g.w))
                continue;
            const float *ip[P];
            for (int p = 0; p < P; ++p)
                ip[p] = g.src + (qsizetype(iy) * g.w + ix + p * op.strideW) * g.c;
            // Offset of this tap inside one block's [kh][kw][in][8] layout.
            const float *wp = weights + (qsizetype(ky) * op.filterW + kx) * g.c * laneCount;
            for (int ci = 0; ci < g.c; ++ci) {
                Lanes wv[V];
                for (int v = 0; v < V; ++v)
                    wv[v] = load(wp + v * g.blockSize + ci * laneCount);
                // Each input value is spread over the lanes and multiplied into every block, so
                // each loaded weight vector serves all P pixels.
                for (int p = 0; p < P; ++p) {
                    const float x = ip[p][ci];
                    for (int v = 0; v < V; ++v)
                        acc[p][v] += wv[v] * x;
                }
            }
        }
    }
    for (int p = 0; p < P; ++p)
        for (int v = 0; v < V; ++v) {
            const Lanes r = clamp(acc[p][v]);
            const int co = (block + v) * laneCount;
            // Only real channels are stored: for 20 channels the last block writes 4 floats and
            // drops the zero lanes. Output pixels are oc floats apart.
            std::memcpy(out + qsizetype(p) * g.oc + co, &r, sizeof(float) * std::min(laneCount, g.oc - co));
        }
}

// A row runs in four stretches: left-edge pixels checked one at a time, the interior in tiles of
// four, leftover interior pixels singly, then the right edge checked.
template<int V>
EKYC_INLINE void convRow(const Op &op, const ConvGeometry &g, int oy, int ow, int interiorBegin, int interiorEnd, int block,
                    const float *bias, Clamp clamp, float *row)
{
    int ox = 0;
    for (; ox < interiorBegin; ++ox)
        convTile<V, 1, true>(op, g, oy, ox, block, bias, clamp, row + qsizetype(ox) * g.oc);
    // Tiles of four stay inside the interior, so none reaches an edge column.
    for (; ox + 4 <= interiorEnd; ox += 4)
        convTile<V, 4, false>(op, g, oy, ox, block, bias, clamp, row + qsizetype(ox) * g.oc);
    for (; ox < interiorEnd; ++ox)
        convTile<V, 1, false>(op, g, oy, ox, block, bias, clamp, row + qsizetype(ox) * g.oc);
    for (; ox < ow; ++ox)
        convTile<V, 1, true>(op, g, oy, ox, block, bias, clamp, row + qsizetype(ox) * g.oc);
}

EKYC_INLINE void conv2DBody(const Op &op, const Tensor &in, Tensor &out)
{
    const int n = in.shape[0], h = in.shape[1], w = in.shape[2], c = in.shape[3];
    const int oh = out.shape[1], ow = out.shape[2], oc = out.shape[3];
    const int blocks = (oc + laneCount - 1) / laneCount;
    // Must equal packConvolution's block size, since the bias offset below is derived from it.
    const qsizetype blockSize = qsizetype(op.filterH) * op.filterW * c * laneCount;
    const float *bias = op.weights.data() + blocks * blockSize;
    const Clamp clamp = clampFor(op.activation);
    // Depends only on columns, so it is worked out once for all rows and batches.
    const auto [interiorBegin, interiorEnd] = interiorColumns(op, w, ow);
    for (int b = 0; b < n; ++b) {
        const ConvGeometry g{in.values + qsizetype(b) * h * w * c, h, w, c, oc, blockSize};
        for (int oy = 0; oy < oh; ++oy) {
            float *row = out.values + (qsizetype(b) * oh + oy) * ow * oc;
            int block = 0;
            // Two blocks (16 channels) at a time while they last; an odd block runs alone.
            // Example: 5 blocks run as 2, 2 and 1.
            for (; block + 2 <= blocks; block += 2)
                convRow<2>(op, g, oy, ow, interiorBegin, interiorEnd, block, bias, clamp, row);
            if (block < blocks)
                convRow<1>(op, g, oy, ow, interiorBegin, interiorEnd, block, bias, clamp, row);
        }
    }
}

EKYC_DISPATCH(conv2D, (const Op &op, const Tensor &in, Tensor &out), (op, in, out))

// The taps of one output pixel that fall inside the input: where to read and which weights.
struct Tap
{
    const float *input;
    const float *weights;
};

// Four interior output pixels of a depthwise convolution (multiplier 1): each weight is loaded once
// for the four.
EKYC_INLINE void depthwiseInterior4(const Op &op, const float *src, int h, int w, int c, const float *weights,
                                    const Tensor *bias, Clamp clamp, int oy, int ox, float *out)
{
    // Window origin of the first of the four pixels; the row may be negative, the columns are
    // interior.
    const int iy0 = oy * op.strideH - op.padTop, ix0 = ox * op.strideW - op.padLeft;
    // Input distance between the windows of neighbouring output pixels.
    const qsizetype pixelStep = qsizetype(op.strideW) * c;
    // Handles one chunk of channels, eight lanes when lanes is Lanes and one channel when it is
    // float; the argument only selects the type.
    const auto chunk = [&](int ci, auto lanes) EKYC_LAMBDA_INLINE {
        using V = decltype(lanes);
        const auto get = [](const float *p) EKYC_LAMBDA_INLINE {
            if constexpr (std::is_same_v<V, float>)
                return *p;
            else
                return load(p);
        };
        // Filter and bias are indexed by input channel with stride c, as if oc equals c, which
        // holds for multiplier 1.
        V acc[4];
        for (V &a : acc)
            a = bias ? get(bias->values + ci) : V{};
        for (int ky = 0; ky < op.filterH; ++ky) {
            const int iy = iy0 + ky * op.dilationH;
            if (iy < 0 || iy >= h)
                continue;
            const float *row = src + (qsizetype(iy) * w + ix0) * c + ci;
            const float *wrow = weights + qsizetype(ky) * op.filterW * c + ci;
            for (int kx = 0; kx < op.filterW; ++kx) {
                const V wv = get(wrow + qsizetype(kx) * c);
                const float *ip = row + qsizetype(kx) * op.dilationW * c;
                for (int p = 0; p < 4; ++p)
                    acc[p] += get(ip + p * pixelStep) * wv;
            }
        }
        for (int p = 0; p < 4; ++p) {
            const V r = clamp(acc[p]);
            // sizeof r writes eight floats or one, matching the chunk.
            std::memcpy(out + qsizetype(p) * c + ci, &r, sizeof r);
        }
    };
    int ci = 0;
    // Eight-channel chunks, then the rest one at a time. Example: c 20 runs chunks at 0 and 8,
    // then channels 16 to 19 singly.
    for (; ci + laneCount <= c; ci += laneCount)
        chunk(ci, Lanes{});
    for (; ci < c; ++ci)
        chunk(ci, 0.0f);
}

EKYC_INLINE void depthwiseConv2DBody(const Op &op, const Tensor &in, const Tensor &filter, const Tensor *bias, Tensor &out)
{
    const int n = in.shape[0], h = in.shape[1], w = in.shape[2], c = in.shape[3];
    const int oh = out.shape[1], ow = out.shape[2], oc = out.shape[3];
    const int m = op.depthMultiplier;
    const Clamp clamp = clampFor(op.activation);
    // Reused for every pixel; count tells how many entries are valid for the current one.
    std::vector<Tap> taps(std::size_t(op.filterH) * op.filterW);
    const auto [interiorBegin, interiorEnd] = interiorColumns(op, w, ow);
    for (int b = 0; b < n; ++b) {
        for (int oy = 0; oy < oh; ++oy) {
            for (int ox = 0; ox < ow; ++ox) {
                float *__restrict o = out.values + ((qsizetype(b) * oh + oy) * ow + ox) * oc;
                // All four pixels must be interior; ox + 4 <= interiorEnd ensures the fourth is.
                if (m == 1 && ox >= interiorBegin && ox + 4 <= interiorEnd) {
                    depthwiseInterior4(op, in.values + qsizetype(b) * h * w * c, h, w, c, filter.values, bias, clamp, oy, ox, o);
                    // Together with the loop's ++ox this moves on by four pixels.
                    ox += 3;
                    continue;
                }
                const int iy0 = oy * op.strideH - op.padTop, ix0 = ox * op.strideW - op.padLeft;
                std::size_t count = 0;
                for (int ky = 0; ky < op.filterH; ++ky) {
                    const int iy = iy0 + ky * op.dilationH;
                    if (iy < 0 || iy >= h)
                        continue;
                    for (int kx = 0; kx < op.filterW; ++kx) {
                        const int ix = ix0 + kx * op.dilationW;
                        // Only taps inside the input are gathered, which is how padded positions
                        // contribute zero.
                        if (ix >= 0 && ix < w)
                            taps[count++] = {in.values + ((qsizetype(b) * h + iy) * w + ix) * c,
                                             filter.values + (qsizetype(ky) * op.filterW + kx) * oc};
                    }
                }
                if (m == 1) {
                    // Sixteen, then eight channels at a time summed over every tap in registers.
                    int ci = 0;
                    for (; ci + 2 * laneCount <= c; ci += 2 * laneCount) {
                        Lanes a0 = bias ? load(bias->values + ci) : Lanes{};
                        Lanes a1 = bias ? load(bias->values + ci + laneCount) : Lanes{};
                        for (std::size_t k = 0; k < count; ++k) {
                            a0 += load(taps[k].input + ci) * load(taps[k].weights + ci);
                            a1 += load(taps[k].input + ci + laneCount) * load(taps[k].weights + ci + laneCount);
                        }
                        a0 = clamp(a0);
                        a1 = clamp(a1);
                        std::memcpy(o + ci, &a0, sizeof a0);
                        std::memcpy(o + ci + laneCount, &a1, sizeof a1);
                    }
                    for (; ci + laneCount <= c; ci += laneCount) {
                        Lanes a = bias ? load(bias->values + ci) : Lanes{};
                        for (std::size_t k = 0; k < count; ++k)
                            a += load(taps[k].input + ci) * load(taps[k].weights + ci);
                        a = clamp(a);
                        std::memcpy(o + ci, &a, sizeof a);
                    }
                    for (; ci < c; ++ci) {
                        float a = bias ? bias->values[ci] : 0.0f;
                        for (std::size_t k = 0; k < count; ++k)
                            a += taps[k].input[ci] * taps[k].weights[ci];
                        o[ci] = clamp(a);
                    }
                    continue;
                }
                // General multiplier: output channel ci*m + j accumulates input channel ci times
                // its own weight from the [kh][kw][oc] filter; the activation is a separate pass
                // afterwards.
                initBias(o, bias, oc);
                for (std::size_t k = 0; k < count; ++k) {
                    const float *__restrict ip = taps[k].input;
                    const float *__restrict wp = taps[k].weights;
                    for (int ci = 0; ci < c; ++ci)
                        for (int j = 0; j < m; ++j)
                            o[ci * m + j] += ip[ci] * wp[ci * m + j];
                }
                activate(op.activation, o, oc);
            }
        }
    }
}

EKYC_DISPATCH(depthwiseConv2D, (const Op &op, const Tensor &in, const Tensor &filter, const Tensor *bias, Tensor &out),
              (op, in, filter, bias, out))

// Each output pixel summed (or maxed) in registers, eight channels at a time, the window's pixels
// taken row by row.
EKYC_INLINE void pool2DBody(const Op &op, const Tensor &in, Tensor &out, bool average)
{
    const int n = in.shape[0], h = in.shape[1], w = in.shape[2], c = in.shape[3];
    const int oh = out.shape[1], ow = out.shape[2];
    const Clamp clamp = clampFor(op.activation);
    // Average sums from zero; max starts at minus infinity so any real input replaces it.
    const float start = average ? 0.0f : -std::numeric_limits<float>::infinity();
    for (int b = 0; b < n; ++b) {
        const float *src = in.values + qsizetype(b) * h * w * c;
        for (int oy = 0; oy < oh; ++oy) {
            const int iy0 = oy * op.strideH - op.padTop;
            // Window rows clipped to the image; pool windows have no dilation.
            const int yBegin = std::max(iy0, 0), yEnd = std::min(iy0 + op.filterH, h);
            for (int ox = 0; ox < ow; ++ox) {
                const int ix0 = ox * op.strideW - op.padLeft;
                const int xBegin = std::max(ix0, 0), xEnd = std::min(ix0 + op.filterW, w);
                float *__restrict o = out.values + ((qsizetype(b) * oh + oy) * ow + ox) * c;
                // Only the pixels inside the image count, as for SAME padding at the borders.
                const float count = float(std::max((yEnd - yBegin) * (xEnd - xBegin), 1));
                // A window lying wholly outside the image reads nothing, so average yields 0 and
                // max its clamped start value; the max(...,1) above keeps the division finite.
                int ci = 0;
                for (; ci + laneCount <= c; ci += laneCount) {
                    Lanes acc = Lanes{} + start;
                    for (int iy = yBegin; iy < yEnd; ++iy)
                        for (int ix = xBegin; ix < xEnd; ++ix) {
                            const Lanes v = load(src + (qsizetype(iy) * w + ix) * c + ci);
                            // Lane-wise maximum by select.
                            acc = average ? acc + v : (v > acc ? v : acc);
                        }
                    acc = clamp(average ? acc / count : acc);
                    std::memcpy(o + ci, &acc, sizeof acc);
                }
                for (; ci < c; ++ci) {
                    float acc = start;
                    for (int iy = yBegin; iy < yEnd; ++iy)
                        for (int ix = xBegin; ix < xEnd; ++ix) {
                            const float v = src[(qsizetype(iy) * w + ix) * c + ci];
                            acc = average ? acc + v : std::max(acc, v);
                        }
                    o[ci] = clamp(average ? acc / count : acc);
                }
            }
        }
    }
}

EKYC_DISPATCH(pool2D, (const Op &op, const Tensor &in, Tensor &out, bool average), (op, in, out, average))

// The activation is applied as each value is written.
template<typename F>
void broadcast(const Op &op, const Tensor &a, const Tensor &b, Tensor &out, F f)
{
    const float *pa = a.values, *pb = b.values;
    float *__restrict po = out.values;
    const Clamp clamp = clampFor(op.activation);
    const qsizetype n = out.elements;
    // Neither operand is broadcast: equal element counts mean identical layouts, so a flat loop
    // suffices.
    if (a.elements == n && b.elements == n) {
        for (qsizetype i = 0; i < n; ++i)
            po[i] = clamp(f(pa[i], pb[i]));
        return;
    }
    // Otherwise the rank-4 output is walked with each operand's strides from load time; a stride
    // of 0 repeats that operand along the axis. Example: b of one value has all strides 0 and is
    // read at b[0] for every output.
    const auto &d = op.outDims;
    const auto &sa = op.aStrides, &sb = op.bStrides;
    for (int i0 = 0; i0 < d[0]; ++i0)
        for (int i1 = 0; i1 < d[1]; ++i1)
            for (int i2 = 0; i2 < d[2]; ++i2) {
                const float *ra = pa + i0 * sa[0] + i1 * sa[1] + i2 * sa[2];
                const float *rb = pb + i0 * sb[0] + i1 * sb[1] + i2 * sb[2];
                // po advances in output order, so the output is written contiguously.
                for (int i3 = 0; i3 < d[3]; ++i3)
                    *po++ = clamp(f(ra[i3 * sa[3]], rb[i3 * sb[3]]));
            }
}

void pad(const Op &op, const Tensor &in, Tensor &out)
{
    // The input shape left-padded with 1s to rank 4, to line up with outDims and padBefore.
    // Example: [5, 7] becomes [1, 1, 5, 7].
    std::array<int, 4> id{1, 1, 1, 1};
    const int shift = 4 - int(in.shape.size());
    for (std::size_t i = 0; i < in.shape.size(); ++i)
        id[shift + i] = in.shape[i];
    const auto &od = op.outDims;
    const auto &pb = op.padBefore;
    const float *src = in.values;
    float *dst = out.values;
    // Rows of the innermost axis, each written once: zeros, the input row (if any), zeros.
    for (int o0 = 0; o0 < od[0]; ++o0)
        for (int o1 = 0; o1 < od[1]; ++o1)
            for (int o2 = 0; o2 < od[2]; ++o2) {
                const int i0 = o0 - pb[0], i1 = o1 - pb[1], i2 = o2 - pb[2];
                // A row whose outer index falls in padding is all zeros.
                if (i0 < 0 || i0 >= id[0] || i1 < 0 || i1 >= id[1] || i2 < 0 || i2 >= id[2]) {
                    std::fill(dst, dst + od[3], 0.0f);
                } else {
                    std::fill(dst, dst + pb[3], 0.0f);
                    // The input row follows padBefore[3] zeros; whatever remains up to od[3] is
                    // trailing padding.
                    std::memcpy(dst + pb[3], src + ((qsizetype(i0) * id[1] + i1) * id[2] + i2) * id[3], sizeof(float) * id[3]);
                    std::fill(dst + pb[3] + id[3], dst + od[3], 0.0f);
                }
                dst += od[3];
            }
}

void concatenation(const Op &op, const std::vector<Tensor> &t, Tensor &out)
{
    // outer is the product of axes before axis, inner of those after it; each outer index takes
    // every input's slab in turn, laid end to end.
    qsizetype outer = 1, inner = 1;
    for (int i = 0; i < op.axis; ++i)
        outer *= out.shape[i];
    for (std::size_t i = op.axis + 1; i < out.shape.size(); ++i)
        inner *= out.shape[i];
    float *dst = out.values;
    for (qsizetype o = 0; o < outer; ++o)
        for (int index : op.inputs) {
            const Tensor &in = t[index];
            // An input's slab is its own extent along axis times inner.
            const qsizetype chunk = in.shape[op.axis] * inner;
            std::memcpy(dst, in.values + o * chunk, sizeof(float) * chunk);
            dst += chunk;
        }
    // The activation is applied over the whole output once everything is copied.
    activate(op.activation, out.values, out.elements);
}

void fullyConnected(const Op &op, const Tensor &in, const Tensor *bias, Tensor &out)
{
    // The last output axis holds the units and the rest count as batches. Example: out [2, 10]
    // with 128 input elements gives 2 batches of 64 inputs.
    const int outputs = out.shape.back();
    const qsizetype batches = out.elements / outputs;
    const int inputs = int(in.elements / batches);
    for (qsizetype b = 0; b < batches; ++b) {
        float *__restrict o = out.values + b * outputs;
        initBias(o, bias, outputs);
        const float *x = in.values + b * inputs;
        // Inputs outer, outputs inner, reading packFullyConnected's transposed weights one
        // contiguous row per input.
        for (int i = 0; i < inputs; ++i) {
            const float v = x[i];
            const float *__restrict wr = op.weights.data() + qsizetype(i) * outputs;
            for (int k = 0; k < outputs; ++k)
                o[k] += v * wr[k];
        }
        activate(op.activation, o, outputs);
    }
}

void softmax(const Op &op, const Tensor &in, Tensor &out)
{
    // Softmax over the last axis; an empty shape is treated as one value.
    const int depth = in.shape.empty() ? 1 : in.shape.back();
    const qsizetype rows = in.elements / depth;
    for (qsizetype r = 0; r < rows; ++r) {
        const float *x = in.values + r * depth;
        float *y = out.values + r * depth;
        // Subtracting the row maximum scales every term by the same factor, so the quotients are
        // unchanged; for positive beta every exponent is at most 0.
        const float top = *std::max_element(x, x + depth);
        float sum = 0;
        for (int i = 0; i < depth; ++i) {
            y[i] = std::exp((x[i] - top) * op.beta);
            sum += y[i];
        }
        for (int i = 0; i < depth; ++i)
            y[i] /= sum;
    }
}

void mean(const Op &op, const Tensor &in, Tensor &out)
{
    // The input shape left-padded with 1s to rank 4, as in pad.
    std::array<int, 4> id{1, 1, 1, 1};
    const int shift = 4 - int(in.shape.size());
    for (std::size_t i = 0; i < in.shape.size(); ++i)
        id[shift + i] = in.shape[i];
    std::array<qsizetype, 4> os{}; // output strides, 0 along reduced axes
    qsizetype stride = 1;
    // Output strides built innermost first over the kept axes. Example: id [1, 4, 4, 8] with axes
    // 1 and 2 reduced gives os {8, 0, 0, 1}.
    for (int i = 3; i >= 0; --i) {
        os[i] = op.reduced[i] ? 0 : stride;
        if (!op.reduced[i])
            stride *= id[i];
    }
    // Sums kept in double to limit rounding over long reductions.
    std::vector<double> sums(out.elements, 0.0);
    const float *src = in.values;
    for (int i0 = 0; i0 < id[0]; ++i0)
        for (int i1 = 0; i1 < id[1]; ++i1)
            for (int i2 = 0; i2 < id[2]; ++i2) {
                double *row = sums.data() + i0 * os[0] + i1 * os[1] + i2 * os[2];
                for (int i3 = 0; i3 < id[3]; ++i3)
                    row[i3 * os[3]] += *src++;
            }
    // Inputs averaged into each output. Example: 128 inputs into 8 outputs gives 16.
    const double count = double(in.elements) / double(out.elements);
    for (std::size_t i = 0; i < sums.size(); ++i)
        out.values[i] = float(sums[i] / count);
}

template<typename F>
void unary(const Tensor &in, Tensor &out, F f)
{
    const float *__restrict x = in.values;
    float *__restrict y = out.values;
    for (qsizetype i = 0; i < in.elements; ++i)
        y[i] = f(x[i]);
}

// Runs one operator on tensors whose values pointers invoke has already bound for this run.
void runOp(const Op &op, std::vector<Tensor> &t)
{
    Tensor &out = t[op.output];
    const Tensor &in = t[op.inputs[0]];
    switch (op.type) {
    case OpType::Conv2D:
        conv2D(op, in, out);
        break;
    case OpType::DepthwiseConv2D:
        // Filter and optional bias are read through their bound values pointers, not packed
        // weights.
        depthwiseConv2D(op, in, t[op.inputs[1]], optional(op, 2, t), out);
        break;
    case OpType::Add:
        broadcast(op, in, t[op.inputs[1]], out, [](float a, float b) { return a + b; });
        break;
    case OpType::Mul:
        broadcast(op, in, t[op.inputs[1]], out, [](float a, float b) { return a * b; });
        break;
    case OpType::Prelu:
        broadcast(op, in, t[op.inputs[1]], out, [](float x, float alpha) { return x >= 0 ? x : x * alpha; });
        break;
    case OpType::AveragePool2D:
        pool2D(op, in, out, true);
        break;
    case OpType::MaxPool2D:
        pool2D(op, in, out, false);
        break;
    case OpType::Pad:
        pad(op, in, out);
        break;
    case OpType::Reshape:
        // A RESHAPE not marked skipped copies its data; the layout is unchanged, only the shape
        // differs.
        std::copy(in.values, in.values + in.elements, out.values);
        break;
    case OpType::Concatenation:
        concatenation(op, t, out);
        break;
    case OpType::FullyConnected:
        // The weights come from op.weights as packed by prepareOwnRun; only the bias is read from
        // its tensor.
        fullyConnected(op, in, optional(op, 2, t), out);
        break;
    case OpType::Softmax:
        softmax(op, in, out);
        break;
    case OpType::Logistic:
        unary(in, out, [](float x) { return 1.0f / (1.0f + std::exp(-x)); });
        break;
    case OpType::Relu:
        unary(in, out, [](float x) { return std::max(x, 0.0f); });
        break;
    case OpType::Relu6:
        unary(in, out, [](float x) { return std::clamp(x, 0.0f, 6.0f); });
        break;
    case OpType::Mean:
        mean(op, in, out);
        break;
    }
}

} // namespace

// Must run before invoke: the convolution and fully connected kernels read op.weights, and invoke
// reads storage, arena and skipped.
void Graph::prepareOwnRun()
{
    for (Op &op : ops) {
        if (op.type == OpType::Conv2D)
            packConvolution(op, tensors);
        else if (op.type == OpType::FullyConnected)
            packFullyConnected(op, tensors);
    }
    planMemory(*this);
}

void Graph::invoke(const std::vector<std::span<const float>> &in, std::vector<std::vector<float>> &out)
{
    // Outputs are sized first so their data pointers stay put while tensors point into them.
    out.resize(outputs.size());
    for (std::size_t k = 0; k < outputs.size(); ++k)
        out[k].resize(tensors[outputs[k]].elements);
    // Binds each tensor's values to its storage for this run; SameAs tensors keep their pointer
    // here, and a skipped RESHAPE sets its output to its input's pointer below.
    for (std::size_t i = 0; i < tensors.size(); ++i) {
        Tensor &t = tensors[i];
        const Storage &s = storage[i];
        switch (s.kind) {
        case Storage::Constant: t.values = t.data.data(); break;
        case Storage::Arena: t.values = arena.data() + s.at; break;
        // Inputs are only ever read.
        case Storage::Input: t.values = const_cast<float *>(in[s.at].data()); break;
        case Storage::Output: t.values = out[s.at].data(); break;
        case Storage::SameAs: break;
        }
    }
    for (std::size_t k = 0; k < ops.size(); ++k) {
        // A skipped RESHAPE computes nothing: its output aliases its input's memory.
        if (skipped[k])
            tensors[ops[k].output].values = tensors[ops[k].inputs[0]].values;
        else
            runOp(ops[k], tensors);
    }
    // An output tensor not stored in its own slot k (held in the arena, an input, another slot or
    // an aliased buffer) is copied into place at the end.
    for (std::size_t k = 0; k < outputs.size(); ++k) {
        const Storage &s = storage[outputs[k]];
        if (s.kind != Storage::Output || s.at != qsizetype(k)) {
            const Tensor &t = tensors[outputs[k]];
            std::copy(t.values, t.values + t.elements, out[k].begin());
        }
    }
}

} // namespace ekyc::tflite
