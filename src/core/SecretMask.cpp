#include "core/SecretMask.h"

#include "core/JsonInput.h"
#include "core/JsonText.h"

#include <QList>
#include <QSet>
#include <QUrl>

#include <algorithm>
#include <optional>
#include <tuple>

namespace ekyc {

namespace {

int hexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

int digitCount(QStringView text)
{
    return int(std::count_if(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }));
}

bool isAsciiLetter(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

// Whether every character is an ASCII letter, a digit or one of `others`.
bool madeOf(QStringView text, QStringView others)
{
    return std::all_of(text.begin(), text.end(),
                       [others](QChar c) { return isAsciiLetter(c) || (c >= u'0' && c <= u'9') || others.contains(c); });
}

// A name as a machine or a developer writes one; a customer's number or words are none.
bool isName(QStringView name)
{
    return !name.isEmpty() && name.size() <= 64 && (isAsciiLetter(name.front()) || name.front() == u'_')
        && madeOf(name, u"_-") && digitCount(name) <= SecretMask::maxCodeDigits;
}

// A whole number as JSON writes it.
bool isWholeNumber(QStringView written)
{
    const QStringView digits = written.startsWith(u'-') ? written.mid(1) : written;
    return !digits.isEmpty() && digitCount(digits) == digits.size();
}

// The longest run of digits in a row.
int longestDigitRun(QStringView text)
{
    int longest = 0;
    int run = 0;
    for (const QChar c : text) {
        run = c >= u'0' && c <= u'9' ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    return longest;
}

// Whether a value has the shape of its place: `value` is a text's decoded content, or a number or
// boolean as written.
bool hasShape(SecretMask::Printed shape, bool isText, QStringView value)
{
    switch (shape) {
    case SecretMask::Printed::AsIs:
        return true;
    case SecretMask::Printed::AsOrigin:
        return false; // rewritten, never printed as it is
    case SecretMask::Printed::Code:
        if (!isText)
            return isWholeNumber(value) && digitCount(value) <= SecretMask::maxCodeDigits;
        return value.size() <= 32 && madeOf(value, u"._:/-") && digitCount(value) <= SecretMask::maxCodeDigits;
    case SecretMask::Printed::Flag: {
        if (value.size() == 1 && value.front() >= u'0' && value.front() <= u'9')
            return true;
        if (!isText)
            return value == u"true" || value == u"false";
        for (const QStringView word : {u"true", u"false", u"yes", u"no"}) {
            if (value.compare(word, Qt::CaseInsensitive) == 0)
                return true;
        }
        return false;
    }
    case SecretMask::Printed::Token:
        // A phone has ten digits in a row, an ID number nine or twelve; a number however written
        // (with dots, dashes) is no token.
        return isText && value.size() <= 64 && madeOf(value, u"._:-")
            && std::any_of(value.begin(), value.end(), isAsciiLetter) && longestDigitRun(value) < 9;
    }
    return false;
}

// Reads one JSON text strictly and notes what becomes of every text, number and boolean that does
// not print as it is.
class MaskScanner
{
public:
    MaskScanner(QStringView text, const SecretMask::Shown &shown)
        : text_(text), shown_(shown)
    {
        if (!shown.isEmpty())
            objectsAbove_.insert(QString()); // the top
        for (auto it = shown.keyBegin(); it != shown.keyEnd(); ++it) {
            for (qsizetype at = it->indexOf(u'.'); at >= 0; at = it->indexOf(u'.', at + 1))
                objectsAbove_.insert(it->left(at));
        }
    }

    // False when the text is not exactly one JSON value.
    bool scan()
    {
        skipSpace();
        if (!value(0, QString()))
            return false;
        skipSpace();
        return pos_ == text_.size();
    }

    // Every object looks for names written twice, not only those with a shown place below them.
    void lookForNamesWrittenTwiceEverywhere() { everywhere_ = true; }
    bool foundANameWrittenTwice() const { return foundTwice_; }

    QString masked() const
    {
        // The spans come in text order and never overlap: only single values and names are
        // replaced.
        QString result;
        qsizetype copied = 0;
        for (const auto &[start, end, replacement] : spans_) {
            result += text_.mid(copied, start - copied);
            result += replacement;
            copied = end;
        }
        result += text_.mid(copied);
        return result;
    }

private:
    // Where a value stands (see SecretMask::Shown); none below a member name that could pass for a
    // place of its own.
    using Place = std::optional<QString>;

    QChar peek() const { return pos_ < text_.size() ? text_[pos_] : QChar(); }

    bool take(char16_t c)
    {
        if (peek() != c)
            return false;
        ++pos_;
        return true;
    }

    void skipSpace()
    {
        while (pos_ < text_.size()
               && (text_[pos_] == u' ' || text_[pos_] == u'\t' || text_[pos_] == u'\n' || text_[pos_] == u'\r'))
            ++pos_;
    }

    bool value(int depth, const Place &place)
    {
        const QChar c = peek();
        if (c == u'{' || c == u'[') {
            if (depth >= JsonInput::maxDepth)
                return false;
            return c == u'{' ? object(depth + 1, place) : array(depth + 1, place);
        }
        const qsizetype start = pos_;
        const auto rule = place ? shown_.constFind(*place) : shown_.cend();
        const std::optional<SecretMask::Printed> printed =
            rule != shown_.cend() ? std::optional(*rule) : std::nullopt;
        // Only a text that may print is decoded.
        QString text;
        const bool readsText = c == u'"' && printed;
        if (!scalar(c, readsText ? &text : nullptr))
            return false;
        judge(start, printed, readsText ? &text : nullptr);
        return true;
    }

    // Keeps, rewrites or masks the value from `start` to here; `text` is its decoded text when it is
    // a text that may print.
    void judge(qsizetype start, std::optional<SecretMask::Printed> printed, const QString *text)
    {
        const QStringView written = text_.mid(start, pos_ - start);
        if (written == u"null" || written == u"\"\"")
            return; // nothing to hide
        if (printed == SecretMask::Printed::AsOrigin && text) {
            spans_.append({start, pos_, JsonText::quote(SecretMask::origin(*text))});
            return;
        }
        if (printed && hasShape(*printed, text != nullptr, text ? QStringView(*text) : written))
            return;
        spans_.append({start, pos_, quotedMask()});
    }

    static QString quotedMask() { return QLatin1Char('"') + SecretMask::mask + QLatin1Char('"'); }

    bool scalar(QChar c, QString *text)
    {
        if (c == u'"')
            return string(text);
        if (c == u't')
            return word(u"true");
        if (c == u'f')
            return word(u"false");
        if (c == u'n')
            return word(u"null");
        return number();
    }

    bool object(int depth, const Place &place)
    {
        // Unless asked to look everywhere, only an object with a shown place below it looks for names
        // written twice: below the others every value reads *** anyway.
        QSet<QString> twice;
        if ((everywhere_ || (place && objectsAbove_.contains(*place))) && !namesWrittenTwice(depth, &twice))
            return false;
        foundTwice_ = foundTwice_ || !twice.isEmpty();
        return members(depth, [&](const QString &key) { return twice.contains(key) ? Place() : memberPlace(place, key); });
    }

    // Reads the object at pos_, its members' values at the places `placeOf` gives their names.
    template<typename PlaceOf>
    bool members(int depth, const PlaceOf &placeOf)
    {
        ++pos_;
        skipSpace();
        if (take(u'}'))
            return true;
        do {
            skipSpace();
            QString key;
            const qsizetype keyStart = pos_;
            if (!string(&key))
                return false;
            if (!key.isEmpty() && !isName(key))
                spans_.append({keyStart, pos_, quotedMask()});
            skipSpace();
            if (!take(u':'))
                return false;
            skipSpace();
            if (!value(depth, placeOf(key)))
                return false;
            skipSpace();
        } while (take(u','));
        return take(u'}');
    }

    // The names the object at pos_ gives more than one member (escapes decoded, as a reader
    // compares them); reads it without judging anything and comes back.
    bool namesWrittenTwice(int depth, QSet<QString> *twice)
    {
        const qsizetype start = pos_;
        const qsizetype judged = spans_.size();
        QSet<QString> seen;
        const bool read = members(depth, [&](const QString &key) {
            if (seen.contains(key))
                twice->insert(key);
            seen.insert(key);
            return Place();
        });
        pos_ = start;
        spans_.resize(judged);
        return read;
    }

    static Place memberPlace(const Place &place, const QString &key)
    {
        if (!place || !isName(key))
            return std::nullopt;
        return place->isEmpty() ? key : *place + u'.' + key;
    }

    bool array(int depth, const Place &place)
    {
        const Place elements = place ? Place(*place + QStringLiteral("[]")) : std::nullopt;
        ++pos_;
        skipSpace();
        if (take(u']'))
            return true;
        do {
            skipSpace();
            if (!value(depth, elements))
                return false;
            skipSpace();
        } while (take(u','));
        return take(u']');
    }

    // A string; its decoded text goes to `decoded` when given.
    bool string(QString *decoded)
    {
        if (!take(u'"'))
            return false;
        while (pos_ < text_.size()) {
            const QChar c = text_[pos_++];
            if (c == u'"')
                return true;
            if (c.unicode() < 0x20)
                return false;
            if (c != u'\\') {
                if (decoded)
                    decoded->append(c);
                continue;
            }
            if (pos_ >= text_.size())
                return false;
            const QChar escape = text_[pos_++];
            char16_t unit = 0;
            switch (escape.unicode()) {
            case u'"': case u'\\': case u'/': unit = escape.unicode(); break;
            case u'b': unit = u'\b'; break;
            case u'f': unit = u'\f'; break;
            case u'n': unit = u'\n'; break;
            case u'r': unit = u'\r'; break;
            case u't': unit = u'\t'; break;
            case u'u': {
                for (int i = 0; i < 4; ++i) {
                    const int digit = pos_ < text_.size() ? hexDigit(text_[pos_++]) : -1;
                    if (digit < 0)
                        return false;
                    unit = char16_t(unit * 16 + digit);
                }
                break;
            }
            default:
                return false;
            }
            if (decoded)
                decoded->append(QChar(unit));
        }
        return false;
    }

    bool word(QStringView expected)
    {
        if (!text_.mid(pos_).startsWith(expected))
            return false;
        pos_ += expected.size();
        return true;
    }

    bool digits()
    {
        const qsizetype start = pos_;
        while (pos_ < text_.size() && text_[pos_] >= u'0' && text_[pos_] <= u'9')
            ++pos_;
        return pos_ > start;
    }

    bool number()
    {
        take(u'-');
        if (!take(u'0') && !digits())
            return false;
        if (take(u'.') && !digits())
            return false;
        if (take(u'e') || take(u'E')) {
            if (!take(u'+'))
                take(u'-');
            if (!digits())
                return false;
        }
        return true;
    }

    QStringView text_;
    const SecretMask::Shown &shown_;
    // The places of the objects with a shown place below them.
    QSet<QString> objectsAbove_;
    bool everywhere_ = false;
    bool foundTwice_ = false;
    qsizetype pos_ = 0;
    QList<std::tuple<qsizetype, qsizetype, QString>> spans_;
};

QString maskedText(const QString &text, const SecretMask::Shown &shown)
{
    if (text.isEmpty())
        return text;
    MaskScanner scanner(text, shown);
    if (!scanner.scan())
        return QStringLiteral("(not shown: %1 characters that are not JSON)").arg(text.size());
    return scanner.masked();
}

// The places in the bank's bodies, request addresses and analytics events whose values the console
// shows; every other value reads "***".
const SecretMask::Shown &apiShown()
{
    // Each one is a code or a state of the bank's own, the same for every customer who gets it, at
    // the one place it stands. Left out on purpose: every text the bank wrote (its messages name the
    // customer), ids, dates, fees, names of places and branches, the codes of the customer's own
    // addresses (a ward's code names the ward), the account's purpose, the security question and
    // the US-person answer.
    static const SecretMask::Shown shown = [] {
        using enum SecretMask::Printed;
        SecretMask::Shown places;
        const auto add = [&places](SecretMask::Printed shape, const QString &under,
                                   std::initializer_list<const char *> names) {
            for (const char *name : names)
                places.insert(under + QLatin1String(name), shape);
        };
        // The envelope, at its top.
        add(Code, {}, {"status", "code"});
        add(Token, {}, {"requestId"});
        // The request bodies and the queries of request addresses: client codes, the special
        // number's range, flags, the card's product, the branch's codes, the document's type.
        add(Code, {}, {"channel", "partnerCode", "campaignId", "range", "cardRegister", "receiveCardBranchCode",
                       "receiveCardBranchProvinceCode", "receiveCardBranchDistrictCode", "type"});
        add(Flag, {}, {"isPhone", "isUseCurAddress", "isReceiveAtHome", "isRegisterCard", "isRegisterCardVirtual", "hasBranch"});
        // The answers' data: step and product codes, status codes, flags, the branch's codes.
        const QString data = QStringLiteral("data.");
        add(Code, data,
            {"lastStep", "lastStepName", "lastStepCode", "type", "channel", "cardRegister", "kycStatus", "kss1Status",
             "kss2Status", "caStatus", "registerFATCAStatus", "updateCifStatus", "kroStatus", "holdStatus",
             "receiveCardBranchCode", "receiveCardBranchProvinceCode", "receiveCardBranchDistrictCode"});
        add(Flag, data,
            {"showData", "isEtb", "isUseCurAddress", "isReceiveAtHome", "isRegisterCard", "isRegisterCardVirtual",
             "isCanRegisterCardVirtual", "isQEXEmailExist", "isQEXUserNamelExist"});
        for (int digits = 3; digits <= 15; ++digits)
            add(Code, QStringLiteral("data.vip%1[].").arg(digits), {"vipCode"});
        add(Code, QStringLiteral("data.cards[]."), {"cardType"});
        // The bank's lists of places and branches.
        add(Code, QStringLiteral("data.provinceInfos[]."), {"provinceCode"});
        add(Code, QStringLiteral("data.provinceInfos[].branchInfos[]."), {"branchCode"});
        add(Code, QStringLiteral("data.provinceInfos[].districtsInfos[]."), {"districtCode"});
        add(Code, QStringLiteral("data.provinceInfos[].districtsInfos[].wardsInfos[]."), {"wardCode"});
        add(Code, QStringLiteral("data.provinceInfos[].districtsInfos[].branchInfos[]."), {"branchCode"});
        // The analytics events' pairs: product codes, a length, yes and no.
        add(Code, QStringLiteral("dataArray[]."), {"account_type", "account_length"});
        add(Flag, QStringLiteral("dataArray[]."), {"luckyaccount_paid", "card_active", "IDC_issue", "cus_type"});
        return places;
    }();
    return shown;
}

} // namespace

QString SecretMask::value(const QString &secret)
{
    return secret.isEmpty() ? secret : mask;
}

QString SecretMask::jsonMembersExcept(const QString &text, const Shown &shown)
{
    return maskedText(text, shown);
}

bool SecretMask::namesAMemberTwice(const QString &text)
{
    MaskScanner scanner(text, {});
    scanner.lookForNamesWrittenTwiceEverywhere();
    return scanner.scan() && scanner.foundANameWrittenTwice();
}

QString SecretMask::apiJson(const QString &text)
{
    return jsonMembersExcept(text, apiShown());
}

QString SecretMask::url(const QString &url)
{
    const qsizetype queryAt = url.indexOf(u'?');
    if (queryAt < 0)
        return url;
    QStringList pairs = url.mid(queryAt + 1).split(u'&');
    const auto nameOf = [](const QString &pair) { return QUrl::fromPercentEncoding(pair.section(u'=', 0, 0).toUtf8()); };
    QStringList names;
    for (const QString &pair : std::as_const(pairs))
        names << nameOf(pair);
    for (QString &pair : pairs) {
        const qsizetype equalsAt = pair.indexOf(u'=');
        if (equalsAt < 0) {
            pair = value(pair); // a value without a name
            continue;
        }
        const QString name = nameOf(pair);
        const QString written = pair.mid(equalsAt + 1);
        const auto rule = apiShown().constFind(name);
        // A server reads one of a name given twice: the console cannot know which.
        const bool shows = rule != apiShown().cend() && names.count(name) == 1
            && hasShape(*rule, true, QUrl::fromPercentEncoding(written.toUtf8()));
        pair = (name.isEmpty() || isName(name) ? pair.left(equalsAt) : mask) + u'=' + (shows ? written : value(written));
    }
    return url.left(queryAt + 1) + pairs.join(u'&');
}

QString SecretMask::origin(const QString &address)
{
    const QUrl parsed(address);
    if (!parsed.isValid() || parsed.host().isEmpty())
        return mask;
    return parsed.adjusted(QUrl::RemoveUserInfo | QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment).toString();
}

} // namespace ekyc
