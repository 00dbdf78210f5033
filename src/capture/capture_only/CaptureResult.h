#pragma once

#include <QByteArray>
#include <QString>

#include <nlohmann/json.hpp>

#include <optional>

namespace ekyc {

// The result the capture-only screens hand to the host with "close_capture": the paths of the files
// this module wrote and the back-office answers as the service sent them (null when not part of
// this result). Written without indentation, in the member order the host's parser was built on.
class CaptureResult
{
public:
    using Json = nlohmann::ordered_json;

    // A back-office answer body parsed for the result, keeping its member order. Throws DecodeError
    // when the body is not UTF-8 JSON text (or nests deeper than any real answer), and when one of its
    // objects names a member twice.
    static Json parseAnswer(const QByteArray &body);

    static QString front(const QString &frontPath, const Json &frontAnswer);
    static QString back(const QString &frontPath, const QString &backPath, const Json &frontAnswer,
                        const Json &backAnswer);
    static QString liveness(const QString &videoPath, const QString &imagePath, const Json &livenessAnswer);

    // A result as the console shows it: the paths and the screen in clear, the answers as
    // ApiKROHelper::printable shows them.
    static QString printable(const QString &result);
};

} // namespace ekyc
