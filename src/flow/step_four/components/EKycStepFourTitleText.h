#pragma once

#include <QLabel>

namespace ekyc {

// A section title of the step-four forms, bold in the brand colour.
class EKycStepFourTitleText : public QLabel
{
    Q_OBJECT
public:
    EKycStepFourTitleText(const QString &text, qreal fontSize = 14, Qt::Alignment textAlign = Qt::AlignLeft,
                          QWidget *parent = nullptr);

    // Also picks up the current brand colour.
    void configure(const QString &text, qreal fontSize, Qt::Alignment textAlign);
};

} // namespace ekyc
