#include "ControlHarness.h"
#include "ScreenReader.h"
#include "UiActions.h"

#include "components/EKycRichText.h"

#include <QAccessible>
#include <QTest>

using namespace ekyc;
using namespace ekyc::test;

class TestEKycRichText final : public QObject
{
    Q_OBJECT

    QList<int> opened;

    // A paragraph wrapping over two lines of a phone's width, with a link on each.
    EKycRichText *paragraph()
    {
        return new EKycRichText(
            Fonts::font(Fonts::svnGilroyMedium, 14),
            {{QStringLiteral("Xem"), Qt::black},
             {QStringLiteral(" Thẻ ghi nợ"), Qt::blue, [this] { opened << 1; }},
             {QStringLiteral(" và các Điều kiện giao dịch chung về tài khoản thanh toán của ngân hàng tại"), Qt::black},
             {QStringLiteral(" Halvern"), Qt::blue, [this] { opened << 3; }}});
    }

    static const inline QStringList links{"Link \"Thẻ ghi nợ\"", "Link \"Halvern\""};

private slots:
    void initTestCase() { Fonts::registerAll(); }
    void init() { opened.clear(); }

    // Each link is a node of its own, named by its words, which the reader's press opens; the
    // paragraph reads as its whole text.
    void readerOpensEachLink()
    {
        ScreenReader reader;
        ControlHarness harness;
        EKycRichText *text = harness.place(paragraph());
        QWidget *root = harness.window.get();
        QCOMPARE(ScreenReader::controls(root), links);
        QCOMPARE(QAccessible::queryAccessibleInterface(text)->text(QAccessible::Name),
                 QStringLiteral("Xem Thẻ ghi nợ và các Điều kiện giao dịch chung về tài khoản thanh toán của ngân hàng "
                                "tại Halvern"));
        QVERIFY(ScreenReader::find(root, links.at(0))->state().focusable);
        QVERIFY(ScreenReader::act(root, links.at(1)));
        QVERIFY(ScreenReader::act(root, links.at(0)));
        QCOMPARE(opened, (QList<int>{3, 1}));
    }

    // A reader exploring by touch finds each link where it is drawn: a finger there opens it.
    void eachLinkIsWhereItIsDrawn()
    {
        ScreenReader reader;
        ControlHarness harness;
        EKycRichText *text = harness.place(paragraph());
        QVERIFY(text->height() > text->fontMetrics().lineSpacing() * 3 / 2);
        QAccessibleInterface *node = QAccessible::queryAccessibleInterface(text);
        for (int i = 0; i < links.size(); ++i) {
            QAccessibleInterface *link = ScreenReader::find(harness.window.get(), links.at(i));
            const QPoint middle = link->rect().center();
            QCOMPARE(node->childAt(middle.x(), middle.y()), link);
            tapAt(harness.window.get(), harness.window->mapFromGlobal(middle));
        }
        QCOMPARE(opened, (QList<int>{1, 3}));
    }
};

QTEST_MAIN(TestEKycRichText)
#include "tst_ekycrichtext.moc"
