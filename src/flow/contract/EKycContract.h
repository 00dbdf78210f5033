#pragma once

#include "platform/Page.h"

#include <QCoro/QCoroTask>

class QFrame;

namespace ekyc {

class WebView;

// Route "/ekyc_contract": the customer's contract, a page of the backend, in a web view. The address
// carries the access token, so it is never printed in the clear; nor are the page's own console lines.
class EKycContract : public Page
{
    Q_OBJECT
public:
    explicit EKycContract(QWidget *parent = nullptr);

    const QString &url() const { return url_; }
    bool isUrlLoaded() const { return isUrlLoaded_; }
    // Null until the address is ready.
    WebView *webView() const { return webView_; }

protected:
    void initState() override;
    void build() override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    static QCoro::Task<> loadBaseUrl(QPointer<EKycContract> page);

    QString url_;
    bool isUrlLoaded_ = false;
    QFrame *frame_;
    WebView *webView_ = nullptr;
};

} // namespace ekyc
