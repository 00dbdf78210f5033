// Renders the personal-details page, the pickers, the searchable list and the step-four titles in
// each of their states to PNG files (build folder, gallery/flow) for people to look at, and checks
// a few colours the states fix.
#include "GalleryFolder.h"
#include "PickerFixture.h"
#include "StepFourBench.h"

#include "components/EKycColors.h"
#include "components/EKycMediumText.h"
#include "components/EKycTextInput.h"
#include "components/Fonts.h"
#include "core/AppConfig.h"
#include "core/Module.h"
#include "flow/FlowLayer.h"
#include "flow/step_four/EKycStepFourPointOne.h"
#include "flow/step_four/EKycStepFourPointTwo.h"
#include "flow/step_four/cards/CardParts.h"
#include "flow/step_four/cards/EKycMultipleCards.h"
#include "flow/step_four/components/EKycCheckedButtons.h"
#include "flow/step_four/components/EKycDetailButton.h"
#include "flow/step_four/components/EKycStepFourIconTitle.h"
#include "flow/step_four/components/EKycStepFourTitleContentWithDot.h"
#include "flow/step_four/components/EKycStepFourTitleText.h"
#include "flow/step_four/pickers/EKycChooseAddress.h"
#include "flow/step_four/pickers/EKycChooseAddressLoading.h"
#include "flow/step_four/pickers/EKycChooseBranch.h"
#include "flow/step_four/pickers/PickerParts.h"
#include "platform/FireAndForget.h"

#include <QDir>
#include <QScrollArea>
#include <QTest>

using namespace ekyc;
using namespace ekyc::test;

namespace {

// Scans every pixel and stops at the first one whose red, green and blue each lie within tolerance
// of the wanted colour, ignoring alpha; for example, with tolerance 8 and colour (100,100,100), a
// pixel (107,93,100) matches but (109,100,100) does not.
bool draws(const QImage &image, QRgb colour, int tolerance = 8)
{
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            if (qAbs(qRed(p) - qRed(colour)) <= tolerance && qAbs(qGreen(p) - qGreen(colour)) <= tolerance
                && qAbs(qBlue(p) - qBlue(colour)) <= tolerance)
                return true;
        }
    }
    return false;
}

// How many rows inside a button's border hold part of its caption.
int captionRows(const QImage &button)
{
    // The outer three pixels of each side are skipped so the button's own frame is not counted as
    // caption ink.
    constexpr int border = 3;
    int rows = 0;
    for (int y = border; y < button.height() - border; ++y) {
        for (int x = border; x < button.width() - border; ++x) {
            // A pixel darker than grey 200 counts as ink, and the break counts each row at most
            // once, so the result is a number of rows, not of pixels.
            if (qGray(button.pixel(x, y)) < 200) {
                ++rows;
                break;
            }
        }
    }
    return rows;
}

// The label has the room its text needs, so nothing is cut at its edges.
bool showsWhole(const QLabel *label)
{
    // Wrapping labels grow downward, so only the height matters; it must be at least what
    // heightForWidth asks for at the label's current width, while non-wrapping labels must match
    // their size hint in both directions.
    if (label->wordWrap())
        return label->height() >= label->heightForWidth(label->width());
    const QSize needed = label->sizeHint();
    return label->width() >= needed.width() && label->height() >= needed.height();
}

} // namespace

class TestStepFourGallery final : public QObject
{
    Q_OBJECT

    QDir folder;
    // Rebuilt by open and by accountServicesAtPhoneWidths for each test, and reset by cleanup, so
    // no test sees another's page or holder state.
    std::unique_ptr<StepFourBench> bench;

    // Pending events are processed before the grab so queued layout and repaint work shows in the
    // picture; a failed write only warns, and the grabbed image is still returned for the colour
    // checks.
    QImage save(const QString &name, QWidget *widget)
    {
        QCoreApplication::processEvents();
        const QImage image = widget->grab().toImage();
        const QString path = folder.filePath(name + QStringLiteral(".png"));
        if (!image.save(path))
            qWarning("could not write %s", qPrintable(path));
        return image;
    }

    // Builds a fresh bench from the scenario file, installs the flow layer's routes into the
    // shell's navigator, pushes the step 4.1 route and hands back whatever topPage finds of that
    // page type.
    EKycStepFourPointOne *open(const QString &scenario)
    {
        bench = std::make_unique<StepFourBench>(scenario);
        Module::Options options;
        addFlowLayer(options);
        options.routes.installInto(bench->shell().navigator());
        NavigatorHelper::pushNamed(bench->context(), QStringLiteral("/step_four_point_one"));
        return bench->topPage<EKycStepFourPointOne>();
    }

