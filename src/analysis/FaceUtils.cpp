/*
 * Decodes a single-shot face detector's raw outputs into Detections. getAnchors lays out the
 * anchor grid. process picks each anchor's best score. convertToDetections keeps the anchors above
 * the threshold and decodes their boxes and keypoints relative to their anchor. The helpers at the
 * end drop non-finite boxes and one fixed rounded box. Anchors and raw box rows must follow the
 * same order.
 */
#include "analysis/FaceUtils.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace ekyc {

namespace {

// Scales spread linearly from minScale to maxScale across the strides. Example: min 0.1, max 0.9,
// five strides and index 2 give 0.1 + 0.8 * 2 / 4 = 0.5; a single stride takes the midpoint.
double calculateScale(double minScale, double maxScale, int strideIndex, int numStrides)
{
    if (numStrides == 1)
        return (minScale + maxScale) * 0.5;
    return minScale + (maxScale - minScale) * strideIndex / (numStrides - 1.0);
}

} // namespace

std::vector<Anchor> getAnchors(const AnchorOption &options)
{
    std::vector<Anchor> anchors;
    // A stride count that differs from numLayers gives no anchors, which process then rejects as
    // too short.
    if (int(options.strides.size()) != options.numLayers)
        return anchors;

    int layerId = 0;
    while (layerId < options.numLayers) {
        std::vector<double> anchorHeight;
        std::vector<double> anchorWidth;

        // Consecutive layers with the same stride share one feature map. Their anchor shapes are
        // collected into one list, so each cell gets all of them.
        int lastSameStrideLayer = layerId;
        while (lastSameStrideLayer < int(options.strides.size())
               && options.strides[lastSameStrideLayer] == options.strides[layerId]) {
            const double scale = calculateScale(options.minScale, options.maxScale, lastSameStrideLayer,
                                                int(options.strides.size()));
            // With reduceBoxesInLowestLayer the first layer gets three shapes: ratio 1 at the
            // fixed scale 0.1, and ratios 2 and 0.5 at the layer's scale.
            if (lastSameStrideLayer == 0 && options.reduceBoxesInLowestLayer) {
                for (double ratio : {1.0, 2.0, 0.5}) {
                    const double s = ratio == 1.0 ? 0.1 : scale;
                    anchorHeight.push_back(s / std::sqrt(ratio));
                    anchorWidth.push_back(s * std::sqrt(ratio));
                }
            } else {
                for (double ratio : options.aspectRatios) {
                    anchorHeight.push_back(scale / std::sqrt(ratio));
                    anchorWidth.push_back(scale * std::sqrt(ratio));
                }
                // Adds one more anchor at the geometric mean of this scale and the next, and the
                // last layer uses 1.0 as the next scale. Example: scales 0.5 and 0.9 give
                // sqrt(0.45), about 0.67.
                if (options.interpolatedScaleAspectRatio > 0) {
                    const double scaleNext = lastSameStrideLayer == int(options.strides.size()) - 1
                        ? 1.0
                        : calculateScale(options.minScale, options.maxScale, lastSameStrideLayer + 1,
                                         int(options.strides.size()));
                    const double s = std::sqrt(scale * scaleNext);
                    anchorHeight.push_back(s / std::sqrt(options.interpolatedScaleAspectRatio));
                    anchorWidth.push_back(s * std::sqrt(options.interpolatedScaleAspectRatio));
                }
            }
            ++lastSameStrideLayer;
        }

        int featureMapHeight;
        int featureMapWidth;
        // Explicit feature map sizes take priority. Otherwise the size is the input size divided
        // by the stride and rounded up, so 256 / 16 gives 16 cells and 250 / 16 also gives 16.
        if (options.featureMapHeightSize() > 0) {
            featureMapHeight = options.featureMapHeight[layerId];
            featureMapWidth = options.featureMapWidth[layerId];
        } else {
            const int stride = options.strides[layerId];
            featureMapHeight = int(std::ceil(1.0 * options.inputSizeHeight / stride));
            featureMapWidth = int(std::ceil(1.0 * options.inputSizeWidth / stride));
        }

        // Anchors go row by row, then column, then shape. decodeBox pairs box row i with anchor i,
        // so this order must match the model's.
        for (int y = 0; y < featureMapHeight; ++y) {
            for (int x = 0; x < featureMapWidth; ++x) {
                for (std::size_t k = 0; k < anchorHeight.size(); ++k) {
                    Anchor a;
                    // Example: with offset 0.5 and 16 columns, column 0 is centred at 0.03125 and
                    // column 15 at 0.96875.
                    a.xCenter = (x + options.anchorOffsetX) / featureMapWidth;
                    a.yCenter = (y + options.anchorOffsetY) / featureMapHeight;
                    // fixedAnchorSize makes every anchor 1 by 1, so the decoded sizes rest on the
                    // raw values and the scales alone.
                    a.w = options.fixedAnchorSize ? 1.0 : anchorWidth[k];
                    a.h = options.fixedAnchorSize ? 1.0 : anchorHeight[k];
                    anchors.push_back(a);
                }
            }
        }
        layerId = lastSameStrideLayer;
    }
    return anchors;
}

