#pragma once

#include "api/models/response/FinishResponseModel.h"
#include "platform/Page.h"

#include <QCoro/QCoroTask>

#include <optional>

class QVBoxLayout;

namespace ekyc {

// Route "/success_page": the outcome of the account opening. The login button hands the whole
// result to the host on channel "success"; the page never navigates.
class EKycSuccess : public Page
{
    Q_OBJECT
public:
    explicit EKycSuccess(QWidget *parent = nullptr);

    const QString &baseUrl() const { return baseUrl_; }
    bool isBaseUrlLoaded() const { return isBaseUrlLoaded_; }

    void openSupportLink();
    void successReturn();

    // The page never leaves itself: going back would lose the result before the host has it.
    bool allowsBack() const override { return false; }

protected:
    void initState() override;
    void build() override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    static QCoro::Task<> loadBaseUrl(QPointer<EKycSuccess> page);
    void logEventFrom41();
    // The stored result; none when the page was opened before any confirmation.
    std::optional<FinishResponseModel> result();
    void fillCard(const FinishResponseModel::Data &data);

    QString baseUrl_;
    bool isBaseUrlLoaded_ = false;
    QWidget *card_;
    QVBoxLayout *rows_;
};

} // namespace ekyc