    // Passes once the holder reports either a successful or a failed lead-info load, so it also
    // serves the failed-load scenario; QTRY_VERIFY keeps the event loop running until then and
    // fails the test if neither flag comes up in time.
    void loaded()
    {
        QTRY_VERIFY(bench->holder().isLoadedLeadInfo41 || bench->holder().isLoadFailedLeadInfo41);
        PickerFixture::settle();
    }

    // The whole scrolling column, top to bottom.
    QImage saveWhole(const QString &name, EKycStepFourPointOne *page) { return save(name, page->scrollArea()->widget()); }

private slots:
    // Fonts are registered before anything is drawn so every PNG uses them; if registration fails,
    // no test function runs.
    void initTestCase()
    {
        QVERIFY(Fonts::registerAll());
        folder = galleryFolder(QStringLiteral("flow"));
    }
    // Runs after every test function, dropping the bench and with it the pages it built.
    void cleanup() { bench.reset(); }

    // The first grab is taken before loaded(), so it records the page while its data is still
    // loading.
    void personalDetails()
    {
        EKycStepFourPointOne *page = open(QStringLiteral("personal-details.json"));
        save(QStringLiteral("step41-loading"), &bench->shell());
        loaded();
        save(QStringLiteral("step41-loaded-screen"), &bench->shell());
        const QImage whole = saveWhole(QStringLiteral("step41-loaded"), page);
        // The selected options are framed in the brand colour.
        QVERIFY(draws(whole, AppConfig::instance().getColor().rgb()));
        // A tighter tolerance of 2 than the default 8, so only colours very close to the error
        // colour count against a clean load.
        QVERIFY(!draws(whole, EKycColors::error, 2));
    }

    void currentAddress()
    {
        EKycStepFourPointOne *page = open(QStringLiteral("personal-details-current-address.json"));
        loaded();
        saveWhole(QStringLiteral("step41-current-address"), page);
    }

    // The steps run in this order: choose to reuse the permanent address, submit with fields
    // missing, then raise both address error flags by hand, and only after settling take the
    // pictures.
    void errors()
    {
        EKycStepFourPointOne *page = open(QStringLiteral("personal-details-missing-fields.json"));
        loaded();
        EKycStepFourNotifier &h = bench->holder();
        h.checkUsePermantAddressAsCurrentAddress();
        // The task from submitFourPointOne is handed to fireAndForget, not kept, so the test goes
        // straight on to setting the error flags.
        fireAndForget(h.submitFourPointOne(Context::of(page)));
        h.setResidentalFourPointOneAddressError(true);
        h.setCurrentFourPointOneAddressError(true);
        PickerFixture::settle();
        save(QStringLiteral("step41-errors-screen"), &bench->shell());
        const QImage whole = saveWhole(QStringLiteral("step41-errors"), page);
        QVERIFY(draws(whole, EKycColors::error));
    }

    // loaded() also accepts the failure flag, so this passes with the page in its failed state and
    // records that screen.
    void failedLoad()
    {
        open(QStringLiteral("personal-details-failures.json"));
        loaded();
        save(QStringLiteral("step41-load-failed"), &bench->shell());
    }

    // The city dialog pushes a searchable list above the page, which topPage then finds; each
    // query is put both into the field and into search so the picture shows the typed text beside
    // its results.
    void searchableList()
    {
        EKycStepFourPointOne *page = open(QStringLiteral("personal-details.json"));
        loaded();
        fireAndForget(page->permanentPicker()->openCityDialog());
        PickerFixture::settle();
        auto *list = bench->topPage<EKycSearchableList>();
        QVERIFY(list);
        save(QStringLiteral("searchable-list"), &bench->shell());
        list->searchField()->restart(QStringLiteral("ha"));
        list->search(QStringLiteral("ha"));
        save(QStringLiteral("searchable-list-search"), &bench->shell());
        list->searchField()->restart(QStringLiteral("xyz"));
        list->search(QStringLiteral("xyz"));
        save(QStringLiteral("searchable-list-nothing"), &bench->shell());
    }

