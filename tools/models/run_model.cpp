// ekyc-tflite-run: runs a .tflite model on an image or a raw float32 file and prints the outputs.
#include "ModelInput.h"
#include "analysis/tflite/Interpreter.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QTextStream>

#include <algorithm>
#include <cstring>

using namespace ekyc::tflite;
using ekyc::models::imageInput;

namespace {

// Copies size / 4 floats in the host's byte order; up to three trailing bytes are ignored, and an
// empty file gives an empty vector.
std::vector<float> rawInput(const QByteArray &bytes)
{
    std::vector<float> values(bytes.size() / sizeof(float));
    std::memcpy(values.data(), bytes.constData(), values.size() * sizeof(float));
    return values;
}

// For example, the shape {1, 256, 256, 3} prints as "[1,256,256,3]".
QString shapeText(const std::vector<int> &shape)
{
    QStringList parts;
    for (int d : shape)
        parts << QString::number(d);
    return QLatin1Char('[') + parts.join(QLatin1Char(',')) + QLatin1Char(']');
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Runs a .tflite model on an image (stretched to the input size, values (v - mean) / std) or on a "
        "file of little-endian float32 values, and prints every output."));
    parser.addHelpOption();
    // Option values stay text until they are converted with toFloat when the image input is built.
    parser.addOption({QStringLiteral("mean"), QStringLiteral("Subtracted from each pixel value (default 0)."), QStringLiteral("m"), QStringLiteral("0")});
    parser.addOption({QStringLiteral("std"), QStringLiteral("Pixel values are divided by it (default 1)."), QStringLiteral("s"), QStringLiteral("1")});
    parser.addOption({QStringLiteral("raw"), QStringLiteral("The input is raw float32, not an image.")});
    parser.addPositionalArgument(QStringLiteral("model"), QStringLiteral("The .tflite file."));
    parser.addPositionalArgument(QStringLiteral("input"), QStringLiteral("An image, or a raw float32 file with --raw."));
    parser.process(app);
    QTextStream out(stdout), err(stderr);
    const QStringList args = parser.positionalArguments();
    if (args.size() != 2) {
        err << parser.helpText();
        return 2;
    }
    try {
        const auto model = Interpreter::fromFile(args[0]);
        // Only one input vector is built, so models with another input count are refused here.
        if (model->inputs().size() != 1)
            throw ModelError("only models with one input are supported here");
        const TensorInfo &in = model->inputs().front();
        std::vector<float> input;
        if (parser.isSet(QStringLiteral("raw"))) {
            QFile file(args[1]);
            if (!file.open(QIODevice::ReadOnly))
                throw ModelError(("cannot read " + args[1]).toStdString());
            input = rawInput(file.readAll());
        } else {
            QImage image(args[1]);
            if (image.isNull())
                throw ModelError(("cannot read image " + args[1]).toStdString());
            input = imageInput(image, in, parser.value(QStringLiteral("mean")).toFloat(),
                               parser.value(QStringLiteral("std")).toFloat());
        }
        // run returns one float vector per output, in the order of model->outputs(), which the
        // loop uses for names and shapes.
        const auto outputs = model->run(input);
        out << "input " << in.name << ' ' << shapeText(in.shape) << '\n';
        for (std::size_t i = 0; i < outputs.size(); ++i) {
            const auto &values = outputs[i];
            out << "output " << i << ' ' << model->outputs()[i].name << ' ' << shapeText(model->outputs()[i].shape) << '\n';
            for (float v : values)
                out << v << ' ';
            // max_element gives the first of equal largest values; for an empty output it returns
            // end, which prints as 0.
            out << "\nargmax " << (std::max_element(values.begin(), values.end()) - values.begin()) << '\n';
        }
    } catch (const ModelError &e) {
        err << "error: " << e.what() << '\n';
        return 1;
    }
    return 0;
}
