#include "core/SecretMask.h"

#include "core/JsonInput.h"

#include <QList>

#include <algorithm>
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

// Reads one JSON text strictly and notes the span of every value to mask: the value of each member
// named in `keys` (Keys::Masked), or every text, number and boolean whose member is not named there
// (Keys::Shown; a list's elements count as its member's).
class MaskScanner
{
public:
    enum class Keys { Masked, Shown };

    MaskScanner(QStringView text, const QStringList &keys, Keys kind)
        : text_(text), keys_(keys), kind_(kind)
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
        QList<std::pair<qsizetype, qsizetype>> spans = spans_;
        std::sort(spans.begin(), spans.end());
        QString result;
        qsizetype copied = 0;
        for (const auto &[start, end] : spans) {
            if (start < copied)
                continue; // inside a value already masked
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
        if (kind_ == Keys::Shown && !(key && keys_.contains(*key)))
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
            const qsizetype start = pos_;
            if (!value(depth, &key))
                return false;
            if (kind_ == Keys::Masked && keys_.contains(key))
                maskSpan(start);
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
    const QStringList &keys_;
    const Keys kind_;
    qsizetype pos_ = 0;
    QList<std::pair<qsizetype, qsizetype>> spans_;
};

QString maskedText(const QString &text, const QStringList &keys, MaskScanner::Keys kind)
{
    if (text.isEmpty())
        return text;
    MaskScanner scanner(text, keys, kind);
    if (!scanner.scan())
        return QStringLiteral("(not shown: %1 characters that are not JSON)").arg(text.size());
    return scanner.masked();
}

} // namespace

QString SecretMask::value(const QString &secret)
{
    return secret.isEmpty() ? secret : mask;
}

QString SecretMask::jsonMembers(const QString &text, const QStringList &keys)
{
    return maskedText(text, keys, MaskScanner::Keys::Masked);
}

QString SecretMask::jsonMembersExcept(const QString &text, const QStringList &shownKeys)
{
    return maskedText(text, shownKeys, MaskScanner::Keys::Shown);
}

QString SecretMask::apiJson(const QString &text)
{
    static const QStringList keys{
        // Secrets.
        QStringLiteral("jwt"), QStringLiteral("otp"), QStringLiteral("sessionToConfirmed"), QStringLiteral("answerQuestion"),
        // The customer's ID number, phones, names and user names, e-mails, date of birth, sex and
        // nationality, and the ID card's dates and place of issue.
        QStringLiteral("pid"), QStringLiteral("phone"), QStringLiteral("phoneDB"), QStringLiteral("phoneInput"),
        QStringLiteral("phoneT24"), QStringLiteral("name"), QStringLiteral("fullName"), QStringLiteral("t24FullName"),
        QStringLiteral("nameInCard"), QStringLiteral("userNameRegisterTavi"), QStringLiteral("kroUserName"),
        QStringLiteral("email"), QStringLiteral("emailRegisterTavi"), QStringLiteral("dob"), QStringLiteral("sex"),
        QStringLiteral("gender"), QStringLiteral("nationality"), QStringLiteral("doe"), QStringLiteral("issueDate"),
        QStringLiteral("issueLoc"),
        // The customer's addresses, but for their codes, and the picture of the ID card.
        QStringLiteral("address"), QStringLiteral("home"), QStringLiteral("residentialStreet"),
        QStringLiteral("residentialAddress"), QStringLiteral("residentialWard"), QStringLiteral("residentialDistrict"),
        QStringLiteral("residentialProvince"), QStringLiteral("currentAddress"), QStringLiteral("currentWard"),
        QStringLiteral("currentDistrict"), QStringLiteral("currentProvince"), QStringLiteral("receiveAtHomeDetail"),
        QStringLiteral("receiveAtHomeWards"), QStringLiteral("receiveAtHomeDistrict"), QStringLiteral("receiveAtHomeProvince"),
        QStringLiteral("addressReceiveCard"), QStringLiteral("croppedImage"),
        // Account, card and customer numbers (the phone may serve as the account number), and the digits
        // searched by, which the page suggests taking from a birthday or a phone number.
        QStringLiteral("accountNumber"), QStringLiteral("account"), QStringLiteral("van"),
        QStringLiteral("debitCardNumber"), QStringLiteral("cif"), QStringLiteral("companyCif"), QStringLiteral("suffix")};
    return jsonMembers(text, keys);
}

} // namespace ekyc
