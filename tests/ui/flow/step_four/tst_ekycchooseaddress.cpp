/*
 * Tests EKycChooseAddress over the province tree that sandboxTree reads from the sandbox scenario
 * file; each test object loads it once, as a member initializer. make builds the picker from
 * params, which wires every callback to append a line such as "province 48 Đà Nẵng" to `reported`,
 * so tests can check both the order and the content of what was reported. Each box pushes an
 * EKycSearchableList over the fixture's navigator: fx->pick taps a row of the list on top, and
 * fx->back taps its back row. configure is called again with new Params to drive the error flags
 * and the detail text the way the form would.
 */
#include "PickerFixture.h"
#include "ScreenReader.h"
#include "UiActions.h"

#include "components/EKycTextInput.h"
#include "flow/step_four/pickers/AddressBlock.h"
#include "flow/step_four/pickers/EKycChooseAddress.h"
#include "flow/step_four/pickers/EKycChooseAddressLoading.h"
#include "flow/step_four/pickers/PickerParts.h"
#include "platform/FireAndForget.h"

#include <QLineEdit>
#include <QTest>

using namespace ekyc;
using namespace ekyc::test;

namespace {
// The text a box shows when nothing is selected in it.
const QString none = QStringLiteral("Chọn ...");
} // namespace

// The address picker over the sandbox's province tree: presets, the lists each box opens, what a
// pick changes and reports, late picks, and the lines and detail field the form drives.
class TestEKycChooseAddress final : public QObject
{
    Q_OBJECT

    QList<ProvinceInfos> tree = sandboxTree(QStringLiteral("provinces-vn.json"));
    std::unique_ptr<PickerFixture> fx;
    EKycChooseAddress *picker = nullptr;
    // One line per callback, in call order; cleared in init.
    QStringList reported;

    // The three codes are the preset selection, and the whole tree is offered as provinces. An
    // empty code means nothing is preset at that level.
    EKycChooseAddress::Params params(const QString &province, const QString &district, const QString &ward)
    {
        EKycChooseAddress::Params p;
        p.onAddressLostFocus = [this] { reported << "lost focus"; };
        p.onAddressChanged = [this](const QString &text) { reported << "address " + text; };
        p.onProvinceChanged = [this](const EKycSearchableListModel &e) { reported << "province " + e.code + " " + e.name; };
        p.onDistrictChanged = [this](const EKycSearchableListModel &e) { reported << "district " + e.code + " " + e.name; };
        p.onWardChanged = [this](const EKycSearchableListModel &e) { reported << "ward " + e.code + " " + e.name; };
        p.provinces = tree;
        p.provinceCode = province;
        p.districtCode = district;
        p.wardCode = ward;
        return p;
    }

    void make(const QString &province, const QString &district, const QString &ward)
    {
        picker = new EKycChooseAddress(params(province, district, ward));
        fx->page->place(picker);
        PickerFixture::settle();
    }

    // Both lists are in province, district, ward order. In codes(), an empty string stands for
    // nothing selected.
    QStringList texts() const { return {picker->provinceText(), picker->districtText(), picker->wardText()}; }
    QStringList codes() const
    {
        return {picker->selectedProvinceCode(), picker->selectedDistrictCode(), picker->selectedWardCode()};
    }

private slots:
    void init()
    {
        fx = std::make_unique<PickerFixture>();
        reported.clear();
    }
    void cleanup() { fx.reset(); }

