#pragma once

#include <QLabel>

namespace ekyc {

// The grey "svn_gilroy_medium" text most titles and captions use.
class EKycMediumText : public QLabel
{
    Q_OBJECT
public:
    explicit EKycMediumText(QWidget *parent = nullptr);
    EKycMediumText(const QString &text, qreal fontSize, int fontWeight, QFont::Style fontStyle,
                   Qt::Alignment textAlign, QWidget *parent = nullptr);

    // fontWeight as a number (400 regular, 700 bold); textAlign a horizontal alignment.
    void configure(const QString &text, qreal fontSize, int fontWeight, QFont::Style fontStyle,
                   Qt::Alignment textAlign);
};

} // namespace ekyc
