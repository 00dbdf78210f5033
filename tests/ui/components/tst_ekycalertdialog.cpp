#include "components/EKycAlertDialog.h"
#include "components/Fonts.h"
#include "platform/AppShell.h"
#include "platform/Navigator.h"
#include "platform/Page.h"

#include <QBoxLayout>
#include <QPushButton>
#include <QTest>

using namespace ekyc;

// The modal notice: its texts, its buttons side by side or stacked, and that only a button closes it.
class TestEKycAlertDialog final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { Fonts::registerAll(); }
    void buttonsAndOutsideTaps_data();
    void buttonsAndOutsideTaps();
    void systemBack_data();
    void systemBack();
};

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
    AppShell shell;
    shell.resize(390, 844);
    shell.navigator().push(new Page);
    shell.show();
    QVERIFY(QTest::qWaitForWindowExposed(&shell));

    QStringList pressed;
    QList<EKycAlertDialog::Action> actions;
    for (const QString &caption : captions)
        actions.append({caption, [&pressed, caption, &shell] {
                            pressed << caption;
                            shell.navigator().pop();
                        }});
    auto *dialog = new EKycAlertDialog(QStringLiteral("Thông báo"), {QStringLiteral("Một"), QStringLiteral("Hai")}, actions);
    EKycAlertDialog::show(Context(&shell.navigator()), dialog);
    QTest::qWait(20);
    QCOMPARE(shell.navigator().depth(), 2);
    QVERIFY(dialog->width() <= 390 - 80);
    const QList<QPushButton *> buttons = dialog->buttons();
    if (buttons.size() == 2) {
        const bool above = buttons[0]->geometry().bottom() < buttons[1]->geometry().top();
        QCOMPARE(above, stacked);
    }
    for (QPushButton *button : buttons)
        QVERIFY(button->width() <= dialog->width());

    // A tap beside the dialog does not close it.
    QTest::mouseClick(shell.navigator().top()->widget()->parentWidget(), Qt::LeftButton, {}, QPoint(5, 5));
    QTest::qWait(20);
    QCOMPARE(shell.navigator().depth(), 2);

    QTest::mouseClick(buttons.last(), Qt::LeftButton);
    QTest::qWait(20);
    QCOMPARE(pressed, QStringList{captions.last()});
    QCOMPARE(shell.navigator().depth(), 1);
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
    AppShell shell;
    shell.resize(390, 844);
    shell.navigator().push(new Page);
    shell.navigator().push(new Page);
    shell.show();
    QVERIFY(QTest::qWaitForWindowExposed(&shell));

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
    QTest::keyClick(&shell, Qt::Key_Back);
    QCOMPARE(seen, pressed);
    QCOMPARE(shell.navigator().depth(), 2);
}

QTEST_MAIN(TestEKycAlertDialog)
#include "tst_ekycalertdialog.moc"
