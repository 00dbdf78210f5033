#include "core/ToastHelper.h"

#include "core/AppFunc.h"
#include "core/FailureText.h"
#include "platform/Announce.h"
#include "platform/Context.h"
#include "platform/FireAndForget.h"
#include "platform/OverlayLayer.h"

#include <QFont>
#include <QLabel>
#include <QVBoxLayout>

namespace ekyc {

namespace {

struct ToastContent
{
    QWidget *sheet;
    QWidget *messageBox; // what the customer sees of the toast, and all of it that takes taps
};

ToastContent toastContent(const QString &message, bool error, QFont font)
{
    auto *sheet = new QWidget;
    auto *outer = new QVBoxLayout(sheet);
    outer->setContentsMargins(30, 0, 30, 50);

    auto *band = new QWidget;
    band->setFixedHeight(100);
    auto *column = new QVBoxLayout(band);
    column->setContentsMargins(0, 0, 0, 0);

    auto *box = new QLabel(message);
    box->setObjectName(QStringLiteral("toastMessage"));
    // Messages come from the server: shown as written, never as markup.
    box->setTextFormat(Qt::PlainText);
    box->setAlignment(Qt::AlignCenter);
    // Set here, not in the style sheet: a style sheet's font, read while the box has no parent yet,
    // would drop the theme's family.
    font.setPixelSize(15);
    box->setFont(font);
    box->setWordWrap(true);
    box->setStyleSheet(QStringLiteral("QLabel { background-color: %1; border-radius: 10px; padding: 14px 16px;"
                                      " color: #FFFFFF; }")
                           .arg(error ? QStringLiteral("rgba(225, 7, 0, 178)") : QStringLiteral("rgba(0, 0, 0, 178)")));

    column->addStretch();
    column->addWidget(box);
    column->addStretch();
    outer->addWidget(band);
    return {sheet, box};
}

} // namespace

void ToastHelper::show(const Context &context, const QString &message, bool error)
{
    const ToastContent content = toastContent(message, error, context.overlay().font());
    const ToastHandle toast = context.overlay().showToast(content.sheet, {}, content.messageBox);
    // A screen reader reads the message now, whatever has the focus.
    announce(content.messageBox);
    // Each toast closes only itself; a toast the user already closed stays closed.
    AppFunc::setTimeout([toast] { toast.close(); }, duration);
}

void ToastHelper::showError(const Context &context, const QString &message)
{
    show(context, message, true);
}

void ToastHelper::reportHandlerFailures()
{
    setHandlerFailureReport([](QObject *origin) {
        const Context context(qobject_cast<QWidget *>(origin));
        if (!context.mounted())
            return;
        try {
            showError(context, generalFailureText());
        } catch (const ContextError &) {
            // A widget outside the module has no overlay to show it on; the console has the error.
        }
    });
}

} // namespace ekyc
