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

    // How a value that may print prints.
    enum class Printed {
        AsIs,     // a code, a flag, a state: the same for every customer who gets it
        AsOrigin, // a picture's address: its scheme and host only (origin())
    };
    // The values that may print, by the place where each stands: the member names from the top,
    // joined by ".", an element of a list standing at its list's place followed by "[]"
    // ("data.lastStep", "dataArray[].card_active"; a top-level list's elements at "[]").
    using Shown = QHash<QString, Printed>;

    // A non-empty secret or personal value becomes "***"; an empty one stays empty (nothing to hide).
    static QString value(const QString &secret);

    // Every text, number and boolean of a JSON text is masked, at any depth, unless `shown` names the
    // place where it stands (escapes decoded; a member name holding "." or brackets names no place).
    // A member that holds a list or an object is judged by the places of its values, so a place
    // named for a value never shows a list's or an object's content. Null and "" stay as they are;
    // the rest of the text keeps its form, member names included. A member written twice in one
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
    // a top-level member of that name as it is (a value without a name, and a name given twice, is
    // masked); the rest as it is.
    static QString url(const QString &url);
    // An address whose path and query the bank or the host may fill with the customer's data (a
    // picture's, a page's script): its scheme and host (and port) only; "***" when it has no host.
    static QString origin(const QString &address);
};

} // namespace ekyc
