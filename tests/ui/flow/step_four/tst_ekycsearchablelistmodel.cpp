/*
 * Checks the entry model's plain-name folding and its filter, with no widgets
 * (QTEST_APPLESS_MAIN). plainName passes each name through plain and through of, expecting of to
 * keep the name and store its plain form. filter runs queries over a fixed list of eight places,
 * checking matches by name, by plain name and by code, and the order they come back in.
 */
#include "flow/step_four/searchable_list/EKycSearchableListModel.h"

#include <QTest>

using namespace ekyc;

// The plain names of the entries and the search over them.
class TestEKycSearchableListModel final : public QObject
{
    Q_OBJECT

    static QList<EKycSearchableListModel> places()
    {
        // Hà Nội with code 01 and the unaccented Ha Noi with code HN let one query reach two
        // names, or one code alone.
        return {
            EKycSearchableListModel::of("01", "Hà Nội"),
            EKycSearchableListModel::of("79", "Thành phố Hồ Chí Minh"),
            EKycSearchableListModel::of("48", "Đà Nẵng"),
            EKycSearchableListModel::of("66", "Đắk Lắk"),
            EKycSearchableListModel::of("46", "Thừa Thiên Huế"),
            EKycSearchableListModel::of("00088", "Phường Hàng Bài"),
            EKycSearchableListModel::of("HN", "Ha Noi"),
            EKycSearchableListModel::of("760", "Quận 1"),
        };
    }

    // Keeps the filter's order, so the rows compare the order as well as the members.
    static QStringList names(const QList<EKycSearchableListModel> &entries)
    {
        QStringList out;
        for (const EKycSearchableListModel &entry : entries)
            out << entry.name;
        return out;
    }

private slots:
    void plainName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("plain");

        QTest::newRow("tone and vowel marks") << "Hà Nội" << "Ha Noi";
        // Each vowel group folds to its base letter; ă, â, ơ and ư lose their marks like the
        // tone-marked vowels.
        QTest::newRow("every vowel of the alphabet") << "ăâêôơư áàảãạ ấầẩẫậ ắằẳẵặ éèẻẽẹ ếềểễệ íìỉĩị óòỏõọ ốồổỗộ ớờởỡợ úùủũụ ứừửữự ýỳỷỹỵ"
                                                     << "aaeoou aaaaa aaaaa aaaaa eeeee eeeee iiiii ooooo ooooo ooooo uuuuu uuuuu yyyyy";
        QTest::newRow("upper case kept") << "THỪA THIÊN HUẾ" << "THUA THIEN HUE";
        QTest::newRow("d with stroke") << "Đắk Lắk, Đà Nẵng, đường" << "Dak Lak, Da Nang, duong";
        // Base letters followed by combining marks must fold like the precomposed form.
        QTest::newRow("decomposed input") << QStringLiteral("Ha\u0300 No\u0302\u0323i") << "Ha Noi";
        // Text with marks on some letters only; digits and commas pass through unchanged.
        QTest::newRow("plain text unchanged") << "Quận 1, Phường 25" << "Quan 1, Phuong 25";
        QTest::newRow("empty") << "" << "";
    }
    void plainName()
    {
        QFETCH(QString, name);
        QFETCH(QString, plain);
        QCOMPARE(EKycSearchableListModel::plain(name), plain);
        const EKycSearchableListModel entry = EKycSearchableListModel::of("c", name);
        QCOMPARE(entry.plainName, plain);
        QCOMPARE(entry.name, name);
    }

    void filter_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("found");

        // An empty query returns every place in its original order.
        QTest::newRow("empty query keeps all, in order") << "" << names(places());
        QTest::newRow("without diacritics, through the plain name") << "ha noi" << QStringList{"Hà Nội", "Ha Noi"};
        QTest::newRow("upper case") << "HA NOI" << QStringList{"Hà Nội", "Ha Noi"};
        // A query with a diacritic matches names only: "hà" finds the syllable inside Thành and
        // Hàng, but not the unaccented Ha Noi.
        QTest::newRow("with diacritics, through the name only") << "hà" << QStringList{"Hà Nội", "Thành phố Hồ Chí Minh", "Phường Hàng Bài"};
        QTest::newRow("capital with diacritics") << "Hà N" << QStringList{"Hà Nội"};
        // "da nang" meets Đà Nẵng only through its plain name, with đ folded to d.
        QTest::newRow("d typed for đ") << "da nang" << QStringList{"Đà Nẵng"};
        QTest::newRow("capital Đ typed") << "ĐẮK" << QStringList{"Đắk Lắk"};
        QTest::newRow("đ typed, through the name") << "đà" << QStringList{"Đà Nẵng"};
        // Codes are searched too: "0008" lies inside 00088.
        QTest::newRow("part of a code") << "0008" << QStringList{"Phường Hàng Bài"};
        // "hn" matches only the code HN; no name or plain name holds that pair.
        QTest::newRow("code in another case") << "hn" << QStringList{"Ha Noi"};
        // The query is not trimmed: " 1" needs the space before the 1, which only Quận 1 has.
        QTest::newRow("leading space kept") << " 1" << QStringList{"Quận 1"};
        // With its trailing space kept, "hue " misses Thừa Thiên Huế, whose name ends right after
        // Huế.
        QTest::newRow("trailing space kept") << "hue " << QStringList{};
        QTest::newRow("inner word") << "chi minh" << QStringList{"Thành phố Hồ Chí Minh"};
        QTest::newRow("nothing") << "xyz" << QStringList{};
    }
    void filter()
    {
        QFETCH(QString, query);
        QFETCH(QStringList, found);
        QCOMPARE(names(EKycSearchableListModel::filter(places(), query)), found);
    }
};

QTEST_APPLESS_MAIN(TestEKycSearchableListModel)
#include "tst_ekycsearchablelistmodel.moc"
