/*
 * Validates edits against a limit in grapheme clusters: input within the limit is accepted and
 * remembered as the current text, a growing edit while the current text is already at the limit is
 * refused, and any other overlong input is cut to the limit. Both counting and cutting walk
 * grapheme boundaries.
 */
#include "components/MaxLengthValidator.h"

#include <QTextBoundaryFinder>

namespace ekyc {

MaxLengthValidator::MaxLengthValidator(int maxLength, QObject *parent)
    : QValidator(parent)
    , m_maxLength(maxLength)
{
}

void MaxLengthValidator::setMaxLength(int maxLength)
{
    m_maxLength = maxLength;
}

void MaxLengthValidator::setCurrentText(const QString &text)
{
    m_current = text;
}

QValidator::State MaxLengthValidator::validate(QString &input, int &pos) const
{
    // A limit of 0 or below means no limit.
    if (m_maxLength <= 0 || characterCount(input) <= m_maxLength) {
        m_current = input;
        return Acceptable;
    }
    // With a limit of 3, current "abc" plus a typed "d" is refused; current "ab" with "xyz" pasted
    // becomes "abx".
    if (characterCount(m_current) == m_maxLength)
        return Invalid;
    input = truncated(input, m_maxLength);
    // The cursor is kept within the shortened text.
    pos = std::min(pos, int(input.size()));
    m_current = input;
    return Acceptable;
}

int MaxLengthValidator::characterCount(const QString &text)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int count = 0;
    // Each boundary after the start ends one character.
    while (finder.toNextBoundary() > 0)
        ++count;
    return count;
}

QString MaxLengthValidator::truncated(const QString &text, int characters)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype end = 0;
    for (int i = 0; i < characters; ++i) {
        const qsizetype next = finder.toNextBoundary();
        if (next < 0)
            break;
        end = next;
    }
    return text.left(end);
}

} // namespace ekyc