    // Two address pickers (one fully chosen, one with district and address errors) and a loading
    // placeholder share the first picture; the branch pickers get a fresh page for the second.
    void pickers()
    {
        PickerFixture fx;
        // Three pickers stacked need more than a phone's height, which the page's scroll view gives.
        fx.shell->resize(375, 1100);
        const QList<ProvinceInfos> tree = sandboxTree(QStringLiteral("provinces-vn.json"));
        const QList<ProvinceInfos> branches = sandboxTree(QStringLiteral("branches-vn.json"));

        EKycChooseAddress::Params chosen;
        chosen.provinces = tree;
        chosen.provinceCode = QStringLiteral("79");
        chosen.districtCode = QStringLiteral("760");
        chosen.wardCode = QStringLiteral("26740");
        chosen.address = QStringLiteral("Số 45 Lý Tự Trọng");
        fx.page->place(new EKycChooseAddress(chosen));

        EKycChooseAddress::Params errors;
        errors.provinces = tree;
        errors.provinceCode = QStringLiteral("01");
        errors.isDistrictError = true;
        errors.isAddressError = true;
        fx.page->place(new EKycChooseAddress(errors));
        fx.page->place(new EKycChooseAddressLoading);
        save(QStringLiteral("address-pickers"), fx.page);

        // The old page is only scheduled for deletion, and the new one is pushed on the navigator
        // so it becomes the page being shown and saved.
        fx.page->deleteLater();
        fx.page = new HostPage;
        fx.shell->navigator().push(fx.page);
        EKycChooseBranch::Params branch;
        branch.provinces = branches;
        branch.provinceCode = QStringLiteral("01");
        branch.districtCode = QStringLiteral("002");
        branch.branchCode = QStringLiteral("HN003");
        fx.page->place(new EKycChooseBranch(branch));
        EKycChooseBranch::Params none;
        none.provinces = branches;
        none.isBranchError = true;
        fx.page->place(new EKycChooseBranch(none));
        save(QStringLiteral("branch-pickers"), fx.page);
    }

    // Each row is named by its width, here 360, 375 and 390; the other phone-width tests reuse
    // this table.
    void pickersAtPhoneWidths_data()
    {
        QTest::addColumn<int>("width");
        for (const int width : {360, 375, 390})
            QTest::addRow("%d", width) << width;
    }

    // Long names wrap before the arrow, or end in "…", and never run under it.
    void pickersAtPhoneWidths()
    {
        QFETCH(int, width);
        PickerFixture fx;
        fx.shell->resize(width, 1100);
        EKycChooseAddress::Params city;
        city.provinces = sandboxTree(QStringLiteral("provinces-vn.json"));
        city.provinceCode = QStringLiteral("66");
        city.districtCode = QStringLiteral("643");
        city.wardCode = QStringLiteral("24130");
        fx.page->place(new EKycChooseAddress(city));
        EKycChooseAddress::Params ward = city;
        ward.provinceCode = QStringLiteral("79");
        ward.districtCode = QStringLiteral("760");
        ward.wardCode = QStringLiteral("26746");
        fx.page->place(new EKycChooseAddress(ward));
        EKycChooseBranch::Params branch;
        branch.provinces = sandboxTree(QStringLiteral("branches-vn.json"));
        branch.provinceCode = QStringLiteral("01");
        branch.districtCode = QStringLiteral("002");
        branch.branchCode = QStringLiteral("HN003");
        fx.page->place(new EKycChooseBranch(branch));
        PickerFixture::settle();
        save(QStringLiteral("pickers-long-names-%1").arg(width), fx.page);

        // Nine boxes are expected from the two address pickers and the one branch picker placed
        // above.
        const QList<picker::Box *> boxes = fx.page->findChildren<picker::Box *>();
        QCOMPARE(boxes.size(), 9);
        // A name longer than two lines of a column's box.
        boxes.last()->setText(QStringLiteral("Phòng giao dịch Nguyễn Thị Minh Khai Quận Ba Đình"));
        for (picker::Box *box : boxes) {
            auto *name = box->findChild<EKycMediumText *>();
            QLabel *arrow = nullptr;
            // The arrow is taken to be the last label in the box that is not the name text.
            for (QLabel *child : box->findChildren<QLabel *>())
                arrow = child == name ? arrow : child;
            QVERIFY(name && arrow);
            QVERIFY2(showsWhole(name), qPrintable(box->text()));
            QVERIFY(name->geometry().right() < arrow->geometry().left());
            // Wrapped lines are joined with spaces so a wrapped name compares equal to the box's
            // text; an elided one must end in "…" and, without it, be the start of the full text,
            // e.g. "Phòng giao dịch…" chopped to "Phòng giao dịch".
            const QString shown = name->text().split(u'\n').join(u' ');
            QVERIFY2(shown == box->text() || (shown.endsWith(u'…') && box->text().startsWith(shown.chopped(1))),
                     qPrintable(shown));
        }
        QVERIFY(boxes.last()->findChild<EKycMediumText *>()->text().endsWith(u'…'));
        // Saving under the same name overwrites the first picture, so the file shows the long name
        // too.
        save(QStringLiteral("pickers-long-names-%1").arg(width), fx.page);
    }

