// Float32 kernels. Built with -O3 whatever the build type: unoptimised, the detector is ~10x slower.
#include "analysis/tflite/Graph.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

// x86-64 builds also carry AVX2 versions of the heavy loops, picked at load time by the CPU.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#define EKYC_KERNEL __attribute__((target_clones("avx2", "default")))
#else
#define EKYC_KERNEL
#endif

namespace ekyc::tflite {

namespace {

void activate(Activation act, float *__restrict p, qsizetype n)
{
    switch (act) {
    case Activation::None:
        return;
    case Activation::Relu:
        for (qsizetype i = 0; i < n; ++i)
            p[i] = std::max(p[i], 0.0f);
        return;
    case Activation::ReluN1To1:
        for (qsizetype i = 0; i < n; ++i)
            p[i] = std::clamp(p[i], -1.0f, 1.0f);
        return;
    case Activation::Relu6:
        for (qsizetype i = 0; i < n; ++i)
            p[i] = std::clamp(p[i], 0.0f, 6.0f);
        return;
    }
}

void initBias(float *__restrict out, const Tensor *bias, int channels)
{
    if (bias)
        std::memcpy(out, bias->data.data(), sizeof(float) * channels);
    else
        std::fill(out, out + channels, 0.0f);
}

const Tensor *optional(const Op &op, std::size_t i, const std::vector<Tensor> &t)
{
    return i < op.inputs.size() && op.inputs[i] >= 0 ? &t[op.inputs[i]] : nullptr;
}

// Accumulates B output channels in registers over every tap and input channel of one pixel.
template<int B>
EKYC_KERNEL void convBlock(const Op &op, const float *src, int h, int w, int c, int oc, int iy0, int ix0, int co,
               const float *bias, float *__restrict out)
{
    float acc[B];
    for (int k = 0; k < B; ++k)
        acc[k] = bias ? bias[co + k] : 0.0f;
    for (int ky = 0; ky < op.filterH; ++ky) {
        const int iy = iy0 + ky * op.dilationH;
        if (iy < 0 || iy >= h)
            continue;
        for (int kx = 0; kx < op.filterW; ++kx) {
            const int ix = ix0 + kx * op.dilationW;
            if (ix < 0 || ix >= w)
                continue;
            const float *ip = src + (qsizetype(iy) * w + ix) * c;
            const float *wp = op.weights.data() + (qsizetype(ky) * op.filterW + kx) * c * oc + co;
            for (int ci = 0; ci < c; ++ci) {
                const float v = ip[ci];
                const float *wc = wp + qsizetype(ci) * oc;
                for (int k = 0; k < B; ++k)
                    acc[k] += v * wc[k];
            }
        }
    }
    for (int k = 0; k < B; ++k)
        out[co + k] = acc[k];
}

EKYC_KERNEL void conv2D(const Op &op, const Tensor &in, const Tensor *bias, Tensor &out)
{
    const int n = in.shape[0], h = in.shape[1], w = in.shape[2], c = in.shape[3];
    const int oh = out.shape[1], ow = out.shape[2], oc = out.shape[3];
    const float *b = bias ? bias->data.data() : nullptr;
    for (int batch = 0; batch < n; ++batch) {
        const float *src = in.data.data() + qsizetype(batch) * h * w * c;
        for (int oy = 0; oy < oh; ++oy) {
            for (int ox = 0; ox < ow; ++ox) {
                float *o = out.data.data() + ((qsizetype(batch) * oh + oy) * ow + ox) * oc;
                const int iy0 = oy * op.strideH - op.padTop, ix0 = ox * op.strideW - op.padLeft;
                int co = 0;
                for (; co + 16 <= oc; co += 16)
                    convBlock<16>(op, src, h, w, c, oc, iy0, ix0, co, b, o);
                for (; co + 8 <= oc; co += 8)
                    convBlock<8>(op, src, h, w, c, oc, iy0, ix0, co, b, o);
                for (; co + 4 <= oc; co += 4)
                    convBlock<4>(op, src, h, w, c, oc, iy0, ix0, co, b, o);
                for (; co < oc; ++co)
                    convBlock<1>(op, src, h, w, c, oc, iy0, ix0, co, b, o);
                activate(op.activation, o, oc);
            }
        }
    }
}

EKYC_KERNEL void depthwiseConv2D(const Op &op, const Tensor &in, const Tensor &filter, const Tensor *bias, Tensor &out)
{
    const int n = in.shape[0], h = in.shape[1], w = in.shape[2], c = in.shape[3];
    const int oh = out.shape[1], ow = out.shape[2], oc = out.shape[3];
    const int m = op.depthMultiplier;
    const float *src = in.data.data();
    const float *weights = filter.data.data();
    float *dst = out.data.data();
    for (int b = 0; b < n; ++b) {
        for (int oy = 0; oy < oh; ++oy) {
            for (int ox = 0; ox < ow; ++ox) {
                float *__restrict o = dst + ((qsizetype(b) * oh + oy) * ow + ox) * oc;
                initBias(o, bias, oc);
                const int iy0 = oy * op.strideH - op.padTop, ix0 = ox * op.strideW - op.padLeft;
                for (int ky = 0; ky < op.filterH; ++ky) {
                    const int iy = iy0 + ky * op.dilationH;
                    if (iy < 0 || iy >= h)
                        continue;
                    for (int kx = 0; kx < op.filterW; ++kx) {
                        const int ix = ix0 + kx * op.dilationW;
                        if (ix < 0 || ix >= w)
                            continue;
                        const float *__restrict ip = src + ((qsizetype(b) * h + iy) * w + ix) * c;
                        const float *__restrict wp = weights + (qsizetype(ky) * op.filterW + kx) * oc;
                        if (m == 1) {
                            for (int ci = 0; ci < c; ++ci)
                                o[ci] += ip[ci] * wp[ci];
                        } else {
                            for (int ci = 0; ci < c; ++ci)
                                for (int k = 0; k < m; ++k)
                                    o[ci * m + k] += ip[ci] * wp[ci * m + k];
                        }
                    }
                }
                activate(op.activation, o, oc);
            }
        }
    }
}

void pool2D(const Op &op, const Tensor &in, Tensor &out, bool average)
{
    const int n = in.shape[0], h = in.shape[1], w = in.shape[2], c = in.shape[3];
    const int oh = out.shape[1], ow = out.shape[2];
    const float *src = in.data.data();
    float *dst = out.data.data();
    for (int b = 0; b < n; ++b) {
        for (int oy = 0; oy < oh; ++oy) {
            const int iy0 = oy * op.strideH - op.padTop;
            const int yBegin = std::max(iy0, 0), yEnd = std::min(iy0 + op.filterH, h);
            for (int ox = 0; ox < ow; ++ox) {
                const int ix0 = ox * op.strideW - op.padLeft;
                const int xBegin = std::max(ix0, 0), xEnd = std::min(ix0 + op.filterW, w);
                float *__restrict o = dst + ((qsizetype(b) * oh + oy) * ow + ox) * c;
                std::fill(o, o + c, average ? 0.0f : -std::numeric_limits<float>::infinity());
                for (int iy = yBegin; iy < yEnd; ++iy) {
                    for (int ix = xBegin; ix < xEnd; ++ix) {
                        const float *__restrict ip = src + ((qsizetype(b) * h + iy) * w + ix) * c;
                        if (average)
                            for (int ci = 0; ci < c; ++ci)
                                o[ci] += ip[ci];
                        else
                            for (int ci = 0; ci < c; ++ci)
                                o[ci] = std::max(o[ci], ip[ci]);
                    }
                }
                if (average) {
                    // Only the pixels inside the image count, as for SAME padding at the borders.
                    const int count = std::max((yEnd - yBegin) * (xEnd - xBegin), 1);
                    for (int ci = 0; ci < c; ++ci)
                        o[ci] /= float(count);
                }
                activate(op.activation, o, c);
            }
        }
    }
}

template<typename F>
void broadcast(const Op &op, const Tensor &a, const Tensor &b, Tensor &out, F f)
{
    const float *pa = a.data.data(), *pb = b.data.data();
    float *__restrict po = out.data.data();
    const qsizetype n = qsizetype(out.data.size());
    if (a.data.size() == out.data.size() && b.data.size() == out.data.size()) {
        for (qsizetype i = 0; i < n; ++i)
            po[i] = f(pa[i], pb[i]);
        return;
    }
    const auto &d = op.outDims;
    const auto &sa = op.aStrides, &sb = op.bStrides;
    for (int i0 = 0; i0 < d[0]; ++i0)
        for (int i1 = 0; i1 < d[1]; ++i1)
            for (int i2 = 0; i2 < d[2]; ++i2) {
                const float *ra = pa + i0 * sa[0] + i1 * sa[1] + i2 * sa[2];
                const float *rb = pb + i0 * sb[0] + i1 * sb[1] + i2 * sb[2];
                for (int i3 = 0; i3 < d[3]; ++i3)
                    *po++ = f(ra[i3 * sa[3]], rb[i3 * sb[3]]);
            }
}

void pad(const Op &op, const Tensor &in, Tensor &out)
{
    std::array<int, 4> id{1, 1, 1, 1};
    const int shift = 4 - int(in.shape.size());
    for (std::size_t i = 0; i < in.shape.size(); ++i)
        id[shift + i] = in.shape[i];
    const auto &od = op.outDims;
    const auto &pb = op.padBefore;
    const float *src = in.data.data();
    float *dst = out.data.data();
    // Rows of the innermost axis, each written once: zeros, the input row (if any), zeros.
    for (int o0 = 0; o0 < od[0]; ++o0)
        for (int o1 = 0; o1 < od[1]; ++o1)
            for (int o2 = 0; o2 < od[2]; ++o2) {
                const int i0 = o0 - pb[0], i1 = o1 - pb[1], i2 = o2 - pb[2];
                if (i0 < 0 || i0 >= id[0] || i1 < 0 || i1 >= id[1] || i2 < 0 || i2 >= id[2]) {
                    std::fill(dst, dst + od[3], 0.0f);
                } else {
                    std::fill(dst, dst + pb[3], 0.0f);
                    std::memcpy(dst + pb[3], src + ((qsizetype(i0) * id[1] + i1) * id[2] + i2) * id[3], sizeof(float) * id[3]);
                    std::fill(dst + pb[3] + id[3], dst + od[3], 0.0f);
                }
                dst += od[3];
            }
}

void concatenation(const Op &op, const std::vector<Tensor> &t, Tensor &out)
{
    qsizetype outer = 1, inner = 1;
    for (int i = 0; i < op.axis; ++i)
        outer *= out.shape[i];
    for (std::size_t i = op.axis + 1; i < out.shape.size(); ++i)
        inner *= out.shape[i];
    float *dst = out.data.data();
    for (qsizetype o = 0; o < outer; ++o)
        for (int index : op.inputs) {
            const Tensor &in = t[index];
            const qsizetype chunk = in.shape[op.axis] * inner;
            std::memcpy(dst, in.data.data() + o * chunk, sizeof(float) * chunk);
            dst += chunk;
        }
    activate(op.activation, out.data.data(), qsizetype(out.data.size()));
}

void fullyConnected(const Op &op, const Tensor &in, const Tensor *bias, Tensor &out)
{
    const int outputs = out.shape.back();
    const qsizetype batches = qsizetype(out.data.size()) / outputs;
    const int inputs = int(qsizetype(in.data.size()) / batches);
    for (qsizetype b = 0; b < batches; ++b) {
        float *__restrict o = out.data.data() + b * outputs;
        initBias(o, bias, outputs);
        const float *x = in.data.data() + b * inputs;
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
    const int depth = in.shape.empty() ? 1 : in.shape.back();
    const qsizetype rows = qsizetype(in.data.size()) / depth;
    for (qsizetype r = 0; r < rows; ++r) {
        const float *x = in.data.data() + r * depth;
        float *y = out.data.data() + r * depth;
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
    std::array<int, 4> id{1, 1, 1, 1};
    const int shift = 4 - int(in.shape.size());
    for (std::size_t i = 0; i < in.shape.size(); ++i)
        id[shift + i] = in.shape[i];
    std::array<qsizetype, 4> os{}; // output strides, 0 along reduced axes
    qsizetype stride = 1;
    for (int i = 3; i >= 0; --i) {
        os[i] = op.reduced[i] ? 0 : stride;
        if (!op.reduced[i])
            stride *= id[i];
    }
    std::vector<double> sums(out.data.size(), 0.0);
    const float *src = in.data.data();
    for (int i0 = 0; i0 < id[0]; ++i0)
        for (int i1 = 0; i1 < id[1]; ++i1)
            for (int i2 = 0; i2 < id[2]; ++i2) {
                double *row = sums.data() + i0 * os[0] + i1 * os[1] + i2 * os[2];
                for (int i3 = 0; i3 < id[3]; ++i3)
                    row[i3 * os[3]] += *src++;
            }
    const double count = double(in.data.size()) / double(out.data.size());
    for (std::size_t i = 0; i < sums.size(); ++i)
        out.data[i] = float(sums[i] / count);
}

template<typename F>
void unary(const Tensor &in, Tensor &out, F f)
{
    const float *__restrict x = in.data.data();
    float *__restrict y = out.data.data();
    const qsizetype n = qsizetype(in.data.size());
    for (qsizetype i = 0; i < n; ++i)
        y[i] = f(x[i]);
}

void runOp(const Op &op, std::vector<Tensor> &t)
{
    Tensor &out = t[op.output];
    const Tensor &in = t[op.inputs[0]];
    switch (op.type) {
    case OpType::Conv2D:
        conv2D(op, in, optional(op, 2, t), out);
        break;
    case OpType::DepthwiseConv2D:
        depthwiseConv2D(op, in, t[op.inputs[1]], optional(op, 2, t), out);
        break;
    case OpType::Add:
        broadcast(op, in, t[op.inputs[1]], out, [](float a, float b) { return a + b; });
        activate(op.activation, out.data.data(), qsizetype(out.data.size()));
        break;
    case OpType::Mul:
        broadcast(op, in, t[op.inputs[1]], out, [](float a, float b) { return a * b; });
        activate(op.activation, out.data.data(), qsizetype(out.data.size()));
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
        std::copy(in.data.begin(), in.data.end(), out.data.begin());
        break;
    case OpType::Concatenation:
        concatenation(op, t, out);
        break;
    case OpType::FullyConnected:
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

void Graph::invoke()
{
    for (const Op &op : ops)
        runOp(op, tensors);
}

} // namespace ekyc::tflite
