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

    // Masks, at any depth, the value of every member whose key, escapes decoded, is one of `keys`
    // (null and "" stay as they are); the rest of the text keeps its form. A text that cannot be
    // read as JSON (or nests too deep) cannot be masked safely: only its length is shown.
    static QString jsonMembers(const QString &text, const QStringList &keys);
};

} // namespace ekyc
