#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <vector>

namespace ekyc {

// Runs callbacks after the next frame of a root widget has been painted. Posting asks for that
// frame (the root is updated), so it also comes on the offscreen platform; while the root is hidden
// the callbacks wait for it to be shown.
class FrameCallbacks : public QObject
{
    Q_OBJECT
public:
    explicit FrameCallbacks(QWidget *root);

    void postFrame(std::function<void()> fn);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void watchWindow();
    void runPainted();

    QPointer<QWidget> root_;
    QPointer<QWidget> window_;
    std::vector<std::function<void()>> pending_;
    std::vector<std::function<void()>> painted_;
};

} // namespace ekyc
