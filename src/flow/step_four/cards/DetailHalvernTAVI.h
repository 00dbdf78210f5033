#pragma once

#include <QWidget>

namespace ekyc {

// What the digital-banking service package gives: limits and free services. Fixed texts.
class DetailHalvernTAVI : public QWidget
{
    Q_OBJECT
public:
    explicit DetailHalvernTAVI(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace ekyc