    // The delivery title and its subtitle wrap on a narrow phone instead of cutting the title.
    void iconTitlesAtPhoneWidths()
    {
        QFETCH(int, width);
        PickerFixture fx;
        // Same three widths as the picker test, at a phone height of 812.
        fx.shell->resize(width, 812);
        auto *delivery = new EKycStepFourTitleWithHouse(QStringLiteral("Lựa chọn địa chỉ nhận thẻ"),
                                                        QStringLiteral(" (Miễn phí vận chuyển)"));
        fx.page->place(delivery);
        fx.page->place(new EKycStepFourTitleWithHouse(QStringLiteral("Lựa chọn chi nhánh thuận tiện giao dịch"), QString()));
        fx.page->place(new EKycStepFourTitleWithPointer(QStringLiteral("THẺ RÚT TIỀN VÀ THANH TOÁN QUỐC TẾ")));
        PickerFixture::settle();
        save(QStringLiteral("icon-titles-%1").arg(width), fx.page);
        for (EKycMediumText *text : fx.page->findChildren<EKycMediumText *>()) {
            QVERIFY2(showsWhole(text), qPrintable(text->text()));
            // The text's right edge must lie inside its parent, so a wrapped title cannot reach
            // past the widget holding it.
            QVERIFY(text->geometry().right() < text->parentWidget()->width());
        }
        // Wrapping changes only how the title is drawn; the stored title and subtitle must come
        // back exactly as given.
        QCOMPARE(delivery->title(), QStringLiteral("Lựa chọn địa chỉ nhận thẻ"));
        QCOMPARE(delivery->subTitle(), QStringLiteral(" (Miễn phí vận chuyển)"));
    }
    // Uses the same three widths as the picker test.
    void iconTitlesAtPhoneWidths_data() { pickersAtPhoneWidths_data(); }

    // Step 4.2 with two card offers and delivery to an address: the chooser's panels keep 16 on both
    // sides, and titles and picker names are not cut.
    void accountServicesAtPhoneWidths()
    {
        QFETCH(int, width);
        // This bench is built directly with a second argument rather than through open, because
        // open always pushes step 4.1.
        bench = std::make_unique<StepFourBench>(QStringLiteral("step-four-two.json"), QStringLiteral("sandbox-jwt-42"));
        bench->shell().resize(width, 844);
        Module::Options options;
        addFlowLayer(options);
        options.routes.installInto(bench->shell().navigator());
        NavigatorHelper::pushNamed(bench->context(), QStringLiteral("/step_four_point_two"));
        auto *page = bench->topPage<EKycStepFourPointTwo>();
        QVERIFY(page);
        EKycStepFourNotifier &h = bench->holder();
        // Waits until step 4.2 has loaded and the holder holds both card offers the scenario
        // supplies.
        QTRY_VERIFY(h.isLoadedLeadInfo42 && h.cards.size() == 2);
        PickerFixture::settle();
        QWidget *body = page->scrollArea()->widget();
        auto *chooser = qobject_cast<EKycMultipleCards *>(page->cardView());
        QVERIFY(chooser);
        // The chooser and its first entry take the body's width only after layout passes run, so
        // the test waits for that before saving.
        QTRY_VERIFY(chooser->width() == body->width() && chooser->entries().first()->width() == body->width());
        save(QStringLiteral("account-services-%1").arg(width), body);

        // The screen's width: the page is not wider than what the phone shows of it.
        const int screen = page->scrollArea()->viewport()->width();
        // The scroll body matching the viewport means nothing spills past the visible screen
        // sideways.
        QCOMPARE(body->width(), screen);
        for (InkWell *entry : chooser->entries()) {
            auto *panel = entry->findChild<cards::DashedPanel *>();
            QVERIFY(panel);
            // Both margins must be 16: at width 375 a panel at x 16 that is 343 wide leaves 375 −
            // (16 + 343) = 16 on the right.
            QTRY_COMPARE(panel->mapTo(body, QPoint()).x(), 16);
            QTRY_COMPARE(screen - (panel->mapTo(body, QPoint()).x() + panel->width()), 16);
        }
        // The scenario delivers to an address, so the address section must be showing for its
        // titles and boxes to be checked.
        QVERIFY(page->addressSection()->isVisible());
        for (auto *title : body->findChildren<EKycStepFourTitleWithHouse *>()) {
            auto *text = title->findChild<EKycMediumText *>();
            QVERIFY2(showsWhole(text), qPrintable(title->title()));
        }
        for (picker::Box *box : body->findChildren<picker::Box *>())
            QVERIFY2(showsWhole(box->findChild<EKycMediumText *>()), qPrintable(box->text()));
    }
    void accountServicesAtPhoneWidths_data() { pickersAtPhoneWidths_data(); }

