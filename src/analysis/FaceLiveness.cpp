/*
 * Wraps the face-liveness classifier. Construction loads it from the assets or takes a caller's
 * interpreter. predict logs the input shape, then times preprocessing and the model run separately
 * and prints both times.
 */
#include "analysis/FaceLiveness.h"

#include "analysis/ModelAssets.h"
#include "platform/Console.h"
#include "platform/Platform.h"

#include <QElapsedTimer>
#include <QStringList>

namespace ekyc {

namespace {

// Called from the base initializer, so on non-iOS platforms the notice prints before the model
// loads.
QString loadNotice()
{
    if (!Platform::isIOS())
        Console::print(QStringLiteral("init model"));
    return ModelAssets::faceLiveness;
}

QString seconds(const QElapsedTimer &timer)
{
    // Example: 1500000 ns elapsed prints 0.0015.
    return QString::number(timer.nsecsElapsed() / 1e9);
}

} // namespace

FaceLiveness::FaceLiveness()
    : ImageClassifier(loadNotice(), classCount)
{
}

FaceLiveness::FaceLiveness(std::shared_ptr<tflite::Interpreter> interpreter)
    : ImageClassifier(std::move(interpreter), classCount)
{
}

std::optional<std::vector<float>> FaceLiveness::predict(const QImage &image) const
{
    if (!interpreter()) {
        Console::print(QStringLiteral("Interpreter not initialized"));
        return std::nullopt;
    }
    QElapsedTimer timer;
    timer.start();
    QStringList shape;
    for (int d : interpreter()->inputs()[0].shape)
        shape << QString::number(d);
    Console::print(QStringLiteral("tensor output = [") + shape.join(QStringLiteral(", ")) + QLatin1Char(']'));
    const std::vector<float> input = getProcessedImage(image);
    Console::print(QStringLiteral("preprocess time for recog: ") + seconds(timer));
    Console::print(QStringLiteral("interpreter"));
    timer.restart();
    // Unlike CardLiveness, the scores are returned without trimming.
    std::vector<float> scores = runModel(input);
    Console::print(QStringLiteral("Recog time: ") + seconds(timer));
    return scores;
}

} // namespace ekyc