    // Each column holds a province, district, ward triple. For instance, ward 00037 does not lie
    // under district 001, so that row keeps "01" and "001" and shows `none` for the ward.
    void presets_data()
    {
        QTest::addColumn<QStringList>("given");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QStringList>("selected");

        QTest::newRow("province, district and ward")
            << QStringList{"01", "002", "00088"} << QStringList{"Hà Nội", "Quận Hoàn Kiếm", "Phường Hàng Bài"}
            << QStringList{"01", "002", "00088"};
        QTest::newRow("ward of another district is not taken")
            << QStringList{"01", "001", "00037"} << QStringList{"Hà Nội", "Quận Ba Đình", none} << QStringList{"01", "001", ""};
        QTest::newRow("ward without district") << QStringList{"01", "", "00001"} << QStringList{"Hà Nội", none, none}
                                               << QStringList{"01", "", ""};
        // Codes that do not belong together: what does not lie under the province shown goes.
        QTest::newRow("district and ward of another province")
            << QStringList{"79", "001", "00001"} << QStringList{"Thành phố Hồ Chí Minh", none, none}
            << QStringList{"79", "", ""};
        // Without a province, a district code is dropped along with everything below it.
        QTest::newRow("district without province") << QStringList{"", "760", ""} << QStringList{none, none, none}
                                                   << QStringList{"", "", ""};
        QTest::newRow("codes not in the tree") << QStringList{"99", "999", "99999"} << QStringList{none, none, none}
                                               << QStringList{"", "", ""};
        QTest::newRow("no codes") << QStringList{"", "", ""} << QStringList{none, none, none} << QStringList{"", "", ""};
    }
    void presets()
    {
        QFETCH(QStringList, given);
        QFETCH(QStringList, shown);
        QFETCH(QStringList, selected);

        make(given[0], given[1], given[2]);
        QCOMPARE(texts(), shown);
        QCOMPARE(codes(), selected);
        QCOMPARE(picker->block()->provinceBox->text(), shown[0]);
        QCOMPARE(picker->block()->districtBox->text(), shown[1]);
        QCOMPARE(picker->block()->wardBox->text(), shown[2]);
        // The province list is filled at construction with every entry of the tree.
        QCOMPARE(picker->provinceItems().size(), tree.size());
        // The lower lists are built only when their boxes are first tapped.
        QVERIFY(picker->districtItems().isEmpty());
        QVERIFY(picker->wardItems().isEmpty());
        // The province code of the customer's own address is masked.
        QCOMPARE(fx->console.mid(0, 2), (QStringList{"------", given[0].isEmpty() ? QString() : QStringLiteral("***")}));
        QCOMPARE(reported, QStringList());
    }

    void districtListOfThePresetProvince()
    {
        make("01", "002", "00088");
        EKycSearchableList *list = fx->open(picker->block()->districtBox);
        QVERIFY(list);
        QCOMPARE(PickerFixture::names(list->items()),
                 (QStringList{"Quận Ba Đình", "Quận Hoàn Kiếm", "Quận Cầu Giấy", "Quận Đống Đa"}));
        fx->back();
        // The ward list of the preset district 002 holds 18 entries.
        QCOMPARE(fx->open(picker->block()->wardBox)->items().size(), 18);
        fx->back();
    }

    void districtBeforeAnyProvinceOpensEmpty()
    {
        // District 760 is dropped because no province is set, so its list opens empty and leaving
        // it reports nothing.
        make("", "760", "");
        EKycSearchableList *list = fx->open(picker->block()->districtBox);
        QVERIFY(list);
        QVERIFY(list->items().isEmpty());
        fx->back();
        QCOMPARE(texts(), (QStringList{none, none, none}));
        QCOMPARE(reported, QStringList());
    }

    // A district of another province is not shown; its box offers the districts of the province shown,
    // and the ward box nothing until one is picked.
    void clearedDistrictOffersTheProvincesDistricts()
    {
        make("79", "001", "00001");
        QCOMPARE(PickerFixture::names(fx->open(picker->block()->districtBox)->items()),
                 (QStringList{"Quận 1", "Thành phố Thủ Đức", "Quận 3", "Quận Bình Thạnh"}));
        fx->back();
        QVERIFY(fx->open(picker->block()->wardBox)->items().isEmpty());
        fx->back();
        QCOMPARE(reported, QStringList());
    }

    void picksClearWhatIsBelow()
    {
        make("01", "002", "00088");

        fx->open(picker->block()->provinceBox);
        fx->pick("Đà Nẵng");
        QCOMPARE(texts(), (QStringList{"Đà Nẵng", none, none}));
        QCOMPARE(codes(), (QStringList{"48", "", ""}));
        // A province pick fills the district list at once, without waiting for a tap on the
        // district box.
        QCOMPARE(PickerFixture::names(picker->districtItems()), (QStringList{"Quận Hải Châu", "Quận Sơn Trà"}));
        QVERIFY(picker->wardItems().isEmpty());
        QCOMPARE(reported, QStringList{"province 48 Đà Nẵng"});
        QCOMPARE(picker->block()->districtBox->text(), none);

        // No district yet: the ward list is empty, and leaving it changes nothing.
        QVERIFY(fx->open(picker->block()->wardBox)->items().isEmpty());
        fx->back();

        fx->open(picker->block()->districtBox);
        fx->pick("Quận Sơn Trà");
        QCOMPARE(texts(), (QStringList{"Đà Nẵng", "Quận Sơn Trà", none}));
        // Picking the district fills its 7 wards.
        QCOMPARE(picker->wardItems().size(), 7);
        fx->open(picker->block()->wardBox);
        fx->pick("Phường An Hải Bắc");
        QCOMPARE(codes(), (QStringList{"48", "493", "20254"}));
        QCOMPARE(reported, (QStringList{"province 48 Đà Nẵng", "district 493 Quận Sơn Trà", "ward 20254 Phường An Hải Bắc"}));

        // A new district empties the ward; the same province again empties both.
        fx->open(picker->block()->districtBox);
        fx->pick("Quận Hải Châu");
        QCOMPARE(codes(), (QStringList{"48", "492", ""}));
        QCOMPARE(picker->wardText(), none);
        fx->open(picker->block()->provinceBox);
        fx->pick("Đà Nẵng");
        QCOMPARE(codes(), (QStringList{"48", "", ""}));
        QCOMPARE(texts(), (QStringList{"Đà Nẵng", none, none}));
        QCOMPARE(reported.last(), QStringLiteral("province 48 Đà Nẵng"));
        // The five reports are: province 48, district 493, ward 20254, district 492, and province
        // 48 again. Re-picking the same province still reports and clears what lies below it.
        QCOMPARE(reported.size(), 5);
    }

