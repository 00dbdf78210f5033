/*
 * Lays out one label-and-value line as a single row, and through shownTitle gives callers the
 * label text with the same required mark the row draws.
 */
#include "flow/step_four/components/EKycStepFourTitleContentWithDot.h"

#include "components/EKycMediumText.h"
#include "components/Fonts.h"

#include <QHBoxLayout>
#include <QLabel>

namespace ekyc {

namespace {
// Shared by the row and by shownTitle, so both spell the mark the same way.
const QString requiredMark = QStringLiteral(" (*)");
} // namespace

EKycStepFourTitleContentWithDot::EKycStepFourTitleContentWithDot(const QString &title, const QString &content,
                                                                 bool isRequired, bool hideDot, QWidget *parent)
    : QWidget(parent)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    if (!hideDot) {
        // Every part of the row is top-aligned, so a taller value leaves the bullet and label on
        // its first line.
        row->addWidget(new EKycMediumText(QStringLiteral("•"), 14, 700, QFont::StyleNormal, Qt::AlignLeft, this), 0,
                       Qt::AlignTop);
        row->addSpacing(8);
    }
    auto *label = new EKycMediumText(title, 14, 400, QFont::StyleNormal, Qt::AlignLeft, this);
    // The label stays on one line; only the value, added with stretch 1, takes the width that is
    // left.
    label->setWordWrap(false);
    row->addWidget(label, 0, Qt::AlignTop);
    // The mark is a plain QLabel with its own smaller font and colour, placed between the label
    // and the value.
    if (isRequired) {
        auto *mark = new QLabel(requiredMark, this);
        mark->setFont(Fonts::font(Fonts::svnGilroyMedium, 12, 400));
        QPalette p = mark->palette();
        p.setColor(QPalette::WindowText, QColor::fromRgba(0xFFF44336));
        mark->setPalette(p);
        row->addWidget(mark, 0, Qt::AlignTop);
    }
    row->addSpacing(4);
    row->addWidget(new EKycMediumText(content, 14, 700, QFont::StyleNormal, Qt::AlignLeft, this), 1, Qt::AlignTop);
}

QString EKycStepFourTitleContentWithDot::shownTitle(const QString &title, bool isRequired)
{
    return isRequired ? title + requiredMark : title;
}

} // namespace ekyc
