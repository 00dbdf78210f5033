#pragma once

#include <QString>
#include <QStringList>

namespace ekyc {

// Hides secrets in console lines: the line keeps its wording, the secret becomes "***".
class SecretMask
{
public:
    static inline const QString mask = QStringLiteral("***");

    // A non-empty secret becomes "***"; an empty one stays empty (nothing to hide).
    static QString value(const QString &secret);

    // Masks the values of the named members in a JSON text. Works on text that is not valid JSON too,
    // since such text is printed before it is decoded.
    static QString jsonMembers(const QString &text, const QStringList &keys);
};

} // namespace ekyc
