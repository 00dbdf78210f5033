/*
 * Checks the layout of EKycLabelInfo and EKycLabelInfoCMND, each a title line above a value line,
 * and the font and colour of EKycMediumText. Heights and widths are read from the QLabel children
 * and from sizeHint.
 */
#include "ControlHarness.h"

#include "components/EKycColors.h"
#include "components/EKycLabelInfo.h"
#include "components/EKycLabelInfoCMND.h"
#include "components/EKycMediumText.h"

#include <QLabel>
#include <QTest>

using namespace ekyc;
using namespace ekyc::test;

namespace {
// This value is long enough to need more than one line in a 375-wide screen less 96.
const QString longPlace = QStringLiteral(
    "Cục Cảnh sát quản lý hành chính về trật tự xã hội, Bộ Công an, Thành phố Hồ Chí Minh");
}

class TestEKycLabelInfo final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { Fonts::registerAll(); }

    void emptyValueKeepsItsLine()
    {
        ControlHarness harness;
        auto *label = harness.place(new EKycLabelInfo(QStringLiteral("Số CMND"), QString(),
                                                      QColor::fromRgba(EKycColors::bodyText)));
        const auto lines = label->findChildren<QLabel *>();
        QCOMPARE(lines.size(), 2);
        // The pair's height is the two lines plus an 8 gap, and an empty value still keeps its
        // line's height.
        QCOMPARE(label->height(), lines[0]->height() + 8 + lines[1]->height());
        QVERIFY(lines[1]->height() > 0);
    }

    void issuingPlaceWrapsWithinScreenLess96()
    {
        ControlHarness harness;
        auto *place = new EKycLabelInfoCMND(QStringLiteral("Nơi cấp"), longPlace,
                                            QColor::fromRgba(EKycColors::bodyText));
        harness.place(place);
        // The CMND variant is fixed at the harness's 375 width less 96.
        QCOMPARE(place->width(), 375 - 96);
        const int oneLine = place->findChildren<QLabel *>().at(0)->height();
        // The value wraps, so its label is taller than the one-line title label.
        QVERIFY(place->findChildren<QLabel *>().at(1)->height() > oneLine);

        // The plain pair widens to its longer line instead.
        EKycLabelInfo plain(QStringLiteral("Nơi cấp"), longPlace, QColor::fromRgba(EKycColors::bodyText));
        // The plain pair does not wrap, so its preferred width goes past that limit.
        QVERIFY(plain.sizeHint().width() > 375 - 96);
    }

    void mediumTextIsGreyMedium()
    {
        EKycMediumText text(QStringLiteral("Quay lại"), 14, 400, QFont::StyleItalic, Qt::AlignRight);
        // The label uses the secondary text colour and the Inter family. It also follows the
        // italic style and right alignment passed to it.
        QCOMPARE(text.palette().color(QPalette::WindowText).rgba(), EKycColors::secondaryText);
        QCOMPARE(QFontInfo(text.font()).family(), QStringLiteral("Inter"));
        QVERIFY(text.font().italic());
        QVERIFY(text.alignment() & Qt::AlignRight);
    }
};

QTEST_MAIN(TestEKycLabelInfo)
#include "tst_ekyclabelinfo.moc"
