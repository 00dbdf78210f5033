#pragma once

#include <QHash>
#include <QString>

namespace ekyc {

// Hides secrets and the customer's personal data in console lines (on a phone the console is the
// device log): the line keeps its wording, the hidden value becomes "***".
class SecretMask
{
public:
    static inline const QString mask = QStringLiteral("***");

    // How a value that may print prints: the shapes a value must have to print; any other reads "***".
    enum class Printed {
        AsIs,     // the module's own value or the host's setting: as it is
        Code,     // a code or state of the bank's: a short machine word ("LEAD-04", "3-3", "MOBILE_QEX/ios")
                  // or a whole number, with at most maxCodeDigits digits
        Flag,     // a boolean: true or false, as a boolean or a text (also "yes" and "no"), or one digit
        Token,    // a request id: a machine-made token (letters with digits and ". _ : -", no blank, no
                  // run of digits as long as a phone's or an ID number's)
        AsOrigin, // a picture's address: its scheme and host only (origin())
    };
    // A code or a member name holds no more digits than this: the shortest number that names a
    // customer (a special account number, a date of birth) has six.
    static constexpr int maxCodeDigits = 5;
    // The values that may print, by the place where each stands: the member names from the top,
    // joined by ".", an element of a list standing at its list's place followed by "[]"
    // ("data.lastStep", "dataArray[].card_active"; a top-level list's elements at "[]").
    using Shown = QHash<QString, Printed>;

    // A non-empty secret or personal value becomes "***"; an empty one stays empty (nothing to hide).
    static QString value(const QString &secret);

    // Every text, number and boolean of a JSON text is masked, at any depth, unless `shown` names the
    // place where it stands and the value has that place's shape (escapes decoded). A member name
    // prints only when it reads as a name (a letter or "_" first, then letters, digits, "_" or "-", at
    // most maxCodeDigits digits, not too long), not as data something is keyed by (a map keyed by a
    // customer's ID or account number); any other reads "***" and names no place.
    // A member that holds a list or an object is judged by the places of its values, so a place
    // named for a value never shows a list's or an object's content. Null and "" stay as they are;
    // the rest of the text keeps its form, the names included. A member written twice in one
    // object stands at no place, so its values read "***" both times: a reader keeps one of the two,
    // and the console cannot know which. A text that cannot be read as JSON (or nests too deep)
    // cannot be masked safely: only its length is shown.
    static QString jsonMembersExcept(const QString &text, const Shown &shown);
    // Whether an object of the JSON text, at any depth, names a member twice (escapes decoded, as a
    // reader compares names): the answer that holds it means one of two values, and no one can know
    // which. False for text that is not JSON.
    static bool namesAMemberTwice(const QString &text);
    // A request or answer body of the bank's API, or an analytics event's text, as the console shows
    // it. It fails closed: a value prints only where a member known to carry neither a secret nor
    // personal data stands (the envelope's status, code and request id at its top; the data's status
    // codes, flags, step, product and client codes and the branch's codes; the events' yes and no
    // and product codes); a text the bank wrote, a member nobody listed, and the codes of the
    // customer's own addresses read "***".
    static QString apiJson(const QString &text);
    // A request's address as the console shows it: the query's values masked unless apiJson prints
    // a top-level member of that name and the value has its shape (a value without a name, and a name
    // given twice, is masked; a name that is no name reads "***"); the rest as it is.
    static QString url(const QString &url);
    // An address whose path and query the bank or the host may fill with the customer's data (a
    // picture's, a page's script): its scheme and host (and port) only; "***" when it has no host.
    static QString origin(const QString &address);
};

} // namespace ekyc
