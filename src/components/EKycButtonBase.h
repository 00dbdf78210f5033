#pragma once

#include "components/InkWell.h"

#include <functional>

namespace ekyc {

class CircularSpinner;

// The flat look both action buttons share: padding 12, corners of 8, a bold caption and the
// touch ink in every state. Subclasses choose colours, border and what a tap does.
class EKycButtonBase : public InkWell
{
    Q_OBJECT
public:
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    explicit EKycButtonBase(QWidget *parent);

    // A border width of 0 draws a hairline.
    void setLook(const QColor &background, const QColor &border, qreal borderWidth,
                 const QColor &caption);
    void setCaption(const QString &caption);
    // The space between the edge and the caption on every side; 12 unless set.
    void setPadding(int padding);
    // Whether a tap runs the action while no spinner shows (a grey button's does not). A button
    // whose tap does nothing, grey or busy, is unavailable to a screen reader.
    void setActing(bool acting);
    void setSpinnerShown(bool shown);
    bool spinnerShown() const;

    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void updateAvailable();

    QColor m_background;
    QColor m_border;
    qreal m_borderWidth = 0;
    int m_padding = 12;
    bool m_acting = true;
    QColor m_caption;
    CircularSpinner *m_spinner = nullptr;
};

} // namespace ekyc
