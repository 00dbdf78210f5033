#pragma once

#include "components/EKycDropDownButtonModel.h"

#include <QList>
#include <QWidget>

#include <functional>

class QComboBox;

namespace ekyc {

// A grey box showing the entry at `selectedIndex`; picking an entry, also the one shown, calls
// `onChanged` with its `id`. The shown entry changes only when the caller configures it again.
// It stretches across the row or column it is placed in.
class EKycDropDownButton : public QWidget
{
    Q_OBJECT
public:
    explicit EKycDropDownButton(QWidget *parent = nullptr);
    EKycDropDownButton(const QList<EKycDropDownButtonModel> &items, int selectedIndex,
                       std::function<void(int id)> onChanged, QWidget *parent = nullptr);

    // `items` must not be empty and `selectedIndex` must be a position in it.
    void configure(const QList<EKycDropDownButtonModel> &items, int selectedIndex,
                   std::function<void(int id)> onChanged);

    // The text the drop-down stands under on its page: with the entry shown, its name to a screen
    // reader.
    void setTitle(const QString &title);

    QString shownName() const;
    QComboBox *comboBox() const { return m_combo; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void picked(int index);
    void updateMenuWidth();

    QList<EKycDropDownButtonModel> m_items;
    int m_selectedIndex = 0;
    std::function<void(int)> m_onChanged;
    QComboBox *m_combo = nullptr;
};

} // namespace ekyc