    // Each box's list is left twice, once by its own back row and once by the shell's back. None
    // of these exits may change a selection or report anything.
    void leavingWithoutPickChangesNothing()
    {
        make("79", "760", "26740");
        for (QAbstractButton *box : {static_cast<QAbstractButton *>(picker->block()->provinceBox),
                                     static_cast<QAbstractButton *>(picker->block()->districtBox),
                                     static_cast<QAbstractButton *>(picker->block()->wardBox)}) {
            fx->open(box);
            fx->back();
            QVERIFY(!fx->list());
            fx->open(box);
            // Returns true when the shell popped a route.
            QVERIFY(fx->shell->back()); // the system back
            PickerFixture::settle();
            QVERIFY(!fx->list());
        }
        QCOMPARE(texts(), (QStringList{"Thành phố Hồ Chí Minh", "Quận 1", "Phường Bến Nghé"}));
        QCOMPARE(codes(), (QStringList{"79", "760", "26740"}));
        QCOMPARE(reported, QStringList());
    }

    void pickAfterSearch()
    {
        make("", "", "");
        EKycSearchableList *list = fx->open(picker->block()->provinceBox);
        // pick looks only in filteredItems, so the accented entry must survive the unaccented
        // query.
        list->search(QStringLiteral("ho chi"));
        fx->pick("Thành phố Hồ Chí Minh");
        QCOMPARE(reported, QStringList{"province 79 Thành phố Hồ Chí Minh"});
    }

    // A district list opened for Hà Nội answers after Đà Nẵng has been picked: dropped.
    void lateDistrictPickIsDropped()
    {
        make("01", "", "");
        // The district list opened for Hà Nội stays beneath. openCityDialog is started without
        // waiting on it, and pushes the province list over it.
        EKycSearchableList *districts = fx->open(picker->block()->districtBox);
        QVERIFY(districts);
        fireAndForget(picker->openCityDialog());
        PickerFixture::settle();
        QVERIFY(fx->list() != districts);
        fx->pick("Đà Nẵng");
        // Picking Đà Nẵng pops back to the old district list. Its later pick of a Hà Nội district
        // is not applied and not reported.
        QCOMPARE(fx->list(), districts);
        fx->pick("Quận Ba Đình");
        QCOMPARE(texts(), (QStringList{"Đà Nẵng", none, none}));
        QCOMPARE(codes(), (QStringList{"48", "", ""}));
        QCOMPARE(reported, QStringList{"province 48 Đà Nẵng"});
    }

    void lateWardPickIsDropped()
    {
        make("01", "002", "");
        // The ward list belongs to district 002. After district 001 is picked over it, its pick of
        // a 002 ward is dropped.
        fx->open(picker->block()->wardBox);
        fireAndForget(picker->openDistrictDialog());
        PickerFixture::settle();
        fx->pick("Quận Ba Đình");
        fx->pick("Phường Hàng Bài");
        QCOMPARE(codes(), (QStringList{"01", "001", ""}));
        QCOMPARE(reported, QStringList{"district 001 Quận Ba Đình"});
    }

    void errorLines()
    {
        make("01", "", "");
        EKycChooseAddress::Params p = params("01", "", "");
        p.isDistrictError = true;
        // configure reapplies the whole Params to the picker that already exists.
        picker->configure(p);
        PickerFixture::settle();
        picker::AddressBlock *block = picker->block();
        QVERIFY(block->districtLine->isError());
        QVERIFY(!block->wardLine->isError());
        // With only the district in error, the ward line is still shown, not in error and as tall
        // as the district line, so the ward and district boxes stay level. The province and
        // address lines stay hidden.
        QVERIFY(block->wardLine->isVisible());
        QCOMPARE(block->wardLine->height(), block->districtLine->height());
        QCOMPARE(block->wardBox->y(), block->districtBox->y());
        QVERIFY(!block->provinceLine->isVisible());
        QVERIFY(!block->addressLine->isVisible());

        p.isDistrictError = false;
        p.isProvinceError = true;
        p.isAddressError = true;
        picker->configure(p);
        PickerFixture::settle();
        QVERIFY(block->provinceLine->isVisible() && block->provinceLine->isError());
        QVERIFY(block->addressLine->isVisible() && block->addressLine->isError());
        QVERIFY(!block->districtLine->isError());
    }

