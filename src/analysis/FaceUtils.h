#pragma once

#include "analysis/Detection.h"

#include <array>
#include <span>
#include <vector>

namespace ekyc {

// One anchor of the detector's fixed grid, relative to the model input.
struct Anchor
{
    double xCenter = 0;
    double yCenter = 0;
    double h = 0;
    double w = 0;
};

// Decoding settings of the face detector model.
struct OptionsFace
{
    int numClasses = 1;
    int numBoxes = 896;
    int numCoords = 16;
    int keypointCoordOffset = 4;
    double scoreClippingThresh = 100.0;
    double minScoreThresh = 0.8;
    int numKeypoints = 6;
    int numValuesPerKeypoint = 2;
    int boxCoordOffset = 0;
    double xScale = 256.0;
    double yScale = 256.0;
    double wScale = 256.0;
    double hScale = 256.0;
    bool applyExponentialOnBoxSize = false;
    bool reverseOutputOrder = true;
    bool sigmoidScore = true;
    bool flipVertically = false;
};

// Anchor grid settings of the face detector model.
struct AnchorOption
{
    int inputSizeWidth = 256;
    int inputSizeHeight = 256;
    double minScale = 0.1484375;
    double maxScale = 0.75;
    double anchorOffsetX = 0.5;
    double anchorOffsetY = 0.5;
    int numLayers = 4;
    std::vector<int> featureMapWidth;
    std::vector<int> featureMapHeight;
    std::vector<int> strides{16, 32, 32, 32};
    std::vector<double> aspectRatios{1.0};
    bool reduceBoxesInLowestLayer = false;
    double interpolatedScaleAspectRatio = 1.0;
    bool fixedAnchorSize = true;

    int featureMapHeightSize() const { return int(featureMapHeight.size()); }
};

// Box of one anchor: yMin, xMin, yMax, xMax, then x and y of the six keypoints.
using DecodedBox = std::array<double, 16>;

std::vector<Anchor> getAnchors(const AnchorOption &options);

// Throws std::invalid_argument when the raw outputs are shorter than the anchors need.
std::vector<Detection> process(const OptionsFace &options, std::span<const float> rawScores,
                               std::span<const float> rawBoxes, const std::vector<Anchor> &anchors);

std::vector<Detection> convertToDetections(std::span<const float> rawBoxes, const std::vector<Anchor> &anchors,
                                           const std::vector<double> &detectionScores,
                                           const std::vector<int> &detectionClasses, const OptionsFace &options);

Detection convertToDetection(double score, const DecodedBox &box);

DecodedBox decodeBox(std::span<const float> rawBoxes, int i, const std::vector<Anchor> &anchors,
                     const OptionsFace &options);

// The detector reports one fixed spot near the top-right corner on every frame; these find and drop it.
// Index of the last detection on that spot, or -1.
int inCorrectIndex(const std::vector<Detection> &detections);
void removeInCorrectIndex(std::vector<Detection> &detections);

bool isFinite(const Detection &detection);

} // namespace ekyc
