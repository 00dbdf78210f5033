/*
 * Provides the pieces the pickers are built from: Box, a tappable rounded field that shows a
 * level's choice beside a down arrow; RequiredLine, an error note under a field that also passes
 * its text to describe for that field; and helpers that make labels, a labelled box column, and
 * searchable-list entries from the province tree. levelColumn hands the box and line it creates
 * back through reference parameters, so the caller keeps them.
 */
#include "flow/step_four/pickers/PickerParts.h"

#include "components/AccessibleName.h"
#include "components/AssetImage.h"
#include "components/EKycColors.h"
#include "components/EKycMediumText.h"
#include "components/EKycTextInput.h"
#include "components/TextFit.h"
#include "platform/Announce.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <algorithm>

namespace ekyc::picker {

namespace {
constexpr int boxHeight = 48;
constexpr int inset = 16;
constexpr int arrowSize = 14;
constexpr qreal radius = 8;

// One entry per item of `items`, in their order.
template<typename Item>
QList<EKycSearchableListModel> entries(const QList<Item> &items, QString Item::*code, QString Item::*name)
{
    // Pointers to members choose the code and name fields, so this one loop serves districts,
    // wards and branches.
    QList<EKycSearchableListModel> list;
    for (const Item &item : items)
        list << EKycSearchableListModel::of(item.*code, item.*name);
    return list;
}
} // namespace

Box::Box(const QString &title, QWidget *parent)
    : InkWell(parent)
    , title_(title)
{
    setAccessibleRole(QAccessible::ComboBox);
    setCornerRadius(radius);
    // The fixed height also sets how many lines fitText allows.
    setFixedHeight(boxHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(inset, 0, inset, 0);
    row->setSpacing(0);
    label_ = new EKycMediumText(QString(), 14, 400, QFont::StyleNormal, Qt::AlignLeft, this);
    // A minimum width of 1 lets the label shrink with the box instead of holding the box at the
    // width of its text.
    label_->setMinimumWidth(1);
    row->addWidget(label_, 1);
    auto *arrow = new QLabel(this);
    arrow->setFixedSize(arrowSize, arrowSize);
    arrow->setPixmap(AssetImage::load(QStringLiteral("assets/images/ic_arrow_down.png"), {arrowSize, arrowSize},
                                      devicePixelRatioF()));
    row->addWidget(arrow);
    // Goes through setText, so the label text and the accessible name are set together.
    setText(noChoice);
}

void Box::setText(const QString &text)
{
    // Its picker shows the choices at every build of its page, also while the page is covered: only
    // a new choice renames the box to a screen reader.
    if (text == text_)
        return;
    text_ = text;
    fitText();
    setAccessibleName(boxAccessibleName(title_, text_));
}

QString Box::text() const
{
    return text_;
}

void Box::fitText()
{
    // The label's width between the left gap and the arrow, before the layout has placed it.
    const int width = this->width() - 2 * inset - arrowSize;
    // The text width is the box width less both insets and the arrow; e.g. a 300-pixel box leaves
    // 300 - 32 - 14 = 254 pixels. The line count is how many line spacings fit the height, at
    // least 1; e.g. a spacing of 20 gives 48 / 20 = 2 lines.
    const int lines = std::max(1, boxHeight / label_->fontMetrics().lineSpacing());
    // Newlines from fitLines become spaces for the comparison only; the label receives either the
    // whole text or the fitted lines.
    const QString fitted = fitLines(text_, label_->font(), width, lines);
    // A name that fits stays whole in the label, which wraps it; only a cut one shows its lines.
    label_->setText(QString(fitted).replace(u'\n', u' ') == text_.simplified() ? text_ : fitted);
}

void Box::resizeEvent(QResizeEvent *event)
{
    InkWell::resizeEvent(event);
    // The text is fitted again after the base class has handled the resize, since a new width
    // changes where the text is cut.
    fitText();
}

QSize Box::sizeHint() const
{
    // The hint covers only the padding and the arrow, so the width comes from the layout, not from
    // the text.
    return {2 * inset + arrowSize, boxHeight};
}

void Box::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    // Inset by half a pixel so the antialiased outline stays inside the widget.
    path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    const QColor fill = QColor::fromRgba(EKycColors::inputFill);
    painter.fillPath(path, fill);
    // The outline is drawn in the fill colour; a zero-width pen draws a cosmetic one-pixel line.
    painter.setPen(QPen(fill, 0));
    painter.drawPath(path);
    // The ink is painted last, over the fill.
    paintInk(painter, rect());
}

RequiredLine::RequiredLine(QWidget *field, bool readOut, QWidget *parent)
    : QWidget(parent)
    , field_(field)
    , readOut_(readOut)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 8, 0, 0);
    column->setSpacing(0);
    text_ = EKycTextInput::makeNote(EKycColors::error, this);
    text_->setWordWrap(false);
    // An empty line keeps the height of one with text.
    text_->setFixedHeight(text_->fontMetrics().height());
    column->addWidget(text_);
}

void RequiredLine::setError(bool error)
{
    const QString text = error ? requiredText : QString();
    // Only a line made with readOut announces the change; the others set the text silently.
    if (readOut_)
        showAnnounced(text_, text);
    else
        text_->setText(text);
    // The field is given the same text, which is empty once the error is cleared.
    describe(field_, text);
}

bool RequiredLine::isError() const
{
    // The error state is read back from the note's text, so it follows the last setError.
    return !text_->text().isEmpty();
}

EKycMediumText *label(const QString &text, QWidget *parent)
{
    return new EKycMediumText(text, 14, 400, QFont::StyleNormal, Qt::AlignLeft, parent);
}

QVBoxLayout *levelColumn(QWidget *parent, const QString &title, Box *&box, RequiredLine *&line)
{
    auto *column = new QVBoxLayout;
    column->setSpacing(0);
    column->addWidget(label(title, parent));
    column->addSpacing(18);
    box = new Box(title, parent);
    column->addWidget(box);
    // Lines made here are created with readOut off.
    line = new RequiredLine(box, false, parent);
    column->addWidget(line);
    return column;
}

QList<EKycSearchableListModel> districtEntries(const ProvinceInfos *province)
{
    // A null province gives an empty list, so callers need no check of their own.
    return province ? entries(province->districtsInfos, &DistrictsInfos::districtCode, &DistrictsInfos::districtName)
                    : QList<EKycSearchableListModel>();
}

QList<EKycSearchableListModel> wardEntries(const DistrictsInfos *district)
{
    return district ? entries(district->wardsInfos, &WardsInfos::wardCode, &WardsInfos::wardName)
                    : QList<EKycSearchableListModel>();
}

QList<EKycSearchableListModel> branchEntries(const QList<BranchInfos> &branches)
{
    // An empty branch list gives an empty result.
    return entries(branches, &BranchInfos::branchCode, &BranchInfos::branchName);
}

} // namespace ekyc::picker
