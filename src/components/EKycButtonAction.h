#pragma once

#include "components/EKycButtonBase.h"

#include <functional>

namespace ekyc {

// The primary button: brand background while enabled; a spinner replaces the caption while busy.
// A tap runs the action only while enabled and not busy; otherwise a screen reader hears the button
// unavailable.
class EKycButtonAction : public EKycButtonBase
{
    Q_OBJECT
public:
    explicit EKycButtonAction(QWidget *parent = nullptr);
    EKycButtonAction(const QString &text, bool isEnable, bool isLoading,
                     std::function<void()> onPressed, QWidget *parent = nullptr);

    // Rebuild with new values; also picks up the current brand colour.
    void configure(const QString &text, bool isEnable, bool isLoading, std::function<void()> onPressed);

    bool isEnable() const { return m_isEnable; }
    bool isLoading() const { return m_isLoading; }

private:
    bool m_isEnable = false;
    bool m_isLoading = false;
    std::function<void()> m_onPressed;
};

} // namespace ekyc
