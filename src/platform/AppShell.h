#pragma once

#include "platform/Navigator.h"
#include "platform/OverlayLayer.h"
#include "platform/Providers.h"

#include <QPointer>
#include <QWidget>

#include <functional>

namespace ekyc {

class FrameCallbacks;

// The module's root widget: the navigator with the overlay layer above it, the state holders, the
// back action and post-frame callbacks. Holders outlive every page, so pages may use them in
// dispose(). While the host hides it the view takes no key, even with a field of it still focused.
class AppShell : public QWidget
{
    Q_OBJECT
public:
    explicit AppShell(QWidget *parent = nullptr);
    ~AppShell() override;

    Providers &providers() { return providers_; }
    Navigator &navigator() { return *navigator_; }
    OverlayLayer &overlay() { return *overlay_; }

    // Runs `fn` after the next painted frame of this widget.
    void postFrame(std::function<void()> fn);

    // The system back action (also Escape): swallowed while loading, otherwise closes the newest
    // toast or, with none shown, hands it to the top route: a dialog or sheet runs its own back
    // action or closes; a page that refuses back stays, one with its own way back takes it, any
    // other is popped by the page-pop handler. False when nothing happened (loading shown, a
    // refusing page, or at the root). The keys run it while the view is shown, whether a widget
    // inside the view has the focus or no widget of its window has; a focused host widget keeps them.
    bool back();
    // How back pops a page without its own way back (the layer that keeps a routing history pops
    // through it). Without one the navigator pops the page.
    void setPagePop(std::function<void(Page &)> pop) { pagePop_ = std::move(pop); }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Runs back() for the back key and Escape; false for any other key.
    bool takeBackKey(QKeyEvent *event);
    // Whether `event` is typing that Qt hands to a widget of this view while it is hidden.
    bool keyWhileHidden(QObject *receiver, QEvent *event) const;

    Providers providers_;
    Navigator *navigator_;
    OverlayLayer *overlay_;
    FrameCallbacks *frames_;
    std::function<void(Page &)> pagePop_;
    // The host's window the view is embedded in, watched for keys that no widget has the focus for.
    QPointer<QWidget> hostWindow_;
};

} // namespace ekyc
