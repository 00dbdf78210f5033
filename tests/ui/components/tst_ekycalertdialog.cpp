#include "GalleryFolder.h"
#include "UiActions.h"

#include "components/EKycAlertDialog.h"
#include "components/Fonts.h"
#include "platform/AppShell.h"
#include "platform/Navigator.h"
#include "platform/Page.h"

#include <QBoxLayout>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <memory>

using namespace ekyc;

// The modal notice: its texts, its buttons side by side or stacked, and that only a button closes it.
class TestEKycAlertDialog final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { Fonts::registerAll(); }
    // A phone-sized shell showing one page.
    void init();
    void cleanup() { m_shell.reset(); }
    void buttonsAndOutsideTaps_data();
    void buttonsAndOutsideTaps();
    void centredWithEveryButtonWhole_data();
    void centredWithEveryButtonWhole();
    void systemBack_data();
    void systemBack();

private:
    std::unique_ptr<AppShell> m_shell;
};

void TestEKycAlertDialog::init()
{
    m_shell = std::make_unique<AppShell>();
    m_shell->resize(390, 844);
    m_shell->navigator().push(new Page);
    m_shell->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_shell.get()));
}

void TestEKycAlertDialog::buttonsAndOutsideTaps_data()
{
    QTest::addColumn<QStringList>("captions");
    QTest::addColumn<bool>("stacked");
    QTest::newRow("one short") << QStringList{"Đồng ý"} << false;
    QTest::newRow("two long") << QStringList{"Sử dụng SĐT mới", "Tiếp tục sử dụng SĐT cũ"} << true;
}

void TestEKycAlertDialog::buttonsAndOutsideTaps()
{
    QFETCH(QStringList, captions);
    QFETCH(bool, stacked);
    AppShell &shell = *m_shell;

    QStringList pressed;
    QList<EKycAlertDialog::Action> actions;
    for (const QString &caption : captions)
        actions.append({caption, [&pressed, caption, &shell] {
                            pressed << caption;
                            shell.navigator().pop();
                        }});
    auto *dialog = new EKycAlertDialog(QStringLiteral("Thông báo"), {QStringLiteral("Một"), QStringLiteral("Hai")}, actions);
    EKycAlertDialog::show(Context(&shell.navigator()), dialog);
    QTRY_COMPARE(shell.navigator().depth(), 2);
    // Laid out: the dialog's size and its buttons' places come with the next turns of the loop.
    QTRY_VERIFY(dialog->width() <= 390 - 80);
    const QList<QPushButton *> buttons = dialog->buttons();
    if (buttons.size() == 2)
        QTRY_COMPARE(buttons[0]->geometry().bottom() < buttons[1]->geometry().top(), stacked);
    for (QPushButton *button : buttons)
        QTRY_VERIFY(button->width() <= dialog->width());

    // A tap beside the dialog does not close it.
    QVERIFY(tap(shell.navigator().top()->widget()->parentWidget(), QPoint(5, 5)));
    QTest::qWait(20);
    QCOMPARE(shell.navigator().depth(), 2);

    QVERIFY(tap(buttons.last()));
    QTRY_COMPARE(pressed, QStringList{captions.last()});
    QTRY_COMPARE(shell.navigator().depth(), 1);
}

void TestEKycAlertDialog::centredWithEveryButtonWhole_data()
{
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QStringList>("captions");
    const QStringList retry{QStringLiteral("Thử lại"), QStringLiteral("Bỏ qua")};
    QTest::newRow("shortest") << QStringList{QStringLiteral("Lỗi hệ thống")} << retry;
    QTest::newRow("long")
        << QStringList{QStringLiteral("Quý khách đã thử quá số lần cho phép, quý khách vui lòng thử lại hoặc đến quầy "
                                      "giao dịch/chi nhánh gần nhất để đăng ký tài khoản.")
                           .repeated(8)}
        << retry;
    QTest::newRow("stacked buttons")
        << QStringList{QStringLiteral("Quý khách đã có bản ghi trước đó với số điện thoại 0912345678, quý khách có chắc "
                                      "muốn thay đổi số điện thoại không?")}
        << QStringList{QStringLiteral("Sử dụng SĐT mới"), QStringLiteral("Tiếp tục sử dụng SĐT cũ")};
}

