/*
 * Drives the branch picker over a sandbox province, district and branch tree through a
 * PickerFixture. Each test builds a picker from preset codes with make, opens its boxes and picks
 * rows by name. It then compares the three shown texts, the three selected codes, the branch
 * address and the lines the callbacks reported. The fixture is rebuilt in init and dropped in
 * cleanup, so make must run inside a test, after init has made the page it places the picker on.
 * The reported list collects every callback in firing order and is cleared in init, so a test can
 * compare it whole.
 */
#include "PickerFixture.h"

#include "flow/step_four/pickers/EKycChooseBranch.h"
#include "flow/step_four/pickers/PickerParts.h"
#include "platform/FireAndForget.h"

#include <QTest>

using namespace ekyc;
using namespace ekyc::test;

namespace {
// Text a box shows when nothing is selected in it; the rows' expected texts use it wherever a code
// is cleared.
const QString none = QStringLiteral("Chọn ...");
} // namespace

// The branch picker over the sandbox's branch tree: presets with the address, only under the places
// shown above them; the branch list before and after a district; one address per branch, however it
// is chosen; and what a new province clears.
class TestEKycChooseBranch final : public QObject
{
    Q_OBJECT

    QList<ProvinceInfos> tree = sandboxTree(QStringLiteral("branches-vn.json"));
    // Rebuilt for each test in init and reset in cleanup, so no page or list outlives its test.
    std::unique_ptr<PickerFixture> fx;
    // The picker last made by make; it is placed on the fixture's page and never deleted here.
    EKycChooseBranch *picker = nullptr;
    // Each callback appends one line as it fires, such as "district 005" or "branch HN009 |
    // address | name", so a test checks both which callbacks ran and in what order.
    QStringList reported;

    // Builds the parameters for one picker: the three preset codes, the shared tree, and change
    // callbacks that write into reported.
    EKycChooseBranch::Params params(const QString &province, const QString &district, const QString &branch)
    {
        EKycChooseBranch::Params p;
        p.onProvinceChanged = [this](const EKycSearchableListModel &e) { reported << "province " + e.code; };
        p.onDistrictChanged = [this](const EKycSearchableListModel &e) { reported << "district " + e.code; };
        // The branch callback also receives the address and name, and all three go into one line
        // so a test can compare them together.
        p.onBranchChanged = [this](const EKycSearchableListModel &e, const QString &address, const QString &name) {
            reported << "branch " + e.code + " | " + address + " | " + name;
        };
        p.provinces = tree;
        p.provinceCode = province;
        p.districtCode = district;
        p.branchCode = branch;
        return p;
    }

    // Creates the picker from the three codes and places it on the page. Settle runs before any
    // assertion reads the picker.
    void make(const QString &province, const QString &district, const QString &branch)
    {
        picker = new EKycChooseBranch(params(province, district, branch));
        fx->page->place(picker);
        PickerFixture::settle();
    }

    // Shown texts in box order (province, district, branch), matching the order of the rows' shown
    // column.
    QStringList texts() const { return {picker->provinceText(), picker->districtText(), picker->branchText()}; }
    // Selected codes in the same box order, matching the rows' selected column.
    QStringList codes() const
    {
        return {picker->selectedProvinceCode(), picker->selectedDistrictCode(), picker->selectedBranchCode()};
    }

private slots:
    void init()
    {
        fx = std::make_unique<PickerFixture>();
        reported.clear();
    }
    void cleanup() { fx.reset(); }

