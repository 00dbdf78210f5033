/*
 * Shows a list of coloured text runs as one rich-text label and exposes its links to screen
 * readers. setSpans turns each run into escaped HTML; a run with an action becomes an anchor whose
 * href is its index. A click on an anchor, or a reader's press on a link node, goes to activate,
 * which runs that run's action. The paragraph's accessible interface lists one link node for each
 * run with an action, and finds where a link is drawn by laying the label's HTML out again in a
 * separate text document.
 */
#include "components/EKycRichText.h"

#include "platform/AccessibleFactory.h"
#include "components/AccessiblePart.h"
#include "platform/FireAndForget.h"

#include <QAccessibleWidget>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>

namespace ekyc {

namespace {

// Where the run `span` is drawn in `paragraph`, in its coordinates: a box on each line it takes. Laid
// out as the label lays out its text.
QList<QRect> spanLines(const EKycRichText *paragraph, int span)
{
    QTextDocument document;
    document.setDefaultFont(paragraph->font());
    document.setDocumentMargin(0);
    document.setHtml(paragraph->text());
    const QRect box = paragraph->contentsRect();
    document.setTextWidth(box.width());
    const qreal spare = box.height() - document.size().height();
    const Qt::Alignment align = paragraph->alignment();
    // The text sits inside the contents rect according to the label's vertical alignment: with a
    // 60-pixel rect and 40 pixels of text, centred text starts 10 down, bottom-aligned text 20
    // down, and any other alignment 0.
    const qreal top = align & Qt::AlignVCenter ? spare / 2 : align & Qt::AlignBottom ? spare : 0;
    const QPointF origin = QPointF(box.topLeft()) + QPointF(0, top);
    const QString anchor = QString::number(span);
    QList<QRect> lines;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const QTextLayout *layout = block.layout();
        for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
            const QTextFragment part = fragment.fragment();
            // Anchors carry the run index as their href, so a fragment belongs to this run exactly
            // when the two strings match.
            if (part.charFormat().anchorHref() != anchor)
                continue;
            // Fragment positions count from the document's start; subtracting the block's start
            // gives offsets within the block's layout, which its lines use.
            const int from = part.position() - block.position();
            const int to = from + part.length();
            for (int i = 0; i < layout->lineCount(); ++i) {
                const QTextLine line = layout->lineAt(i);
                // Clamping to the line keeps the part of the run on that line: a run from 5 to 30
                // on a line covering 0 to 20 yields 5 to 20, and a line starting at 30 yields
                // nothing.
                const int start = std::max(from, line.textStart());
                const int end = std::min(to, line.textStart() + line.textLength());
                if (start >= end)
                    continue;
                const qreal left = line.cursorToX(start);
                const QRectF drawn(left, line.y(), line.cursorToX(end) - left, line.height());
                // Line coordinates are relative to the block layout; adding its position and the
                // alignment origin gives the paragraph's coordinates.
                lines << drawn.translated(layout->position() + origin).toAlignedRect();
            }
        }
    }
    return lines;
}

// A link of the paragraph.
class AccessibleLink : public AccessiblePart
{
public:
    AccessibleLink(EKycRichText *paragraph, int span)
        : AccessiblePart(paragraph)
        , m_span(span)
    {
    }

    int span() const { return m_span; }

