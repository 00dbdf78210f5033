#pragma once

#include <QColor>
#include <QWidget>

class QLabel;

namespace ekyc {

// A grey title over its value, as wide as the wider of the two lines.
class EKycLabelInfo : public QWidget
{
    Q_OBJECT
public:
    explicit EKycLabelInfo(QWidget *parent = nullptr);
    EKycLabelInfo(const QString &title, const QString &value, const QColor &valueColor,
                  QWidget *parent = nullptr);

    void configure(const QString &title, const QString &value, const QColor &valueColor);

    QString title() const;
    QString value() const;

protected:
    QLabel *titleLabel() const { return m_title; }
    QLabel *valueLabel() const { return m_value; }

private:
    QLabel *m_title = nullptr;
    QLabel *m_value = nullptr;
};

} // namespace ekyc