    // Each row gives the three preset codes and expects the shown texts, the kept codes and the
    // address. A code is kept only when it lies under the codes kept above it, and a cleared code
    // shows the none text.
    void presets_data()
    {
        QTest::addColumn<QStringList>("given");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QStringList>("selected");
        QTest::addColumn<QString>("address");

        QTest::newRow("province, district and branch")
            << QStringList{"01", "002", "HN003"} << QStringList{"Hà Nội", "Quận Hoàn Kiếm", "Phòng giao dịch Hoàn Kiếm"}
            << QStringList{"01", "002", "HN003"} << "Số 2 Hàng Bài, Phường Hàng Bài, Quận Hoàn Kiếm, Hà Nội";
        // Shown where the branch box offers it: in the list of the district shown.
        QTest::newRow("branch only the district shown lists")
            << QStringList{"01", "005", "HN009"} << QStringList{"Hà Nội", "Quận Cầu Giấy", "Phòng giao dịch Nghĩa Đô"}
            << QStringList{"01", "005", "HN009"} << "Số 106 Hoàng Quốc Việt, Quận Cầu Giấy, Hà Nội";
        // HN009 is only in district 005's list, so under 002 the branch is dropped while the
        // province and district stay.
        QTest::newRow("branch only another district lists")
            << QStringList{"01", "002", "HN009"} << QStringList{"Hà Nội", "Quận Hoàn Kiếm", none} << QStringList{"01", "002", ""}
            << "";
        // Codes that do not belong together: what does not lie under the province shown goes.
        QTest::newRow("district and branch of another province")
            << QStringList{"79", "002", "HN003"} << QStringList{"Thành phố Hồ Chí Minh", none, none}
            << QStringList{"79", "", ""} << "";
        // District 760 lies under 79 and stays; HN001 does not, so only the branch is cleared.
        QTest::newRow("branch of another province")
            << QStringList{"79", "760", "HN001"} << QStringList{"Thành phố Hồ Chí Minh", "Quận 1", none}
            << QStringList{"79", "760", ""} << "";
        // Without a province nothing below can be placed, so all three clear even though 002 and
        // HN003 belong together.
        QTest::newRow("district and branch without a province")
            << QStringList{"", "002", "HN003"} << QStringList{none, none, none} << QStringList{"", "", ""} << "";
        // An unknown province code is cleared as well, taking the lower codes with it.
        QTest::newRow("nothing known") << QStringList{"99", "", "XX"} << QStringList{none, none, none}
                                       << QStringList{"", "", ""} << "";
    }
    // Checks one preset row: the address block shows only when an address is expected, and the
    // province list is the same four provinces whatever was preset.
    void presets()
    {
        QFETCH(QStringList, given);
        QFETCH(QStringList, shown);
        QFETCH(QStringList, selected);
        QFETCH(QString, address);

        // Only make runs here, so none of these checks involve a pick.
        make(given[0], given[1], given[2]);
        QCOMPARE(texts(), shown);
        QCOMPARE(codes(), selected);
        QCOMPARE(picker->selectedBranchAddress(), address);
        QCOMPARE(picker->addressBlock()->isVisible(), !address.isEmpty());
        QCOMPARE(picker->branchBox()->text(), shown[2]);
        QCOMPARE(PickerFixture::names(picker->provinceItems()),
                 (QStringList{"Hà Nội", "Đà Nẵng", "Thành phố Hồ Chí Minh", "Cần Thơ"}));
    }

    // Follows one customer path: a province, the branch list, a district, two branch picks, then
    // another province. The report order is checked at the end.
    void branchListFollowsProvinceThenDistrict()
    {
        make("", "", "");
        fx->open(picker->provinceBox());
        fx->pick("Hà Nội");
        QCOMPARE(reported, QStringList{"province 01"});
        // The console trace shows the province, its four districts, then each of the province's
        // branches after its own heading line.
        QCOMPARE(fx->console, (QStringList{"provinceInfos: Hà Nội", "District: Quận Ba Đình", "District: Quận Hoàn Kiếm",
                                           "District: Quận Cầu Giấy", "District: Quận Đống Đa", "Branches in provinces",
                                           "Chi nhánh Hà Nội", "Branches in provinces", "Phòng giao dịch Ba Đình",
                                           "Branches in provinces", "Phòng giao dịch Hoàn Kiếm", "Branches in provinces",
                                           "Phòng giao dịch Cầu Giấy"}));
        // Before a district: every branch of the province.
        QCOMPARE(fx->open(picker->branchBox())->items().size(), 4);
        // Closing the list without a pick reports nothing, as the final reported list confirms.
        fx->back();

        fx->open(picker->districtBox());
        fx->pick("Quận Cầu Giấy");
        // Under Quận Cầu Giấy the list holds two branches, including Nghĩa Đô, which the
        // province's own list of four did not offer.
        QCOMPARE(PickerFixture::names(fx->open(picker->branchBox())->items()),
                 (QStringList{"Phòng giao dịch Cầu Giấy", "Phòng giao dịch Nghĩa Đô"}));

        // Only in the district's list: its address there.
        fx->pick("Phòng giao dịch Nghĩa Đô");
        QCOMPARE(reported.last(),
                 QStringLiteral("branch HN009 | Số 106 Hoàng Quốc Việt, Quận Cầu Giấy, Hà Nội | Phòng giao dịch Nghĩa Đô"));
        QVERIFY(picker->addressBlock()->isVisible());

        fx->open(picker->branchBox());
        // Switching to the other branch in the same list replaces the code, and its address is
        // shown instead.
        fx->pick("Phòng giao dịch Cầu Giấy");
        QCOMPARE(reported.last(),
                 QStringLiteral("branch HN004 | Số 173 Xuân Thủy, Phường Dịch Vọng Hậu, Quận Cầu Giấy, Hà Nội | Phòng giao dịch Cầu Giấy"));
        QVERIFY(picker->addressBlock()->isVisible());
        QCOMPARE(picker->selectedBranchCode(), QStringLiteral("HN004"));

        // Another province: the lower boxes and the address go.
        fx->open(picker->provinceBox());
        // Cần Thơ reports as province 92. The district and branch are cleared without their
        // callbacks firing, which the final reported list bears out.
        fx->pick("Cần Thơ");
        QCOMPARE(texts(), (QStringList{"Cần Thơ", none, none}));
        QVERIFY(picker->selectedDistrictCode().isEmpty());
        QVERIFY(picker->selectedBranchCode().isEmpty());
        QVERIFY(picker->selectedBranchAddress().isEmpty());
        QVERIFY(!picker->addressBlock()->isVisible());
        // There are five reports: province, district, two branches and the new province. Clearing
        // the lower boxes adds none.
        QCOMPARE(reported, (QStringList{"province 01", "district 005",
                                        "branch HN009 | Số 106 Hoàng Quốc Việt, Quận Cầu Giấy, Hà Nội | Phòng giao dịch Nghĩa Đô",
                                        "branch HN004 | Số 173 Xuân Thủy, Phường Dịch Vọng Hậu, Quận Cầu Giấy, Hà Nội | Phòng giao dịch Cầu Giấy",
                                        "province 92"}));
    }

