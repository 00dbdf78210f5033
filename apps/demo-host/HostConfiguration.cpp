/*
 * Reads the host configuration file and keeps its text only if it parses as a JSON object;
 * otherwise it returns nothing and writes the reason into the caller's error string.
 */
#include "HostConfiguration.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

namespace ekyc::demo {

std::optional<HostConfiguration> HostConfiguration::load(const QString &path, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("Cannot read %1: %2").arg(path, file.errorString());
        return std::nullopt;
    }
    const QByteArray bytes = file.readAll();
    QJsonParseError parse;
    const QJsonDocument json = QJsonDocument::fromJson(bytes, &parse);
    if (parse.error != QJsonParseError::NoError) {
        *error = QStringLiteral("%1 is no valid JSON (offset %2): %3").arg(path).arg(parse.offset).arg(parse.errorString());
        return std::nullopt;
    }
    if (!json.isObject()) {
        *error = QStringLiteral("%1 must hold a JSON object").arg(path);
        return std::nullopt;
    }
    // The trimmed original text is kept rather than a reserialization, so the module receives the
    // keys exactly as written.
    return HostConfiguration{QString::fromUtf8(bytes).trimmed()};
}

} // namespace ekyc::demo
