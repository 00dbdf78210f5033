#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

namespace ekyc {

class Context;

// What the capture uploads share: the picture files they write (also the flow's ID photos), the
// answer text, and the message when something fails on the way.
class CaptureOutput
{
public:
    CaptureOutput() = delete;

    // Encodes as JPEG at quality 100. Throws std::runtime_error naming `fileName` on failure (a null
    // image included).
    static QByteArray jpeg(const QImage &image, const QString &fileName);
    // jpeg() written (replacing) as `fileName` in the module's temporary folder; returns the path.
    static QString writeJpeg(const QImage &image, const QString &fileName);
    // The answer body as UTF-8 text; throws DecodeError for bytes that are not UTF-8.
    static QString answerText(const QByteArray &body);
    // Prints what failed and shows the error toast while the page is there.
    static void reportFailure(const Context &context, const char *operation, const std::exception &error);
};

} // namespace ekyc