    // The branch box of a picker preset without a branch offers what it would after the same picks:
    // the province's own branches until a district is shown.
    void branchListOfThePresetPlaces_data()
    {
        // The given codes are the presets; offered is the exact list of branch names in order.
        QTest::addColumn<QStringList>("given");
        QTest::addColumn<QStringList>("offered");
        QTest::newRow("province") << QStringList{"01", "", ""}
                                  << QStringList{"Chi nhánh Hà Nội", "Phòng giao dịch Ba Đình", "Phòng giao dịch Hoàn Kiếm",
                                                 "Phòng giao dịch Cầu Giấy"};
        // District 268 is not in the tree, so the picker acts as before a district and offers
        // province 48's own list, here one branch.
        QTest::newRow("province, district not in the tree") << QStringList{"48", "268", ""} << QStringList{"Chi nhánh Đà Nẵng"};
        QTest::newRow("province and district") << QStringList{"79", "769", ""} << QStringList{"Phòng giao dịch Thảo Điền"};
        // The mismatched district and branch are cleared, so the whole branch list of province 79
        // is offered.
        QTest::newRow("district and branch of another province")
            << QStringList{"79", "002", "HN003"}
            << QStringList{"Chi nhánh Sài Gòn", "Phòng giao dịch Bến Thành", "Phòng giao dịch Thảo Điền"};
        // District 760 is kept under 79, so only its list of two is offered, although the preset
        // branch was dropped.
        QTest::newRow("branch of another province")
            << QStringList{"79", "760", "HN001"} << QStringList{"Chi nhánh Sài Gòn", "Phòng giao dịch Bến Thành"};
        // With no province, the branch box offers nothing.
        QTest::newRow("nothing") << QStringList{"", "", ""} << QStringList();
    }
    // Opening the branch list and backing out must report nothing, whatever was preset.
    void branchListOfThePresetPlaces()
    {
        QFETCH(QStringList, given);
        QFETCH(QStringList, offered);
        make(given[0], given[1], given[2]);
        QCOMPARE(PickerFixture::names(fx->open(picker->branchBox())->items()), offered);
        fx->back();
        QCOMPARE(reported, QStringList());
    }

