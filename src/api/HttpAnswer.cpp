/*
 * Turns an answer's body into text for the console, decoding by the Content-Type charset.
 */
#include "api/HttpAnswer.h"

#include <QStringDecoder>

namespace ekyc {

QString HttpAnswer::bodyText() const
{
    QByteArray charset = "UTF-8";
    for (const auto &[name, value] : headers) {
        if (name.compare("Content-Type", Qt::CaseInsensitive) != 0)
            continue;
        const qsizetype at = value.toLower().indexOf("charset=");
        if (at >= 0)
            charset = value.mid(at + 8).split(';').first().trimmed().replace('"', "");
    }
    QStringDecoder decoder(charset.constData());
    if (!decoder.isValid())
        decoder = QStringDecoder(QStringDecoder::Utf8);
    return decoder(body);
}

QString HttpAnswer::printed(QString (*printable)(const QString &body)) const
{
    return printedStatus() + u' ' + printable(bodyText());
}

QString HttpAnswer::printedStatus() const
{
    return QStringLiteral("HTTP %1").arg(statusCode);
}

} // namespace ekyc
