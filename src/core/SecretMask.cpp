#include "core/SecretMask.h"

#include "core/JsonInput.h"

#include <QList>
#include <QUrl>

#include <utility>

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

// Reads one JSON text strictly and notes the span of every text, number and boolean whose member is
// not one of `shownKeys` (a list's elements count as its member's).
class MaskScanner
{
public:
    MaskScanner(QStringView text, const QStringList &shownKeys)
        : text_(text), shownKeys_(shownKeys)
    {
    }

    // False when the text is not exactly one JSON value.
    bool scan()
    {
        skipSpace();
        if (!value(0, nullptr))
            return false;
        skipSpace();
        return pos_ == text_.size();
    }

    QString masked() const
    {
        // The spans come in text order and never overlap: only single values are masked.
        QString result;
        qsizetype copied = 0;
        for (const auto &[start, end] : spans_) {
            result += text_.mid(copied, start - copied);
            result += QLatin1Char('"') + SecretMask::mask + QLatin1Char('"');
            copied = end;
        }
        result += text_.mid(copied);
        return result;
    }

private:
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

    // A value under the member `key` (null at the top).
    bool value(int depth, const QString *key)
    {
        const QChar c = peek();
        if (c == u'{' || c == u'[') {
            if (depth >= JsonInput::maxDepth)
                return false;
            return c == u'{' ? object(depth + 1) : array(depth + 1, key);
        }
        const qsizetype start = pos_;
        if (!scalar(c))
            return false;
        if (!(key && shownKeys_.contains(*key)))
            maskSpan(start);
        return true;
    }

    bool scalar(QChar c)
    {
        if (c == u'"')
            return string(nullptr);
        if (c == u't')
            return word(u"true");
        if (c == u'f')
            return word(u"false");
        if (c == u'n')
            return word(u"null");
        return number();
    }

    // Masks the value from `start` to here; null and "" have nothing to hide.
    void maskSpan(qsizetype start)
    {
        const QStringView written = text_.mid(start, pos_ - start);
        if (written != u"null" && written != u"\"\"")
            spans_.append({start, pos_});
    }

    bool object(int depth)
    {
        ++pos_;
        skipSpace();
        if (take(u'}'))
            return true;
        do {
            skipSpace();
            QString key;
            if (!string(&key))
                return false;
            skipSpace();
            if (!take(u':'))
                return false;
            skipSpace();
            if (!value(depth, &key))
                return false;
            skipSpace();
        } while (take(u','));
        return take(u'}');
    }

    bool array(int depth, const QString *key)
    {
        ++pos_;
        skipSpace();
        if (take(u']'))
            return true;
        do {
            skipSpace();
            if (!value(depth, key))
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
    const QStringList &shownKeys_;
    qsizetype pos_ = 0;
    QList<std::pair<qsizetype, qsizetype>> spans_;
};

QString maskedText(const QString &text, const QStringList &shownKeys)
{
    if (text.isEmpty())
        return text;
    MaskScanner scanner(text, shownKeys);
    if (!scanner.scan())
        return QStringLiteral("(not shown: %1 characters that are not JSON)").arg(text.size());
    return scanner.masked();
}

// The members of the bank's bodies, request addresses and analytics events whose values the console
// shows; every other value reads "***".
const QStringList &apiShownKeys()
{
    // Each one is a code or a state of the bank's own, the same for every customer who gets it.
    // Left out on purpose: ids, dates, fees, names of places and branches, the account's purpose,
    // the security question and the US-person answer.
    static const QStringList keys{
        // The envelope, and the same members of the result and the ID card's front.
        QStringLiteral("status"), QStringLiteral("code"), QStringLiteral("message"), QStringLiteral("path"),
        QStringLiteral("requestId"),
        // Status codes.
        QStringLiteral("kycStatus"), QStringLiteral("kss1Status"), QStringLiteral("kss2Status"), QStringLiteral("caStatus"),
        QStringLiteral("registerFATCAStatus"), QStringLiteral("updateCifStatus"), QStringLiteral("kroStatus"),
        QStringLiteral("holdStatus"),
        // Flags, the events' yes and no among them.
        QStringLiteral("isEtb"), QStringLiteral("isUseCurAddress"), QStringLiteral("isReceiveAtHome"),
        QStringLiteral("isRegisterCard"), QStringLiteral("isRegisterCardVirtual"), QStringLiteral("isCanRegisterCardVirtual"),
        QStringLiteral("isQEXEmailExist"), QStringLiteral("isQEXUserNamelExist"), QStringLiteral("isPhone"),
        QStringLiteral("showData"), QStringLiteral("hasBranch"), QStringLiteral("luckyaccount_paid"),
        QStringLiteral("card_active"), QStringLiteral("IDC_issue"), QStringLiteral("cus_type"),
        // Step, product and client codes.
        QStringLiteral("lastStep"), QStringLiteral("lastStepName"), QStringLiteral("lastStepCode"), QStringLiteral("type"),
        QStringLiteral("channel"), QStringLiteral("partnerCode"), QStringLiteral("campaignId"), QStringLiteral("range"),
        QStringLiteral("vipCode"), QStringLiteral("cardType"), QStringLiteral("cardRegister"),
        QStringLiteral("account_type"), QStringLiteral("account_length"),
        // Province, district, ward and branch codes.
        QStringLiteral("residentialProvinceCode"), QStringLiteral("residentialDistrictCode"),
        QStringLiteral("residentialWardCode"), QStringLiteral("currentProvinceCode"), QStringLiteral("currentDistrictCode"),
        QStringLiteral("currentWardCode"), QStringLiteral("receiveAtHomeProvinceCode"),
        QStringLiteral("receiveAtHomeDistrictCode"), QStringLiteral("receiveAtHomeWardsCode"),
        QStringLiteral("receiveCardBranchProvinceCode"), QStringLiteral("receiveCardBranchDistrictCode"),
        QStringLiteral("receiveCardBranchCode"), QStringLiteral("provinceCode"), QStringLiteral("districtCode"),
        QStringLiteral("wardCode"), QStringLiteral("branchCode")};
    return keys;
}

} // namespace

QString SecretMask::value(const QString &secret)
{
    return secret.isEmpty() ? secret : mask;
}

QString SecretMask::jsonMembersExcept(const QString &text, const QStringList &shownKeys)
{
    return maskedText(text, shownKeys);
}

QString SecretMask::apiJson(const QString &text)
{
    return jsonMembersExcept(text, apiShownKeys());
}

QString SecretMask::url(const QString &url)
{
    const qsizetype queryAt = url.indexOf(u'?');
    if (queryAt < 0)
        return url;
    QStringList pairs = url.mid(queryAt + 1).split(u'&');
    for (QString &pair : pairs) {
        const qsizetype equalsAt = pair.indexOf(u'=');
        if (equalsAt < 0) {
            pair = value(pair); // a value without a name
            continue;
        }
        const QString name = QUrl::fromPercentEncoding(pair.left(equalsAt).toUtf8());
        if (!apiShownKeys().contains(name))
            pair = pair.left(equalsAt + 1) + value(pair.mid(equalsAt + 1));
    }
    return url.left(queryAt + 1) + pairs.join(u'&');
}

} // namespace ekyc
