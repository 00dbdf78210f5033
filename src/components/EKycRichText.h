#pragma once

#include <QColor>
#include <QLabel>
#include <QList>

#include <functional>

namespace ekyc {

// One run of a rich text. A run with a tap action is a link: underlined, with the pointing hand.
struct TextSpan
{
    QString text;
    QColor color;
    std::function<void()> onTap = {};
};

// A wrapping paragraph of runs in one font, some of them links.
//
// A screen reader hears the paragraph's text, and each link as a node of its own: a link named by its
// words, which the reader's press opens as a tap does.
class EKycRichText : public QLabel
{
    Q_OBJECT
public:
    EKycRichText(const QFont &font, QList<TextSpan> spans, QWidget *parent = nullptr);

    void setSpans(QList<TextSpan> spans);
    const QList<TextSpan> &spans() const { return m_spans; }
    // Runs the action of the n-th run, as a tap on it does.
    void activate(int span);

private:
    QList<TextSpan> m_spans;
};

} // namespace ekyc