    // Step 4.1 with the longest purpose chosen: the drop-down shows all of it.
    void personalDetailsAtPhoneWidths()
    {
        QFETCH(int, width);
        EKycStepFourPointOne *page = open(QStringLiteral("personal-details.json"));
        QVERIFY(page);
        // The shell is resized before the load finishes, so the page is first laid out with data
        // at the test's width.
        bench->shell().resize(width, 844);
        loaded();
        // The selection is set on the holder directly; settling afterwards lets the drop-down
        // redraw with that purpose.
        bench->holder().setSelectedUsesIndex(3);
        PickerFixture::settle();
        saveWhole(QStringLiteral("step41-purpose-%1").arg(width), page);
    }
    void personalDetailsAtPhoneWidths_data() { pickersAtPhoneWidths_data(); }

    // Places each title style, the yes/no buttons, the dotted title-content rows and the detail
    // button on one page for a single picture.
    void titlesAndButtons()
    {
        PickerFixture fx;
        const QList<EKycCheckedButtonModel> yesNo{{0, QStringLiteral("Có"), QStringLiteral("0")},
                                                  {1, QStringLiteral("Không"), QStringLiteral("1")}};
        fx.page->place(new EKycStepFourTitleText(QStringLiteral("I. Thông tin bổ sung")));
        // The same two options are shown twice, once with -1 and once with 0 as the last argument,
        // to picture both states.
        fx.page->place(new EKycCheckedButtons(yesNo, {}, -1));
        fx.page->place(new EKycCheckedButtons(yesNo, {}, 0));
        fx.page->place(new EKycStepFourTitleWithCard(QStringLiteral("Thông tin kích hoạt thẻ")));
        fx.page->place(new EKycStepFourTitleWithHouse(QStringLiteral("Lựa chọn địa chỉ nhận thẻ"), QStringLiteral(" (Miễn phí vận chuyển)")));
        fx.page->place(new EKycStepFourTitleWithHouse(QStringLiteral("Lựa chọn chi nhánh thuận tiện giao dịch"), QString()));
        fx.page->place(new EKycStepFourTitleWithPerson(QStringLiteral("NGƯỜI GIỚI THIỆU")));
        fx.page->place(new EKycStepFourTitleWithPointer(QStringLiteral("Gói dịch vụ")));
        fx.page->place(new EKycStepFourTitleContentWithDot(QStringLiteral("Tên đăng nhập"), QStringLiteral("nguyenvanan")));
        fx.page->place(new EKycStepFourTitleContentWithDot(QStringLiteral("Email"), QStringLiteral("an@example.com"), true));
        fx.page->place(new EKycStepFourTitleContentWithDot(QStringLiteral("Phí"), QStringLiteral("0 VND"), false, true));
        auto *detail = new EKycDetailButton(QStringLiteral("Chi tiết"), [] {});
        // The size the service page gives it: the caption must fit whole, not a slice of it.
        detail->setFixedSize(63, 29);
        fx.page->place(detail);
        const QImage image = save(QStringLiteral("step-four-titles-and-buttons"), fx.page);
        // Checks that the rendered page contains a pixel near this hard-coded colour.
        QVERIFY(draws(image, 0xFFF44336));
        // At least a capital letter's height of rows must hold ink inside the border; a caption
        // clipped to a thin band would fall short.
        QVERIFY(captionRows(detail->grab().toImage()) >= detail->fontMetrics().capHeight());
    }
};

// QTEST_MAIN supplies main, which creates the application and runs each private slot; the moc
// include is needed because the Q_OBJECT class is declared in this source file.
QTEST_MAIN(TestStepFourGallery)
#include "tst_stepfourgallery.moc"
