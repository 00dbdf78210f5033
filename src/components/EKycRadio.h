#pragma once

#include "components/InkWell.h"

#include <functional>

class QLabel;

namespace ekyc {

class EKycMediumText;

// A radio image and its text in one tappable row; a tap always calls `onTap`, selected or not.
class EKycRadio : public InkWell
{
    Q_OBJECT
public:
    explicit EKycRadio(QWidget *parent = nullptr);
    EKycRadio(bool isSelected, const QString &text, std::function<void()> onTap, QWidget *parent = nullptr);

    void configure(bool isSelected, const QString &text, std::function<void()> onTap);

    bool isSelected() const { return m_isSelected; }

private:
    bool m_isSelected = false;
    std::function<void()> m_onTap;
    QLabel *m_image = nullptr;
    EKycMediumText *m_text = nullptr;
};

} // namespace ekyc
