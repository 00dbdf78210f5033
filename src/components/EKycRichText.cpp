#include "components/EKycRichText.h"

#include "platform/FireAndForget.h"

namespace ekyc {

EKycRichText::EKycRichText(const QFont &font, QList<TextSpan> spans, QWidget *parent)
    : QLabel(parent)
{
    setFont(font);
    setWordWrap(true);
    setTextFormat(Qt::RichText);
    setTextInteractionFlags(Qt::LinksAccessibleByMouse);
    setOpenExternalLinks(false);
    connect(this, &QLabel::linkActivated, this,
            guardedHandler(this, [this](const QString &link) { activate(link.toInt()); }));
    setSpans(std::move(spans));
}

void EKycRichText::setSpans(QList<TextSpan> spans)
{
    m_spans = std::move(spans);
    QString html;
    for (int i = 0; i < m_spans.size(); ++i) {
        const TextSpan &span = m_spans.at(i);
        // Blanks at a run's edge are part of the text: pre-wrap keeps them.
        const QString style = QStringLiteral("color:%1;white-space:pre-wrap;").arg(span.color.name());
        const QString kept = span.text.toHtmlEscaped();
        if (span.onTap)
            html += QStringLiteral("<a href=\"%1\" style=\"%2text-decoration:underline;\">%3</a>").arg(i).arg(style, kept);
        else
            html += QStringLiteral("<span style=\"%1\">%2</span>").arg(style, kept);
    }
    setText(html);
}

void EKycRichText::activate(int span)
{
    if (span >= 0 && span < m_spans.size() && m_spans.at(span).onTap)
        m_spans.at(span).onTap();
}

} // namespace ekyc
