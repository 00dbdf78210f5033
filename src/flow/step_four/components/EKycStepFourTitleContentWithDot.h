#pragma once

#include <QWidget>

namespace ekyc {

// A label and value line: a bullet (unless hidden), the label, a red " (*)" when required, and the
// value in bold, aligned at their top.
class EKycStepFourTitleContentWithDot : public QWidget
{
    Q_OBJECT
public:
    EKycStepFourTitleContentWithDot(const QString &title, const QString &content, bool isRequired = false,
                                    bool hideDot = false, QWidget *parent = nullptr);

    // The label as the line shows it, with its required mark.
    static QString shownTitle(const QString &title, bool isRequired);
};

} // namespace ekyc