    // A branch picked by hand shows and reports the address it shows when kept, whichever list
    // offers it. The province's own list may name a branch without its address: before a district
    // is chosen, the branch takes the one its district's list gives, as under that district.
    void samePickSameAddress_data()
    {
        // Each row presets a branch and gives the address it should show, both when preset and
        // when picked again by hand.
        QTest::addColumn<QStringList>("given");
        QTest::addColumn<QString>("address");
        QTest::newRow("in the province's and the district's lists")
            << QStringList{"01", "002", "HN003"} << "Số 2 Hàng Bài, Phường Hàng Bài, Quận Hoàn Kiếm, Hà Nội";
        QTest::newRow("only in the district's list")
            << QStringList{"01", "005", "HN009"} << "Số 106 Hoàng Quốc Việt, Quận Cầu Giấy, Hà Nội";
        QTest::newRow("before a district")
            << QStringList{"79", "", "SG003"}
            << "Số 12 Quốc Hương, Phường Thảo Điền, Thành phố Thủ Đức, Thành phố Hồ Chí Minh";
        const QString caiKhe = QStringLiteral("Số 22 Trần Văn Khéo, Phường Cái Khế, Quận Ninh Kiều, Cần Thơ");
        // CT002 is preset under district 916 in one row and before any district in the other. Both
        // rows expect the same address.
        QTest::newRow("no address in the province's list, under its district") << QStringList{"92", "916", "CT002"} << caiKhe;
        QTest::newRow("no address in the province's list, before a district") << QStringList{"92", "", "CT002"} << caiKhe;
    }
    // Picks again the branch already shown, by its text. Exactly one report must follow, carrying
    // the preset code, the same address and the same name.
    void samePickSameAddress()
    {
        QFETCH(QStringList, given);
        QFETCH(QString, address);
        make(given[0], given[1], given[2]);
        const QString name = picker->branchText();
        QCOMPARE(picker->selectedBranchAddress(), address);

        fx->open(picker->branchBox());
        fx->pick(name);
        QCOMPARE(reported, QStringList{"branch " + given[2] + " | " + address + " | " + name});
        QCOMPARE(picker->selectedBranchAddress(), address);
        QVERIFY(picker->addressBlock()->isVisible());
    }

    // Picking another district drops the preset branch and its address, and the branch list
    // becomes the new district's.
    void districtClearsBranch()
    {
        make("79", "760", "SG002");
        QVERIFY(picker->addressBlock()->isVisible());
        fx->open(picker->districtBox());
        fx->pick("Thành phố Thủ Đức");
        QCOMPARE(texts(), (QStringList{"Thành phố Hồ Chí Minh", "Thành phố Thủ Đức", none}));
        QVERIFY(picker->selectedBranchCode().isEmpty());
        QVERIFY(!picker->addressBlock()->isVisible());
        // Thành phố Thủ Đức's list holds only Thảo Điền, not the dropped SG002.
        QCOMPARE(PickerFixture::names(fx->open(picker->branchBox())->items()), QStringList{"Phòng giao dịch Thảo Điền"});
        fx->back();
    }

    // Opens the branch list for district 001, then the district dialog over it. A later pick from
    // the old list must change nothing.
    void lateBranchPickIsDropped()
    {
        make("01", "001", "");
        EKycSearchableList *branches = fx->open(picker->branchBox());
        QCOMPARE(PickerFixture::names(branches->items()), QStringList{"Phòng giao dịch Ba Đình"});
        // The dialog's task is not awaited; settle lets the dialog open above the branch list.
        fireAndForget(picker->openDistrictDialog());
        PickerFixture::settle();
        fx->pick("Quận Hoàn Kiếm");
        // Once the district is picked its dialog closes, leaving the branch list opened earlier on
        // top.
        QCOMPARE(fx->list(), branches);
        fx->pick("Phòng giao dịch Ba Đình");
        // The row came from district 001's list, which no longer matches the district shown, so
        // the branch stays empty and only the district is reported.
        QCOMPARE(picker->branchText(), none);
        QCOMPARE(reported, QStringList{"district 002"});
    }

    // Opening boxes and leaving them by back keeps every preset and reports nothing.
    void backChangesNothing()
    {
        make("01", "002", "HN003");
        fx->open(picker->provinceBox());
        fx->back();
        fx->open(picker->branchBox());
        fx->back();
        QCOMPARE(texts(), (QStringList{"Hà Nội", "Quận Hoàn Kiếm", "Phòng giao dịch Hoàn Kiếm"}));
        QCOMPARE(reported, QStringList());
    }

    // configure is applied to a picker that already exists and toggles the branch line's error
    // state.
    void errorLine()
    {
        make("01", "", "");
        EKycChooseBranch::Params p = params("01", "", "");
        p.isBranchError = true;
        picker->configure(p);
        PickerFixture::settle();
        QVERIFY(picker->branchLine()->isError());
        // The branch box sits at the same height as the district box in this layout.
        QCOMPARE(picker->branchBox()->y(), picker->districtBox()->y());
        p.isBranchError = false;
        picker->configure(p);
        // Clearing the flag removes the error at once, without a settle.
        QVERIFY(!picker->branchLine()->isError());
    }
};

QTEST_MAIN(TestEKycChooseBranch)
#include "tst_ekycchoosebranch.moc"