    bool isValid() const override
    {
        // A link stays valid only while its index is still in range and that run still has an
        // action, since setSpans can replace the runs after this node was made.
        return AccessiblePart::isValid() && m_span < paragraph()->spans().size() && paragraph()->spans().at(m_span).onTap;
    }
    QString text(QAccessible::Text t) const override
    {
        return t == QAccessible::Name && isValid() ? paragraph()->spans().at(m_span).text.simplified() : QString();
    }
    QRect rect() const override
    {
        QRect drawn;
        for (const QRect &line : lines())
            drawn |= line;
        // The union of the line boxes is mapped to global coordinates, as accessibility rectangles
        // are; an empty union stays null.
        return drawn.isNull() ? drawn : QRect(paragraph()->mapToGlobal(drawn.topLeft()), drawn.size());
    }
    // Whether the link is drawn at the screen's point (x, y).
    bool covers(int x, int y) const
    {
        const QList<QRect> drawn = lines();
        return std::any_of(drawn.cbegin(), drawn.cend(),
                           [&](const QRect &line) { return line.contains(paragraph()->mapFromGlobal(QPoint(x, y))); });
    }
    QAccessible::Role role() const override { return QAccessible::Link; }
    QAccessible::State state() const override
    {
        QAccessible::State state;
        if (!isValid())
            return state;
        state.invisible = !paragraph()->isVisible();
        state.disabled = !paragraph()->isEnabled();
        state.focusable = true;
        state.linked = true;
        return state;
    }

protected:
    void press() override { paragraph()->activate(m_span); }

private:
    EKycRichText *paragraph() const { return static_cast<EKycRichText *>(owner()); }
    QList<QRect> lines() const
    {
        // A stale or hidden link has no boxes, which makes rect null and covers false.
        return isValid() && paragraph()->isVisible() ? spanLines(paragraph(), m_span) : QList<QRect>();
    }

    const int m_span;
};

// The paragraph reads as its text; its links are its children, in the order they are read.
class AccessibleRichText : public QAccessibleWidget
{
public:
    explicit AccessibleRichText(EKycRichText *paragraph)
        : QAccessibleWidget(paragraph, QAccessible::StaticText)
    {
    }

    QString text(QAccessible::Text t) const override
    {
        // An explicit accessible name, and every text kind other than the name, go through the
        // widget default.
        if (t != QAccessible::Name || !paragraph()->accessibleName().isEmpty())
            return QAccessibleWidget::text(t);
        QString shown;
        for (const TextSpan &span : paragraph()->spans())
            shown += span.text;
        return shown.simplified();
    }

    int childCount() const override { return int(links().size()); }

    QAccessibleInterface *child(int index) const override
    {
        const QList<int> spans = links();
        if (index < 0 || index >= spans.size())
            return nullptr;
        const int span = spans.at(index);
        return m_links.part(span, [&] { return new AccessibleLink(paragraph(), span); });
    }

    int indexOfChild(const QAccessibleInterface *child) const override
    {
        const auto *link = dynamic_cast<const AccessibleLink *>(child);
        // Only a link node of this very paragraph has an index. That index is its run's place
        // among the runs with actions: with actions on runs 1 and 4, run 4's link is child 1.
        return link && link->owner() == paragraph() ? int(links().indexOf(link->span())) : -1;
    }

    QAccessibleInterface *childAt(int x, int y) const override
    {
        for (int i = 0; i < childCount(); ++i) {
            QAccessibleInterface *link = child(i);
            if (static_cast<AccessibleLink *>(link)->covers(x, y))
                return link;
        }
        return nullptr;
    }

private:
    EKycRichText *paragraph() const { return static_cast<EKycRichText *>(widget()); }

    // The runs that are links.
    QList<int> links() const
    {
        QList<int> spans;
        for (int i = 0; i < paragraph()->spans().size(); ++i) {
            if (paragraph()->spans().at(i).onTap)
                spans << i;
        }
        return spans;
    }

    mutable AccessibleParts m_links;
};

} // namespace

EKycRichText::EKycRichText(const QFont &font, QList<TextSpan> spans, QWidget *parent)
    : QLabel(parent)
{
    announceThrough<EKycRichText, AccessibleRichText>();
    setFont(font);
    setWordWrap(true);
    setTextFormat(Qt::RichText);
    setTextInteractionFlags(Qt::LinksAccessibleByMouse);
    // With external links off, a click emits linkActivated with the href instead of opening it.
    setOpenExternalLinks(false);
    // The href is the run index as text; activate checks that index against the runs before using
    // it.
    connect(this, &QLabel::linkActivated, this, [this](const QString &link) { activate(link.toInt()); });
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
        // Escaping keeps markup characters in a run as literal text.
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
    if (span < 0 || span >= m_spans.size() || !m_spans.at(span).onTap)
        return;
    // The run's action may change the runs.
    const auto onTap = m_spans.at(span).onTap;
    runHandler(this, onTap);
}

} // namespace ekyc
