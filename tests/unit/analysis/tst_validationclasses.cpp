/*
 * Pins the user-facing texts and fixed ordinals of the validation enums. Face classes are built
 * from plain ordinals and checked for their name and their English and Vietnamese messages,
 * including ordinals 5 and 42, which fall back to INVALID. Card classes are checked for their
 * message, several of which share one text. Further slots fix selected ordinals and the
 * type-dot-member strings textForm returns for ValidationStep, FaceValidationClass and
 * CardValidationClass.
 */
#include "analysis/CardValidationClass.h"
#include "analysis/Detection.h"
#include "analysis/FaceValidationClass.h"
#include "analysis/ValidationStep.h"

#include <QtTest>

using namespace ekyc;

class TestValidationClasses final : public QObject
{
    Q_OBJECT
private slots:
    void faceTexts_data()
    {
        QTest::addColumn<int>("ordinal");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("en");
        QTest::addColumn<QString>("vn");
        // Ordinals 1 and 3 share this text, which ends in a space that the comparison keeps, so
        // trimming the text would fail both rows.
        const QString unobstructedVn = QStringLiteral("Đảm bảo khuôn mặt không bị che khuất ");
        QTest::newRow("VALID") << 0 << "VALID" << "Valid Face" << QStringLiteral("Khuôn mặt hợp lệ");
        QTest::newRow("HAND, trailing space") << 1 << "HAND" << "Make sure your face is unobstructed" << unobstructedVn;
        QTest::newRow("SUNGLASSES") << 3 << "SUNGLASSES" << "Make sure your face is unobstructed" << unobstructedVn;
        // Ordinal 5 gets the same INVALID name and texts as ordinal 42 below, which lies outside
        // the members.
        QTest::newRow("reserved") << 5 << "INVALID" << "InValid Face" << QStringLiteral("Không tồn tại");
        QTest::newRow("NO_FACE") << 6 << "NO_FACE" << "No face detected" << QStringLiteral("Không xác định được khuôn mặt");
        QTest::newRow("SMALL_FACE") << 7 << "SMALL_FACE" << "Please move your face closer to the oval"
                                    << QStringLiteral("Đưa mặt lại gần khung chụp");
        QTest::newRow("TWO_FACE") << 9 << "TWO_FACE" << "Make sure there is only 1 face in the frame"
                                  << QStringLiteral("Đảm bảo chỉ có 1 khuôn mặt trong khung hình");
        QTest::newRow("NO_FACE_FRONT") << 10 << "NO_FACE_FRONT" << "Keep your face traight"
                                       << QStringLiteral("Giữ thẳng khuôn mặt");
        QTest::newRow("MISS_TRACKING_FACE") << 13 << "MISS_TRACKING_FACE" << "Please keep your face within the oval"
                                            << QStringLiteral("Giữ khuôn mặt trong khung chụp");
        QTest::newRow("DEEPFAKE") << 14 << "DEEPFAKE" << "Invalid Face" << QStringLiteral("Khuôn mặt không hợp lệ");
        QTest::newRow("CLOSE_EYES") << 15 << "CLOSE_EYES" << "Invalid Face" << QStringLiteral("Khuôn mặt không hợp lệ");
        QTest::newRow("outside the members") << 42 << "INVALID" << "InValid Face" << QStringLiteral("Không tồn tại");
    }

    void faceTexts()
    {
        QFETCH(int, ordinal);
        QFETCH(QString, name);
        QFETCH(QString, en);
        QFETCH(QString, vn);
        // The cast lets a row reach any int, not only named members, so the three lookups are also
        // checked on values such as 42.
        const auto c = static_cast<FaceValidationClass>(ordinal);
        QCOMPARE(FaceValidationClassExt::name(c), name);
        QCOMPARE(FaceValidationClassExt::enMessage(c), en);
        QCOMPARE(FaceValidationClassExt::vnMessage(c), vn);
    }

    void cardMessages_data()
    {
        QTest::addColumn<CardValidationClass>("validationClass");
        QTest::addColumn<QString>("message");
        // The background and cut-edge classes share this text, as the hand-cover and spotlight
        // classes share the glare text; each row checks one class against the common text.
        const QString outside = QStringLiteral("Hãy đặt thẻ bên trong khung chụp");
        const QString glare = QStringLiteral("Tránh để thẻ bị chói sáng hoặc che khuất thông tin");
        QTest::newRow("background") << CardValidationClass::invalid_background << outside;
        QTest::newRow("front CCCD") << CardValidationClass::valid_front_CCCD << QStringLiteral("Mặt trước CCCD hợp lệ");
        QTest::newRow("back CMND") << CardValidationClass::valid_back_CMND << QStringLiteral("Mặt sau CMND hợp lệ");
        QTest::newRow("hand cover") << CardValidationClass::invalid_hand_cover_CCCD_back << glare;
        QTest::newRow("spotlight CHIP") << CardValidationClass::invalid_spotlight_CHIP_front << glare;
        QTest::newRow("cut edge CHIP back") << CardValidationClass::invalid_cut_edge_CHIP_back << outside;
        QTest::newRow("front chip") << CardValidationClass::valid_front_chip
                                    << QStringLiteral("Mặt trước CCCD găn chíp hợp lệ");
        QTest::newRow("back chip") << CardValidationClass::valid_back_chip
                                   << QStringLiteral("Mặt sau CCCD găn chíp hợp lệ");
        QTest::newRow("passport") << CardValidationClass::valid_PASSPORT << QStringLiteral("Hộ chiếu hợp lệ");
        QTest::newRow("side") << CardValidationClass::invalid_SIDE << QStringLiteral("Hãy sử dụng đúng mặt thẻ");
    }

    void cardMessages()
    {
        QFETCH(CardValidationClass, validationClass);
        QFETCH(QString, message);
        // Only the Vietnamese message is checked for card classes.
        QCOMPARE(CardValidationClassExt::message(validationClass), message);
    }

    // The ordinals double as classifier output indices, so reordering the members would shift
    // every mapping. The card classifier test expects 26 outputs, indices 0 to 25, so
    // valid_PASSPORT is the last of them and invalid_SIDE lies past them.
    void ordinalsFollowTheClassifierOutput()
    {
        QCOMPARE(int(CardValidationClass::valid_front_chip), 17);
        QCOMPARE(int(CardValidationClass::valid_PASSPORT), 25);
        QCOMPARE(int(CardValidationClass::invalid_SIDE), 26);
        QCOMPARE(int(FaceValidationClass::CLOSE_EYES), 15);
    }

    void textForms()
    {
        // textForm prefixes the member name with its type name and a dot, keeping the member's own
        // case, as valid_front_chip and invalid_spotlight_CHIP_front show.
        QCOMPARE(textForm(ValidationStep::CARDFRONT), QStringLiteral("ValidationStep.CARDFRONT"));
        QCOMPARE(textForm(ValidationStep::CARDBACK), QStringLiteral("ValidationStep.CARDBACK"));
        QCOMPARE(textForm(FaceValidationClass::NO_FACE), QStringLiteral("FaceValidationClass.NO_FACE"));
        QCOMPARE(textForm(CardValidationClass::valid_front_chip),
                 QStringLiteral("CardValidationClass.valid_front_chip"));
        QCOMPARE(textForm(CardValidationClass::invalid_spotlight_CHIP_front),
                 QStringLiteral("CardValidationClass.invalid_spotlight_CHIP_front"));
    }
};

QTEST_APPLESS_MAIN(TestValidationClasses)
#include "tst_validationclasses.moc"
