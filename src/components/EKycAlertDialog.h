#pragma once

#include <QList>
#include <QStringList>
#include <QWidget>

#include <functional>

class QBoxLayout;
class QPushButton;

namespace ekyc {

class Context;

// A notice in the middle of the screen: a title, texts one below the other in a scrolling body, and
// text buttons at the bottom right, one above the other when they do not fit side by side. Shown
// modal: a tap outside does not close it; its buttons do.
class EKycAlertDialog : public QWidget
{
    Q_OBJECT
public:
    struct Action
    {
        QString text;
        std::function<void()> onPressed;
        // The system back presses this button (the one that dismisses); without one back closes.
        bool pressedByBack = false;
    };

    EKycAlertDialog(const QString &title, const QStringList &texts, const QList<Action> &actions,
                    QWidget *parent = nullptr);

    // Puts the dialog on the context's navigator; not waited for.
    static void show(const Context &context, EKycAlertDialog *dialog);

    QString title() const { return m_title; }
    const QStringList &texts() const { return m_texts; }
    QList<QPushButton *> buttons() const { return m_buttons; }

private:
    QString m_title;
    QStringList m_texts;
    QList<QPushButton *> m_buttons;
    QPushButton *m_backButton = nullptr;
    QBoxLayout *m_actions = nullptr;
};

} // namespace ekyc
