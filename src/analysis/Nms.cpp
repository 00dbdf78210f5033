/*
 * Suppresses overlapping detections: boxes are scaled to pixels and ordered by score, then the
 * highest remaining box is kept and removes every remaining box that overlaps it more than the
 * threshold, until none remain.
 */
#include "analysis/Nms.h"

#include <algorithm>
#include <cmath>

namespace ekyc {

namespace {

constexpr double overlapThreshold = 0.3;

} // namespace

std::vector<Detection> origNms(const std::vector<Detection> &detections, int imageWidth, int imageHeight)
{
    const std::size_t n = detections.size();
    if (n == 0)
        return {};

    // Corners and areas are in pixels; e.g. xMin 0.1 and width 0.2 on a 100-pixel-wide image give
    // x1 10 and x2 30.
    std::vector<double> x1(n), x2(n), y1(n), y2(n), scores(n), areas(n);
    for (std::size_t i = 0; i < n; ++i) {
        const Detection &d = detections[i];
        x1[i] = d.xMin * imageWidth;
        x2[i] = (d.xMin + d.width) * imageWidth;
        y1[i] = d.yMin * imageHeight;
        y2[i] = (d.yMin + d.height) * imageHeight;
        scores[i] = d.score;
        areas[i] = (x2[i] - x1[i]) * (y2[i] - y1[i]);
    }

    // Each sorted score maps to the first detection holding it: detections that repeat an earlier
    // score never enter the order, and that first one may enter it several times.
    std::vector<double> sorted = scores;
    std::stable_sort(sorted.begin(), sorted.end());
    std::vector<std::size_t> order;
    order.reserve(n);
    for (double v : sorted)
        order.push_back(std::size_t(std::find(scores.begin(), scores.end(), v) - scores.begin()));

    std::vector<std::size_t> keep;
    while (!order.empty()) {
        const std::size_t last = order.back();
        std::vector<std::size_t> toRemove;
        for (std::size_t j = 0; j + 1 < order.size(); ++j) {
            const std::size_t other = order[j];
            const double w = std::max(std::min(x2[other], x2[last]) - std::max(x1[other], x1[last]), 0.0);
            const double h = std::max(std::min(y2[other], y2[last]) - std::max(y1[other], y1[last]), 0.0);
            const double inter = w * h;
            // Intersection over union; e.g. boxes [0,10]x[0,10] and [5,15]x[0,10] intersect in 50
            // of a union of 150, so 0.33 exceeds 0.3 and the lower-scoring one is removed.
            const double overlap = inter / (areas[other] + areas[last] - inter);
            if (overlap > overlapThreshold)
                toRemove.push_back(other);
        }
        keep.push_back(last);
        order.pop_back();
        // Erases one occurrence of each overlapping index from the order, and skips an index that
        // is no longer there.
        for (std::size_t r : toRemove) {
            const auto it = std::find(order.begin(), order.end(), r);
            if (it != order.end())
                order.erase(it);
        }
    }

    std::vector<Detection> result;
    result.reserve(keep.size());
    for (std::size_t i : keep)
        result.push_back(detections[i]);
    return result;
}

} // namespace ekyc