    // A line in error is its field's description to a screen reader. A box's is not read out as it
    // comes (the form's toast says something is missing); the detail field's is, as nothing else is.
    void errorsAreTheFieldsDescriptions()
    {
        ScreenReader reader;
        make("01", "", "");
        // Returns "(not heard)" when no node matches, so a missing node never passes for an empty
        // description.
        const auto description = [this](const QString &line) {
            QAccessibleInterface *node = ScreenReader::find(fx->page, line);
            return node ? node->text(QAccessible::Description) : QStringLiteral("(not heard)");
        };
        const QString district = QStringLiteral("ComboBox \"Quận huyện");
        const QString detail = QStringLiteral("EditableText \"Địa chỉ chi tiết\"");
        const QString required = QStringLiteral("Vui lòng nhập trường này");
        EKycChooseAddress::Params p = params("01", "", "");
        p.isDistrictError = true;
        p.isAddressError = true;
        picker->configure(p);
        PickerFixture::settle();
        QCOMPARE(description(district), required);
        QCOMPARE(description(detail), required);
        QCOMPARE(description(QStringLiteral("ComboBox \"Phường xã")), QString());
        // Only one alert is expected, the detail field's, although both fields are in error.
        QCOMPARE(reader.alerts(), QStringList{required});

        p.isDistrictError = false;
        p.isAddressError = false;
        picker->configure(p);
        PickerFixture::settle();
        QCOMPARE(description(district), QString());
        // Once cleared, the detail field's description only has to stop being the required text;
        // it may hold something else.
        QVERIFY(description(detail) != required);
    }

    void detailField()
    {
        make("01", "", "");
        QLineEdit *edit = picker->block()->addressField->lineEdit();
        QCOMPARE(edit->placeholderText(), QStringLiteral("Nhập địa chỉ chi tiết"));
        QVERIFY(tap(edit));
        typeText(edit, QStringLiteral("So 1"));
        // Each keystroke reports the whole text so far, one line per character typed.
        QCOMPARE(reported, (QStringList{"address S", "address So", "address So ", "address So 1"}));
        edit->clearFocus();
        QCOMPARE(reported.last(), QStringLiteral("lost focus"));

        // The form gives the text back; a form that does not gets its own text shown again.
        EKycChooseAddress::Params p = params("01", "", "");
        p.address = QStringLiteral("Số 1");
        picker->configure(p);
        QCOMPARE(edit->text(), QStringLiteral("Số 1"));
        p.address = QString();
        picker->configure(p);
        QCOMPARE(edit->text(), QString());

        // The field starts full at 70 characters. The extra key leaves the text at 70 and reports
        // nothing.
        p.address = QString(70, QLatin1Char('a'));
        picker->configure(p);
        reported.clear();
        QVERIFY(tap(edit));
        pressKey(edit, Qt::Key_End);
        typeText(edit, QStringLiteral("b"));
        QCOMPARE(edit->text().size(), 70);
        QCOMPARE(reported, QStringList());
    }

    // While loading, every box shows the loading text and a tap opens no list. The detail field is
    // disabled and all four required lines stay hidden.
    void loadingPlaceholder()
    {
        auto *loading = new EKycChooseAddressLoading;
        fx->page->place(loading);
        PickerFixture::settle();
        picker::AddressBlock *block = loading->block();
        for (picker::Box *box : {block->provinceBox, block->districtBox, block->wardBox}) {
            QCOMPARE(box->text(), QStringLiteral("Đang tải ..."));
            QVERIFY(tap(box));
            PickerFixture::settle();
            QVERIFY(!fx->list());
        }
        QVERIFY(!block->addressField->lineEdit()->isEnabled());
        QCOMPARE(block->addressField->lineEdit()->placeholderText(), QStringLiteral("Đang tải..."));
        for (picker::RequiredLine *line : {block->provinceLine, block->districtLine, block->wardLine, block->addressLine})
            QVERIFY(!line->isVisible());
    }
};

QTEST_MAIN(TestEKycChooseAddress)
#include "tst_ekycchooseaddress.moc"
