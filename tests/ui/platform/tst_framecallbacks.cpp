/*
 * Checks that FrameCallbacks holds each posted callback until the watched widget has painted a
 * frame. A callback sees the change made before it was posted. Callbacks posted while the widget
 * is hidden wait, then run in order, each once, after it is shown.
 */
#include "platform/FrameCallbacks.h"

#include <QtTest>

using namespace ekyc;

namespace {
class PaintCounter : public QWidget
{
public:
    int paints = 0;

protected:
    void paintEvent(QPaintEvent *) override { ++paints; }
};
} // namespace

class TestFrameCallbacks final : public QObject
{
    Q_OBJECT

private slots:
    // What changed before postFrame() is on screen when the callback runs.
    void runsAfterTheNextPaintedFrame_data()
    {
        QTest::addColumn<bool>("covered");
        QTest::newRow("root") << false;
        QTest::newRow("opaque page over the root") << true;
    }
    void runsAfterTheNextPaintedFrame()
    {
        QFETCH(bool, covered);
        QWidget window;
        window.resize(200, 200);
        auto *root = new PaintCounter;
        root->setParent(&window);
        root->setGeometry(window.rect());
        auto *page = new PaintCounter;
        page->setParent(root);
        page->setAutoFillBackground(covered);
        page->setGeometry(covered ? root->rect() : QRect(0, 0, 10, 10));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Waits for the first frame, so later paint counts measure only the update made below.
        QTRY_VERIFY(page->paints > 0);

        // When covered, the page is opaque and spans the root, so the change is made on the page;
        // otherwise the page is a 10x10 corner and the change is made on the root.
        PaintCounter *changed = covered ? page : root;
        FrameCallbacks frames(root);
        const int paintsBefore = changed->paints;
        int paintsSeen = -1;
        changed->update();
        frames.postFrame([&] { paintsSeen = changed->paints; });
        // postFrame does not run the callback inside the call; it waits for a painted frame.
        QCOMPARE(paintsSeen, -1);
        QTRY_VERIFY(paintsSeen >= 0);
        // Exactly one more paint: the callback ran after the frame holding the change, not before
        // it.
        QCOMPARE(paintsSeen, paintsBefore + 1);
    }

    void waitsWhileHiddenThenRunsOnceShown()
    {
        auto *root = new PaintCounter;
        // frames is declared after owner, so it is destroyed before root.
        std::unique_ptr<QWidget> owner(root);
        root->resize(100, 100);
        FrameCallbacks frames(root);
        QStringList ran;
        frames.postFrame([&] { ran << "a"; });
        frames.postFrame([&] { ran << "b"; });
        // The widget has never been shown, so no frame is painted and neither callback may run.
        QTest::qWait(50);
        QVERIFY(ran.isEmpty());

        root->show();
        QTRY_COMPARE(ran, (QStringList{"a", "b"}));
        QVERIFY(root->paints > 0);
        QTest::qWait(50);
        QCOMPARE(ran.size(), 2); // each runs once
    }
};

QTEST_MAIN(TestFrameCallbacks)
#include "tst_framecallbacks.moc"