std::vector<Detection> process(const OptionsFace &options, std::span<const float> rawScores,
                               std::span<const float> rawBoxes, const std::vector<Anchor> &anchors)
{
    const auto boxes = std::size_t(options.numBoxes);
    // Checked up front because the score loop and decodeBox index the spans without bounds checks.
    if (anchors.size() < boxes || rawScores.size() < boxes * options.numClasses
        || rawBoxes.size() < boxes * options.numCoords)
        throw std::invalid_argument("face detector output is shorter than its anchors need");

    std::vector<double> detectionScores(boxes);
    std::vector<int> detectionClasses(boxes);
    for (std::size_t i = 0; i < boxes; ++i) {
        int classId = -1;
        // A score at or below this starting value never wins, so such an anchor keeps class -1 and
        // this tiny score.
        double maxScore = std::numeric_limits<double>::denorm_min();
        for (int c = 0; c < options.numClasses; ++c) {
            double score = rawScores[i * options.numClasses + c];
            if (options.sigmoidScore) {
                // NaN compares false here and stays NaN, so it never beats the starting score.
                if (options.scoreClippingThresh > 0) {
                    if (score < -options.scoreClippingThresh)
                        score = -options.scoreClippingThresh;
                    if (score > options.scoreClippingThresh)
                        score = options.scoreClippingThresh;
                }
                // Example: with a clipping threshold of 5, a raw 8 is clipped to 5 and becomes
                // about 0.993; a raw 0 becomes 0.5.
                score = 1.0 / (1.0 + std::exp(-score));
            }
            if (maxScore < score) {
                maxScore = score;
                classId = c;
            }
        }
        detectionScores[i] = maxScore;
        detectionClasses[i] = classId;
    }
    return convertToDetections(rawBoxes, anchors, detectionScores, detectionClasses, options);
}

std::vector<Detection> convertToDetections(std::span<const float> rawBoxes, const std::vector<Anchor> &anchors,
                                           const std::vector<double> &detectionScores,
                                           const std::vector<int> & /*detectionClasses*/,
                                           const OptionsFace &options)
{
    std::vector<Detection> detections;
    for (std::size_t i = 0; i < detectionScores.size(); ++i) {
        // Low-scoring anchors are skipped before decoding, so decodeBox runs only for kept
        // anchors.
        if (detectionScores[i] < options.minScoreThresh)
            continue;
        DecodedBox box = decodeBox(rawBoxes, int(i), anchors, options);
        // Mirrors y within 0..1, so ymin and ymax trade places: 0.2..0.6 becomes 0.4..0.8.
        // Keypoint y values sit in the odd slots 5, 7 and so on.
        if (options.flipVertically) {
            const double yMin = box[0];
            box[0] = 1.0 - box[2];
            box[2] = 1.0 - yMin;
            for (int k = 0; k < options.numKeypoints; ++k)
                box[5 + 2 * k] = 1.0 - box[5 + 2 * k];
        }
        detections.push_back(convertToDetection(detectionScores[i], box));
    }
    return detections;
}

