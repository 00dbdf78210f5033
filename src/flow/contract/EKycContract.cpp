/*
 * Shows the backend's contract page in a web view inside a bordered frame, with an agree button
 * that pops the route. initState starts loadBaseUrl, which builds the address from the API base
 * URL, the contract path and the JWT, then marks the page for a build. build() then creates the
 * web view once. Logging masks the address and reduces the page's console lines and dialogs to
 * their kind and origin.
 */
#include "flow/contract/EKycContract.h"

#include "api/ApiHelper.h"
#include "components/EKycButtonAction.h"
#include "components/EKycMediumText.h"
#include "core/NavigatorHelper.h"
#include "core/SecretMask.h"
#include "platform/Console.h"
#include "platform/FireAndForget.h"
#include "platform/WebView.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace ekyc {

namespace {
// The token follows this text directly as the query value and is not URL-encoded here.
const QString contractPath = QStringLiteral("contract?token=");

// The bank's page shows the customer's data and may log it: of its own console lines the console
// prints the level and where each stands, never the text.
void printPageLine(WebView::ConsoleLevel level, const QString &source, int line)
{
    // Any level other than error or warning is printed as info.
    const QString levelName = level == WebView::ConsoleLevel::Error     ? QStringLiteral("error")
                              : level == WebView::ConsoleLevel::Warning ? QStringLiteral("warning")
                                                                        : QStringLiteral("info");
    Console::print(QStringLiteral("js: %1 at %2, line %3").arg(levelName, SecretMask::origin(source)).arg(line));
}

// The dialog's text may name the customer as well.
void printDismissedDialog(WebView::Dialog dialog, const QString &origin)
{
    // Any dialog that is not an alert or a confirm is printed as a prompt.
    const QString kind = dialog == WebView::Dialog::Alert     ? QStringLiteral("alert")
                         : dialog == WebView::Dialog::Confirm ? QStringLiteral("confirm")
                                                              : QStringLiteral("prompt");
    Console::print(QStringLiteral("js: %1 at %2 dismissed").arg(kind, SecretMask::origin(origin)));
}
} // namespace

EKycContract::EKycContract(QWidget *parent)
    : Page(parent)
    , frame_(new QFrame(this))
{
    setObjectName(QStringLiteral("EKycContract"));
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addSpacing(24);
    auto *title = new EKycMediumText(QStringLiteral("Thông tin hợp đồng"), 18, 700, QFont::StyleNormal, Qt::AlignLeft, this);
    column->addWidget(title, 0, Qt::AlignHCenter);
    column->addSpacing(24);

    frame_->setObjectName(QStringLiteral("contractFrame"));
    frame_->setStyleSheet(QStringLiteral("#contractFrame { border: 1px solid #D0D0D0; border-radius: 20px; }"));
    auto *inside = new QVBoxLayout(frame_);
    inside->setContentsMargins(16, 16, 16, 16);
    column->addWidget(frame_, 0, Qt::AlignHCenter);
    column->addSpacing(24);

    auto *buttonRow = new QHBoxLayout;
    buttonRow->setContentsMargins(16, 0, 16, 0);
    // Agreeing only closes this page; nothing is sent from here.
    auto *agree = new EKycButtonAction(QStringLiteral("Đồng ý"), true, false,
                                       [this] { NavigatorHelper::pop(context()); }, this);
    agree->setObjectName(QStringLiteral("agreeButton"));
    buttonRow->addWidget(agree);
    column->addLayout(buttonRow);
    column->addStretch(1);
}

void EKycContract::initState()
{
    fireAndForget(loadBaseUrl(this));
}

QCoro::Task<> EKycContract::loadBaseUrl(QPointer<EKycContract> page)
{
    // Nothing in this coroutine is awaited, so it runs to the end when it starts; the QPointer
    // check still guards the writes.
    const ApiHelper api;
    const QString base = api.getUrl();
    const QString token = api.getJWT();
    if (!page)
        co_return;
    page->url_ = base + contractPath + token;
    page->isUrlLoaded_ = true;
    page->markNeedsBuild();
}

void EKycContract::build()
{
    // Printed masked on every build, including builds before the address is loaded.
    Console::print(QStringLiteral("AAAA: ") + SecretMask::url(url_));
    // The web view is created only once, and only after the address is set; later builds change
    // nothing.
    if (!isUrlLoaded_ || webView_)
        return;
    webView_ = WebView::create(frame_);
    // If WebView::create gives null, the frame stays empty and the next build tries again, because
    // webView_ is still null.
    if (!webView_)
        return;
    webView_->setObjectName(QStringLiteral("contractWebView"));
    connect(webView_, &WebView::consoleLine, this, printPageLine);
    connect(webView_, &WebView::dialogDismissed, this, printDismissedDialog);
    frame_->layout()->addWidget(webView_);
    webView_->loadUrl(QUrl(url_));
}

void EKycContract::resizeEvent(QResizeEvent *event)
{
    Page::resizeEvent(event);
    // The frame is 90% of the page's width and 70% of its height; for example, a 400×800 page
    // gives a 360×560 frame.
    frame_->setFixedSize(qRound(width() * 0.9), qRound(height() * 0.7));
    // The frame's size follows the page's: lay out again now, not a frame later with the old size.
    layout()->activate();
}

void EKycContract::mousePressEvent(QMouseEvent *event)
{
    // A press anywhere on the page clears the focus first.
    context().unfocus();
    Page::mousePressEvent(event);
}

} // namespace ekyc
