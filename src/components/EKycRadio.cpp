/*
 * A tappable radio row: an 18-pixel image to the left of a medium-text label, spaced by 10.
 * configure replaces the tap action, sets the checked state and the text, and reloads the image
 * only when the selection changes. The constructor primes the cached state to the opposite value,
 * so its first configure always loads an image.
 */
#include "components/EKycRadio.h"

#include "components/AssetImage.h"
#include "components/EKycMediumText.h"
#include "platform/FireAndForget.h"

#include <QHBoxLayout>
#include <QLabel>

namespace ekyc {

namespace {
constexpr int imageSize = 18;
constexpr int gap = 10;
} // namespace

EKycRadio::EKycRadio(QWidget *parent)
    : EKycRadio(false, QString(), [] {}, parent)
{
}

EKycRadio::EKycRadio(bool isSelected, const QString &text, std::function<void()> onTap, QWidget *parent)
    : InkWell(parent)
{
    setAccessibleRole(QAccessible::RadioButton);
    m_image = new QLabel(this);
    m_image->setFixedSize(imageSize, imageSize);
    m_text = new EKycMediumText(this);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(gap);
    row->addWidget(m_image, 0, Qt::AlignVCenter);
    row->addWidget(m_text, 1, Qt::AlignVCenter);

    connect(this, &QAbstractButton::clicked, this, guardedHandler(this, [this] {
        // The action is copied before it runs, so it stays alive if it calls configure and
        // replaces m_onTap.
        const auto onTap = m_onTap;
        onTap();
    }));
    m_isSelected = !isSelected; // force the first image load
    configure(isSelected, text, std::move(onTap));
}

void EKycRadio::configure(bool isSelected, const QString &text, std::function<void()> onTap)
{
    m_onTap = std::move(onTap);
    setChecked(isSelected);
    if (isSelected != m_isSelected) {
        m_isSelected = isSelected;
        m_image->setPixmap(AssetImage::load(isSelected ? QStringLiteral("./assets/images/ic_radio_active.png")
                                                       : QStringLiteral("./assets/images/ic_radio.png"),
                                            {imageSize, imageSize}, devicePixelRatioF()));
    }
    // The text is always set at size 14, weight 400, left-aligned.
    m_text->configure(text, 14, 400, QFont::StyleNormal, Qt::AlignLeft);
}

} // namespace ekyc
