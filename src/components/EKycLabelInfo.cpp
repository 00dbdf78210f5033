#include "components/EKycLabelInfo.h"

#include "components/EKycColors.h"
#include "components/Fonts.h"

#include <QLabel>
#include <QVBoxLayout>

namespace ekyc {

namespace {
constexpr int gap = 8;

QLabel *makeLine(QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(Fonts::font(Fonts::svnGilroyMedium, 14, 400));
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // An empty value still takes its line.
    label->setMinimumHeight(label->fontMetrics().height());
    return label;
}

void setTextColor(QLabel *label, const QColor &color)
{
    QPalette p = label->palette();
    // The colour goes through the palette's WindowText role, which a QLabel uses for its text.
    p.setColor(QPalette::WindowText, color);
    label->setPalette(p);
}
} // namespace

EKycLabelInfo::EKycLabelInfo(QWidget *parent)
    : EKycLabelInfo(QString(), QString(), QColor::fromRgba(EKycColors::bodyText), parent)
{
}

EKycLabelInfo::EKycLabelInfo(const QString &title, const QString &value, const QColor &valueColor,
                             QWidget *parent)
    : QWidget(parent)
{
    m_title = makeLine(this);
    setTextColor(m_title, QColor::fromRgba(EKycColors::hint));
    m_value = makeLine(this);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(gap);
    column->addWidget(m_title);
    column->addWidget(m_value);
    // A Maximum width lets the widget shrink below its text width but never grow past it.
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);

    configure(title, value, valueColor);
}

void EKycLabelInfo::configure(const QString &title, const QString &value, const QColor &valueColor)
{
    m_title->setText(title);
    m_value->setText(value);
    setTextColor(m_value, valueColor);
}

QString EKycLabelInfo::title() const
{
    return m_title->text();
}

QString EKycLabelInfo::value() const
{
    return m_value->text();
}

} // namespace ekyc
