#include "core/SecretMask.h"

#include <QRegularExpression>

namespace ekyc {

QString SecretMask::value(const QString &secret)
{
    return secret.isEmpty() ? secret : mask;
}

QString SecretMask::jsonMembers(const QString &text, const QStringList &keys)
{
    QString result = text;
    for (const QString &key : keys) {
        // "key" : <string, escapes allowed, maybe unterminated> | <bare value other than null>
        const QRegularExpression member(
            QStringLiteral(R"("%1"\s*:\s*("(?:[^"\\]|\\.)*"?|(?!null\b)[^,}\]\s]+))")
                .arg(QRegularExpression::escape(key)));
        QString masked;
        qsizetype copied = 0;
        for (auto it = member.globalMatch(result); it.hasNext();) {
            const auto match = it.next();
            masked += QStringView(result).mid(copied, match.capturedStart(1) - copied);
            masked += match.captured(1) == QLatin1String("\"\"") ? match.captured(1)
                                                                 : QLatin1Char('"') + mask + QLatin1Char('"');
            copied = match.capturedEnd(1);
        }
        masked += QStringView(result).mid(copied);
        result = masked;
    }
    return result;
}

} // namespace ekyc
