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

    // Masks, at any depth, the value of every member whose key, escapes decoded, is one of `keys`
    // (null and "" stay as they are); the rest of the text keeps its form. A text that cannot be
    // read as JSON (or nests too deep) cannot be masked safely: only its length is shown.
    static QString jsonMembers(const QString &text, const QStringList &keys);
    // The other way round, for texts whose members the module does not all know: every text, number
    // and boolean is masked unless its member's key is one of `shownKeys` (an element of a list
    // counts as its list's member). Otherwise as jsonMembers.
    static QString jsonMembersExcept(const QString &text, const QStringList &shownKeys);
    // A request or answer body of the bank's API, or an analytics event's text, as the console shows
    // it, by the members of its models: secrets (tokens, OTPs, the session to confirm, the security
    // answer) and the customer's personal data (ID number, phones, names and user names, e-mails, date
    // of birth, sex and nationality, addresses, the ID card's picture, dates and place of issue,
    // account, card and customer numbers, the digits searched by) masked; codes (steps, products,
    // places, branches) stay readable.
    static QString apiJson(const QString &text);
};

} // namespace ekyc
