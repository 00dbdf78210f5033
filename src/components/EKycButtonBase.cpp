/*
 * Draws the shared action-button look on top of InkWell: a rounded rectangle that is filled, inked
 * and outlined, then either a centred single-line caption or a centred spinner. Subclasses style
 * it through setLook, setCaption and setPadding. setActing and setSpinnerShown both go through
 * updateAvailable, so the button is available only while it acts and no spinner shows. The size
 * hint follows the caption or the spinner plus the padding, and never drops below the platform
 * minimum.
 */
#include "components/EKycButtonBase.h"

#include "components/CircularSpinner.h"
#include "components/EKycColors.h"
#include "components/Fonts.h"

#include <QPainter>
#include <QPainterPath>

namespace ekyc {

namespace {
constexpr qreal radius = 8;
constexpr int spinnerSize = 22;
// The platform's smallest button.
constexpr QSize platformMinimum(64, 36);
} // namespace

EKycButtonBase::EKycButtonBase(QWidget *parent)
    : InkWell(parent)
{
    setFont(Fonts::font(Fonts::svnGilroyMedium, 16, 700));
    setCornerRadius(radius);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    m_spinner = new CircularSpinner(QColor::fromRgba(EKycColors::spinnerArc),
                                    QColor::fromRgba(EKycColors::white), 2, this);
    m_spinner->setFixedSize(spinnerSize, spinnerSize);
    m_spinner->hide();
}

void EKycButtonBase::setLook(const QColor &background, const QColor &border, qreal borderWidth,
                             const QColor &caption)
{
    m_background = background;
    m_border = border;
    m_borderWidth = borderWidth;
    m_caption = caption;
    // The ink is the caption colour at alpha 0x3D, so the touch ripple takes the caption's hue.
    setInkColor(QColor(caption.red(), caption.green(), caption.blue(), 0x3D));
    update();
}

void EKycButtonBase::setCaption(const QString &caption)
{
    // An unchanged caption skips the relayout.
    if (caption == text())
        return;
    setText(caption);
    updateGeometry();
}

void EKycButtonBase::setPadding(int padding)
{
    m_padding = padding;
    updateGeometry();
    update();
}

void EKycButtonBase::setActing(bool acting)
{
    m_acting = acting;
    updateAvailable();
}

void EKycButtonBase::setSpinnerShown(bool shown)
{
    // The check is against the spinner's own visibility, so a repeated call changes nothing.
    if (shown == spinnerShown())
        return;
    m_spinner->setVisible(shown);
    updateAvailable();
    updateGeometry();
    update();
}

void EKycButtonBase::updateAvailable()
{
    setAvailable(m_acting && !spinnerShown());
}

bool EKycButtonBase::spinnerShown() const
{
    return !m_spinner->isHidden();
}

QSize EKycButtonBase::sizeHint() const
{
    const QSize content = spinnerShown()
        ? QSize(spinnerSize, spinnerSize)
        : QSize(fontMetrics().horizontalAdvance(text()), fontMetrics().height());
    // A caption 40 wide and 19 high with padding 12 gives 64 by 43, already at least 64 by 36. A
    // spinner gives 46 by 46.
    return content.grownBy(QMargins(m_padding, m_padding, m_padding, m_padding)).expandedTo(platformMinimum);
}

QSize EKycButtonBase::minimumSizeHint() const
{
    return sizeHint();
}

void EKycButtonBase::resizeEvent(QResizeEvent *)
{
    // The spinner is in no layout, so it is centred only here.
    m_spinner->move((width() - spinnerSize) / 2, (height() - spinnerSize) / 2);
}

void EKycButtonBase::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Hairline: one device pixel, kept inside the widget.
    const qreal line = m_borderWidth > 0 ? m_borderWidth : 1.0 / devicePixelRatioF();
    const QRectF box = QRectF(rect()).adjusted(line / 2, line / 2, -line / 2, -line / 2);
    QPainterPath path;
    path.addRoundedRect(box, radius, radius);
    painter.fillPath(path, m_background);
    // Ink is painted between the fill and the border, so the border stays on top of the ripple.
    paintInk(painter, box);
    painter.setPen(QPen(m_border, line));
    painter.drawPath(path);

    if (!spinnerShown()) {
        painter.setPen(m_caption);
        painter.setFont(font());
        painter.drawText(rect().marginsRemoved(QMargins(m_padding, m_padding, m_padding, m_padding)),
                         Qt::AlignCenter | Qt::TextSingleLine, text());
    }
}

} // namespace ekyc