// Renders the dialog on a phone-sized screen (build folder, gallery/components) and checks that it
// sits in the middle with every button whole, whatever the length of its message.
void TestEKycAlertDialog::centredWithEveryButtonWhole()
{
    QFETCH(QStringList, texts);
    QFETCH(QStringList, captions);
    AppShell &shell = *m_shell;

    QList<EKycAlertDialog::Action> actions;
    for (const QString &caption : captions)
        actions.append({caption, {}});
    auto *dialog = new EKycAlertDialog(QStringLiteral("Thông báo"), texts, actions);
    EKycAlertDialog::show(Context(&shell.navigator()), dialog);
    // What the customer would see wrong, if anything; the layouts settle over a few events.
    const auto faults = [&] {
        QStringList found;
        const QRect box(dialog->mapTo(&shell, QPoint()), dialog->size());
        if (!shell.rect().contains(box))
            found << QStringLiteral("dialog at %1,%2 %3x%4").arg(box.x()).arg(box.y()).arg(box.width()).arg(box.height());
        if (qAbs(box.left() - (shell.width() - 1 - box.right())) > 1)
            found << QStringLiteral("dialog off centre");
        const QScrollArea *body = dialog->findChild<QScrollArea *>();
        if (body->verticalScrollBar()->isVisible() && body->widget()->height() <= body->viewport()->height())
            found << QStringLiteral("a scroll bar with nothing to scroll");
        for (QPushButton *button : dialog->buttons()) {
            const QSize hint = button->sizeHint();
            if (button->width() < hint.width() || button->height() < hint.height()
                || button->fontMetrics().horizontalAdvance(button->text()) >= button->width())
                found << QStringLiteral("%1 squeezed").arg(button->text());
            // Nothing around it cuts it: the dialog's card, the dialog, the screen.
            if (button->visibleRegion() != QRegion(button->rect()))
                found << QStringLiteral("%1 cut").arg(button->text());
            if (body->geometry().intersects(button->geometry()))
                found << QStringLiteral("body under %1").arg(button->text());
        }
        return found;
    };
    // From its first frame: a scroll bar that goes once the layouts settle still flashes.
    QVERIFY(QTest::qWaitFor([&] { return dialog->isVisible(); }));
    const QScrollArea *body = dialog->findChild<QScrollArea *>();
    const bool scrolls = body->widget()->heightForWidth(body->viewport()->width()) > body->maximumHeight();
    QCOMPARE(body->verticalScrollBar()->isVisible(), scrolls);
    const bool settled = QTest::qWaitFor([&] { return faults().isEmpty(); });
    const QString tag = QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'-');
    shell.grab().save(test::galleryFolder(QStringLiteral("components")).filePath(QStringLiteral("alert-dialog-%1.png").arg(tag)));
    QVERIFY2(settled, qPrintable(faults().join(QStringLiteral("; "))));
}

void TestEKycAlertDialog::systemBack_data()
{
    QTest::addColumn<int>("backButton"); // -1: none
    QTest::addColumn<QStringList>("pressed");
    QTest::newRow("none: closes") << -1 << QStringList{};
    QTest::newRow("presses its button") << 1 << QStringList{"Bỏ qua"};
}

// The system back presses the button marked for it, with all that button does; without one it
// closes the dialog and presses nothing.
void TestEKycAlertDialog::systemBack()
{
    QFETCH(int, backButton);
    QFETCH(QStringList, pressed);
    AppShell &shell = *m_shell;
    shell.navigator().push(new Page);

    QStringList seen;
    QList<EKycAlertDialog::Action> actions;
    for (const QString &caption : {QStringLiteral("Thử lại"), QStringLiteral("Bỏ qua")})
        actions.append({caption, [&seen, caption, &shell] {
                            seen << caption;
                            shell.navigator().pop();
                        },
                        actions.size() == backButton});
    EKycAlertDialog::show(Context(&shell.navigator()),
                          new EKycAlertDialog(QStringLiteral("Thông báo"), {QStringLiteral("Một")}, actions));
    QCOMPARE(shell.navigator().depth(), 3);
    pressBack(&shell);
    QCOMPARE(seen, pressed);
    QCOMPARE(shell.navigator().depth(), 2);
}

QTEST_MAIN(TestEKycAlertDialog)
#include "tst_ekycalertdialog.moc"
