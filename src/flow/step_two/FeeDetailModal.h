#pragma once

#include "platform/Page.h"

class QLabel;
class QPushButton;

namespace ekyc {

// The special-number fee table, opened unnamed over step two; step two shows dimly through it.
class FeeDetailModal : public Page
{
    Q_OBJECT
public:
    explicit FeeDetailModal(QWidget *parent = nullptr);

    bool opaque() const override { return false; }
    QPushButton *closeButton() const { return m_close; }
    QWidget *table() const { return m_table; }

protected:
    void initState() override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    bool handleSystemBack() override;

private:
    void close();

    QPushButton *m_close = nullptr;
    QWidget *m_table = nullptr;
    QWidget *m_picture = nullptr;
    QLabel *m_pictureImage = nullptr;
};

} // namespace ekyc