// The box holds ymin, xmin, ymax, xmax, then x and y for each keypoint. Six landmarks are always
// read, and any slots decodeBox did not fill stay zero.
Detection convertToDetection(double score, const DecodedBox &box)
{
    Detection d;
    d.score = score;
    d.xMin = box[1];
    d.yMin = box[0];
    d.width = box[3] - box[1];
    d.height = box[2] - box[0];
    for (int k = 0; k < 6; ++k)
        d.landmarks[k] = {box[4 + 2 * k], box[5 + 2 * k]};
    return d;
}

DecodedBox decodeBox(std::span<const float> rawBoxes, int i, const std::vector<Anchor> &anchors,
                     const OptionsFace &options)
{
    const std::size_t row = std::size_t(i) * options.numCoords;
    const Anchor &anchor = anchors[i];
    const auto raw = [&](int k) { return double(rawBoxes[row + k]); };

    const int b = options.boxCoordOffset;
    // By default a row reads y, x, h, w. reverseOutputOrder reads x, y, w, h, and swaps each
    // keypoint's pair the same way.
    double xCenter = options.reverseOutputOrder ? raw(b) : raw(b + 1);
    double yCenter = options.reverseOutputOrder ? raw(b + 1) : raw(b);
    double w = options.reverseOutputOrder ? raw(b + 2) : raw(b + 3);
    double h = options.reverseOutputOrder ? raw(b + 3) : raw(b + 2);

    // Offsets are scaled, then measured in anchor sizes from the anchor centre. Example: raw 32
    // with xScale 128, anchor width 1 and centre 0.5 gives 0.75.
    xCenter = xCenter / options.xScale * anchor.w + anchor.xCenter;
    yCenter = yCenter / options.yScale * anchor.h + anchor.yCenter;
    // With exponential sizes a raw 0 gives exactly the anchor size; with linear sizes a raw 0
    // gives a zero-size box.
    if (options.applyExponentialOnBoxSize) {
        h = std::exp(h / options.hScale) * anchor.h;
        w = std::exp(w / options.wScale) * anchor.w;
    } else {
        h = h / options.hScale * anchor.h;
        w = w / options.wScale * anchor.w;
    }

    DecodedBox box{};
    box[0] = yCenter - h / 2.0;
    box[1] = xCenter - w / 2.0;
    box[2] = yCenter + h / 2.0;
    box[3] = xCenter + w / 2.0;

    for (int k = 0; k < options.numKeypoints; ++k) {
        const int offset = options.keypointCoordOffset + k * options.numValuesPerKeypoint;
        const double kx = options.reverseOutputOrder ? raw(offset) : raw(offset + 1);
        const double ky = options.reverseOutputOrder ? raw(offset + 1) : raw(offset);
        box[4 + 2 * k] = kx / options.xScale * anchor.w + anchor.xCenter;
        box[5 + 2 * k] = ky / options.yScale * anchor.h + anchor.yCenter;
    }
    return box;
}

// Returns the index of the last detection whose xMin, yMin, height and width round to these
// hundredths, or -1 when none does.
int inCorrectIndex(const std::vector<Detection> &detections)
{
    // std::round rounds halves away from zero; a value that is not finite never equals the targets.
    const auto hundredths = [](double v) { return std::round(v * 100); };
    int index = -1;
    for (std::size_t i = 0; i < detections.size(); ++i) {
        const Detection &d = detections[i];
        if (hundredths(d.xMin) == 89 && hundredths(d.yMin) == 2 && hundredths(d.height) == 9
            && hundredths(d.width) == 9)
            index = int(i);
    }
    return index;
}

// Removes at most one detection, the last match, even when several match.
void removeInCorrectIndex(std::vector<Detection> &detections)
{
    const int index = inCorrectIndex(detections);
    if (index >= 0)
        detections.erase(detections.begin() + index);
}

bool isFinite(const Detection &d)
{
    if (!std::isfinite(d.score) || !std::isfinite(d.xMin) || !std::isfinite(d.yMin) || !std::isfinite(d.width)
        || !std::isfinite(d.height))
        return false;
    return std::all_of(d.landmarks.begin(), d.landmarks.end(),
                       [](const Landmark &l) { return std::isfinite(l.x) && std::isfinite(l.y); });
}

} // namespace ekyc
