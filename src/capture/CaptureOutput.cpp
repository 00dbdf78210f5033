/*
 * Holds the helpers the capture uploads share. They encode a QImage as JPEG in memory and write it
 * to the module's temporary folder, turn an answer body into strictly checked UTF-8 text, and
 * report a failed operation on the console and, while the page is mounted, as a toast.
 */
#include "capture/CaptureOutput.h"

#include "api/models/JsonReader.h"
#include "core/FailureText.h"
#include "core/ToastHelper.h"
#include "platform/Console.h"
#include "platform/Context.h"
#include "platform/TemporaryDirectory.h"

#include <QBuffer>
#include <QStringDecoder>

#include <stdexcept>

namespace ekyc {

QByteArray CaptureOutput::jpeg(const QImage &image, const QString &fileName)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // A null image is rejected explicitly, and a failed save at quality 100 throws as well.
    if (image.isNull() || !image.save(&buffer, "JPEG", 100))
        throw std::runtime_error("cannot encode " + fileName.toStdString());
    return bytes;
}

QString CaptureOutput::writeJpeg(const QImage &image, const QString &fileName)
{
    return TemporaryDirectory::writeFile(fileName, jpeg(image, fileName));
}

QString CaptureOutput::answerText(const QByteArray &body)
{
    // With the Stateless flag no partial state is kept, so a multi-byte sequence cut off at the
    // end of the body counts as an error.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(body);
    if (decoder.hasError())
        throw DecodeError("the answer is not UTF-8 text");
    return text;
}

void CaptureOutput::reportFailure(const Context &context, const char *operation, const std::exception &error)
{
    Console::print(QString::fromUtf8(operation) + QStringLiteral(" failed: ") + QString::fromUtf8(error.what()));
    // The console line is always printed; the toast needs the page to still be mounted.
    if (context.mounted())
        ToastHelper::showError(context, generalFailureText());
}

} // namespace ekyc
