#pragma once

#include "flow/step_two/EKycAccountListModel.h"

#include <QWidget>

#include <functional>

class QHBoxLayout;
class QPushButton;

namespace ekyc {

// The row of length tabs over the result table; the chosen tab in the brand colour. The row
// scrolls sideways when its tabs do not fit (a search can return thirteen lengths).
class EKycStepTwoSelectButtons : public QWidget
{
    Q_OBJECT
public:
    explicit EKycStepTwoSelectButtons(QWidget *parent = nullptr);

    void configure(const QList<EKycStepTwoSelectButtonModel> &tabs, int selectedIndex,
                   std::function<void(const EKycStepTwoSelectButtonModel &tab)> onSelect);

    const QList<QPushButton *> &buttons() const { return m_buttons; }

    static void styleChosen(QPushButton *button);
    static void styleOther(QPushButton *button);

private:
    QHBoxLayout *m_row = nullptr;
    QList<QPushButton *> m_buttons;
    QList<EKycStepTwoSelectButtonModel> m_tabs;
};

} // namespace ekyc
