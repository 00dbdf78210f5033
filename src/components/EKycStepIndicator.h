#pragma once

#include <QWidget>

#include <functional>

class QLabel;

namespace ekyc {

class InkWell;

// Header of the flow's screens: five numbered circles coloured up to the current step, the
// step's title in the brand colour and a back arrow.
class EKycStepIndicator : public QWidget
{
    Q_OBJECT
public:
    static constexpr int stepCount = 5;

    explicit EKycStepIndicator(QWidget *parent = nullptr);
    EKycStepIndicator(int step, std::function<void()> onBackPressed, QWidget *parent = nullptr);

    // Also picks up the current brand colour.
    void configure(int step, std::function<void()> onBackPressed);

    int step() const { return m_step; }
    InkWell *backButton() const { return m_back; }
    QString shownTitle() const;

    // "" for a step outside 1 to 5.
    static QString title(int step);
    static bool isReached(int item, int step) { return step >= item; }

private:
    int m_step = 0;
    std::function<void()> m_onBackPressed;
    QWidget *m_progress = nullptr;
    QWidget *m_titleBox = nullptr;
    QLabel *m_title = nullptr;
    InkWell *m_back = nullptr;
};

} // namespace ekyc
