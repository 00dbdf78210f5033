#pragma once

#include <QString>
#include <QStringList>

namespace ekyc {

// Hides secrets and the customer's personal data in console lines (on a phone the console is the
// device log): the line keeps its wording, the hidden value becomes "***".
class SecretMask
{
public:
    static inline const QString mask = QStringLiteral("***");

    // A non-empty secret or personal value becomes "***"; an empty one stays empty (nothing to hide).
    static QString value(const QString &secret);

    // Every text, number and boolean of a JSON text is masked, at any depth, unless its member's key,
    // escapes decoded, is one of `shownKeys` (an element of a list counts as its list's member; null
    // and "" stay as they are); the rest of the text keeps its form, member names included. A text
    // that cannot be read as JSON (or nests too deep) cannot be masked safely: only its length is shown.
    static QString jsonMembersExcept(const QString &text, const QStringList &shownKeys);
    // A request or answer body of the bank's API, or an analytics event's text, as the console shows
    // it. It fails closed: only the values of members known to carry neither a secret nor personal
    // data are shown (the envelope's status, code, message, path and request id, status codes, flags,
    // step and product codes, province, district, ward and branch codes); a member nobody listed
    // reads "***".
    static QString apiJson(const QString &text);
    // A request's address as the console shows it: the query's values masked by the same members as
    // apiJson (a value without a name too); the rest as it is.
    static QString url(const QString &url);
};

} // namespace ekyc
