#pragma once

#include <QWidget>

namespace ekyc {

// A title row led by a small icon: the icon's box, a gap of 8, the title and an optional italic
// subtitle right after it, centred vertically. Title and subtitle run on as one text that wraps.
class EKycStepFourIconTitle : public QWidget
{
    Q_OBJECT
public:
    EKycStepFourIconTitle(const QString &image, QSize iconBox, const QString &title, const QString &subTitle,
                          QWidget *parent = nullptr);

    QString title() const;
    QString subTitle() const;

private:
    QString title_;
    QString subTitle_;
};

// The card-activation title.
class EKycStepFourTitleWithCard : public EKycStepFourIconTitle
{
    Q_OBJECT
public:
    explicit EKycStepFourTitleWithCard(const QString &title, QWidget *parent = nullptr)
        : EKycStepFourIconTitle(QStringLiteral("assets/images/ic_credit_card.png"), {16, 16}, title, {}, parent)
    {
    }
};

// The delivery-address and branch titles; an empty subtitle draws the title alone.
class EKycStepFourTitleWithHouse : public EKycStepFourIconTitle
{
    Q_OBJECT
public:
    EKycStepFourTitleWithHouse(const QString &title, const QString &subTitle, QWidget *parent = nullptr)
        : EKycStepFourIconTitle(QStringLiteral("assets/images/ic_home.png"), {16, 16}, title, subTitle, parent)
    {
    }
};

// The referrer title.
class EKycStepFourTitleWithPerson : public EKycStepFourIconTitle
{
    Q_OBJECT
public:
    explicit EKycStepFourTitleWithPerson(const QString &title, QWidget *parent = nullptr)
        : EKycStepFourIconTitle(QStringLiteral("assets/images/ic_person.png"), {16, 16}, title, {}, parent)
    {
    }
};

class EKycStepFourTitleWithPointer : public EKycStepFourIconTitle
{
    Q_OBJECT
public:
    explicit EKycStepFourTitleWithPointer(const QString &title, QWidget *parent = nullptr)
        : EKycStepFourIconTitle(QStringLiteral("assets/images/ic_point.png"), {14, 10}, title, {}, parent)
    {
    }
};

} // namespace ekyc
