// A customer who cannot see the screen walks the flow with a screen reader: every page is read
// through Qt's accessibility only, as the reader reads it. Every control she acts on has a role and a
// name from the page's own texts, every choice says whether it is chosen, names and states follow
// what the page shows, and a toast or an alert dialog announces itself.
#include "FakeWebView.h"
#include "FlowBench.h"
#include "LivenessBench.h"
#include "ScreenReader.h"
#include "StepThreeBench.h"
#include "UiActions.h"
#include "WaitForTask.h"

#include "capture/CaptureCamera.h"
#include "capture/liveness/LivenessPage.h"
#include "capture/liveness/LivenessSession.h"
#include "capture/liveness/LivenessView.h"
#include "capture/step_three/EKycStepThreeNotifier.h"
#include "components/EKycButtonAction.h"
#include "components/EKycTextInput.h"
#include "core/AppData.h"
#include "flow/contract/EKycStepFourConfirm.h"
#include "flow/step_four/EKycStepFourNotifier.h"
#include "flow/step_four/EKycStepFourPointOne.h"
#include "flow/step_four/pickers/EKycChooseAddress.h"
#include "flow/step_four/searchable_list/EKycSearchableList.h"
#include "flow/step_one/EKycStepOneNotifier.h"
#include "flow/step_two/EKycStepTwo.h"
#include "flow/step_two/EKycStepTwoNotifier.h"
#include "flow/step_two/FeeDetailModal.h"
#include "platform/FireAndForget.h"
#include "platform/Navigator.h"
#include "platform/Page.h"
#include "platform/camera/FileCameraService.h"

#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QtTest>

#include <algorithm>
#include <functional>
#include <memory>

using namespace ekyc;
using namespace ekyc::test;

namespace {

// The pages of a customer's walk, each in a state she finds it in.
enum class Screen {
    StepOne,
    LeadOtp,
    StepOneOtp,
    StepTwo,
    StepTwoResults,
    FeeTable,
    CardIntroduction,
    FrontCamera,
    FrontReview,
    BackReview,
    LivenessInstruction,
    Liveness,
    PersonalDetails,
    PersonalDetailsMissing,
    SearchableList,
    AccountServices,
    // Account services over the personal details, which stay under it, hidden.
    AccountServicesOverDetails,
    Terms,
    Contract,
    FinalOtp,
    Success,
};

// The way back as most pages say it: an arrow or a text button.
const QString back = QStringLiteral("Button \"Quay lại\"");

// Everything an action asked the page to do, done: its rebuilds and what they let go.
void settle()
{
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

} // namespace

Q_DECLARE_METATYPE(Screen)

class TestScreenReader final : public QObject
{
    Q_OBJECT

    std::unique_ptr<ScreenReader> reader;
    std::unique_ptr<FlowBench> flow;
    std::unique_ptr<StepThreeBench> cards;
    std::unique_ptr<LivenessBench> liveness;
    // The page the customer is on, under any dialog.
    std::function<Page *()> top;

    // Opens `screen` in its bench and returns the page the customer is on.
    Page *open(Screen screen);
    Page *openFlow(const QString &scenario, const QString &token, const QString &route);
    Page *openStepTwo(const QString &scenario, const QString &token);
    Page *openCardPage(const QString &route);
    Page *openReview(bool front);
    Page *openLiveness(const QString &route);

    // Reads the page until `line` is among its controls.
    bool hears(const QString &line)
    {
        return FlowBench::waitUntil([&] { return ScreenReader::controls(top()).contains(line); });
    }
    // The customer taps the control she hears as `line`, once the page has it (again when the page
    // made it anew under her finger).
    bool tapHeard(const QString &line)
    {
        return FlowBench::waitUntil([&] { return ScreenReader::tap(top(), line); });
    }
    // A step of the customer's: "type: <text>" types on the keyboard, anything else taps what she
    // hears as that.
    bool act(const QString &step)
    {
        if (!step.startsWith(QStringLiteral("type: ")))
            return tapHeard(step);
        typeText(top(), step.mid(6));
        return true;
    }
    // A step of the reader's: "type <text> into <line>" focuses the field heard as that through its
    // action and types on the keyboard; anything else is the reader's action on what it hears as that,
    // once it is available (a page may still be drawing what it loaded).
    bool readerDoes(const QString &step)
    {
        static const QRegularExpression typing(QStringLiteral("^type (.*) into (.*)$"));
        if (const QRegularExpressionMatch typed = typing.match(step); typed.hasMatch())
            return FlowBench::waitUntil([&] { return ScreenReader::type(ScreenReader::find(top(), typed.captured(2)), typed.captured(1)); });
        return FlowBench::waitUntil([&] {
            QAccessibleInterface *node = ScreenReader::find(top(), step);
            return node && !node->state().disabled && ScreenReader::act(node);
        });
    }
    // The description of the node the reader hears as `line`; empty when there is none.
    QString descriptionOf(const QString &line) const
    {
        QAccessibleInterface *node = ScreenReader::find(top(), line);
        return node ? node->text(QAccessible::Description) : QString();
    }
    // What the reader says on the page now, for a failure's message.
    QByteArray heardNow(const QString &missing) const
    {
        return (missing + QStringLiteral("\nheard: ") + ScreenReader::controls(top()).join(QStringLiteral("; "))).toUtf8();
    }

private slots:
    void initTestCase()
    {
        FakeWebView::install();
        reader = std::make_unique<ScreenReader>();
    }
    void cleanupTestCase() { reader.reset(); }
    void cleanup()
    {
        top = {};
        flow.reset();
        cards.reset();
        liveness.reset();
    }

    void everyControlIsAnnounced_data();
    void everyControlIsAnnounced();
    void namesAndChoicesFollowThePage_data();
    void namesAndChoicesFollowThePage();
    void toastsAndDialogsAnnounceThemselves_data();
    void toastsAndDialogsAnnounceThemselves();
    void aChoiceKeepsItsNode_data();
    void aChoiceKeepsItsNode();
    void aHiddenPageIsSilent();
    void fieldErrorsAreTheFieldsDescriptions_data();
    void fieldErrorsAreTheFieldsDescriptions();
    void captureRefusalsAreAnnounced_data();
    void captureRefusalsAreAnnounced();
    void livenessInstructionsAreAnnouncedNotTheCountdown();
};

Page *TestScreenReader::openFlow(const QString &scenario, const QString &token, const QString &route)
{
    flow = std::make_unique<FlowBench>(scenario);
    AppData::instance().setValue(token);
    FlowBench *bench = flow.get();
    top = [bench] { return bench->topPage(); };
    return bench->open(route);
}

Page *TestScreenReader::openStepTwo(const QString &scenario, const QString &token)
{
    openFlow(scenario, token, QStringLiteral("/step_one"));
    flow->holder<EKycStepOneNotifier>().setPhoneNumber(QStringLiteral("0912345678"));
    return flow->open(QStringLiteral("/step_two"));
}

Page *TestScreenReader::openCardPage(const QString &route)
{
    cards = std::make_unique<StepThreeBench>();
    StepThreeBench *bench = cards.get();
    top = [bench] { return bench->topPage(); };
    return bench->open(route);
}

Page *TestScreenReader::openReview(bool front)
{
    cards = std::make_unique<StepThreeBench>();
    StepThreeBench *bench = cards.get();
    top = [bench] { return bench->topPage(); };
    Page *from = bench->open(QStringLiteral("/step_four_point_one"));
    QImage photo(723, 480, QImage::Format_RGBA8888);
    photo.fill(QColor(96, 160, 200));
    auto release = []() -> QCoro::Task<> { co_return; };
    auto &holder = bench->context().read<EKycStepThreeNotifier>();
    waitForTask(front ? holder.uploadImageFront(from->context(), photo, release)
                      : holder.uploadImageBack(from->context(), photo, release),
                10000);
    return top();
}

Page *TestScreenReader::openLiveness(const QString &route)
{
    liveness = std::make_unique<LivenessBench>();
    LivenessBench *bench = liveness.get();
    top = [bench] { return bench->topPage(); };
    return bench->open(route);
}

Page *TestScreenReader::open(Screen screen)
{
    const QString oneToken = QStringLiteral("sandbox-jwt-41");
    const QString twoToken = QStringLiteral("sandbox-jwt-42");
    switch (screen) {
    case Screen::StepOne:
        return openFlow(QStringLiteral("happy-path.json"), QString(), QStringLiteral("/step_one"));
    case Screen::LeadOtp: {
        // A phone number the sandbox answers with an OTP whose confirmation it may refuse.
        openFlow(QStringLiteral("lead-codes.json"), QString(), QStringLiteral("/step_one"));
        auto &stepOne = flow->holder<EKycStepOneNotifier>();
        stepOne.setPhoneNumber(QStringLiteral("0900000001"));
        stepOne.setIdNumber(QStringLiteral("001099012345"));
        stepOne.onSubmit(flow->context());
        return FlowBench::waitUntil([this] { return flow->topName() == u"EKycOtp"; }) ? top() : nullptr;
    }
    case Screen::StepOneOtp:
        openFlow(QStringLiteral("happy-path.json"), QString(), QStringLiteral("/step_one"));
        return flow->open(QStringLiteral("/otp_step_one"));
    case Screen::StepTwo:
        return openStepTwo(QStringLiteral("happy-path.json"), QString());
    case Screen::StepTwoResults: {
        auto *page = qobject_cast<EKycStepTwo *>(openStepTwo(QStringLiteral("flow-failures.json"),
                                                             QStringLiteral("sandbox-jwt-failures")));
        if (!page || !tap(page->tailField()->lineEdit()))
            return nullptr;
        typeText(page, QStringLiteral("6868"));
        if (!tap(page->mainButton()))
            return nullptr;
        const auto &holder = flow->holder<EKycStepTwoNotifier>();
        return FlowBench::waitUntil([&] { return !holder.isLoading && !holder.accountList.isEmpty(); }) ? top() : nullptr;
    }
    case Screen::FeeTable: {
        auto *page = qobject_cast<EKycStepTwo *>(openStepTwo(QStringLiteral("happy-path.json"), QString()));
        if (!page || !tap(page->feeLink()))
            return nullptr;
        return FlowBench::waitUntil([this] { return qobject_cast<FeeDetailModal *>(top()); }) ? top() : nullptr;
    }
    case Screen::CardIntroduction:
        return openCardPage(QStringLiteral("/step_three"));
    case Screen::FrontCamera:
        return openCardPage(QStringLiteral("/step_three_front_camera"));
    case Screen::FrontReview:
        return openReview(true);
    case Screen::BackReview:
        return openReview(false);
    case Screen::LivenessInstruction:
        return openLiveness(QStringLiteral("/step_three_liveeness_instruction"));
    case Screen::Liveness:
        return openLiveness(QStringLiteral("/step_three_liveness"));
    case Screen::PersonalDetails:
        openFlow(QStringLiteral("personal-details-current-address.json"), oneToken, QStringLiteral("/step_four_point_one"));
        return FlowBench::waitUntil([this] { return flow->holder<EKycStepFourNotifier>().isLoadedLeadInfo41; }) ? top() : nullptr;
    case Screen::PersonalDetailsMissing:
        openFlow(QStringLiteral("personal-details-missing-fields.json"), oneToken, QStringLiteral("/step_four_point_one"));
        return FlowBench::waitUntil([this] { return flow->holder<EKycStepFourNotifier>().isLoadedLeadInfo41; }) ? top() : nullptr;
    case Screen::SearchableList: {
        auto *details = qobject_cast<EKycStepFourPointOne *>(open(Screen::PersonalDetails));
        // The page builds its pickers once it has drawn what it loaded.
        if (!details || !FlowBench::waitUntil([details] { return details->permanentPicker() != nullptr; }))
            return nullptr;
        fireAndForget(details->permanentPicker()->openCityDialog());
        return FlowBench::waitUntil([this] { return qobject_cast<EKycSearchableList *>(top()); }) ? top() : nullptr;
    }
    case Screen::AccountServices:
        openFlow(QStringLiteral("step-four-two.json"), twoToken, QStringLiteral("/step_four_point_two"));
        return FlowBench::waitUntil([this] {
            const auto &h = flow->holder<EKycStepFourNotifier>();
            return h.isLoadedLeadInfo42 && h.cards.size() == 2;
        }) ? top() : nullptr;
    case Screen::AccountServicesOverDetails: {
        openFlow(QStringLiteral("step-four-two.json"), twoToken, QStringLiteral("/step_four_point_one"));
        const auto &h = flow->holder<EKycStepFourNotifier>();
        if (!FlowBench::waitUntil([&] { return h.isLoadedLeadInfo41; }))
            return nullptr;
        flow->open(QStringLiteral("/step_four_point_two"));
        return FlowBench::waitUntil([&] { return h.isLoadedLeadInfo42 && h.cards.size() == 2; }) ? top() : nullptr;
    }
    case Screen::Terms:
        openFlow(QStringLiteral("step-four-two.json"), twoToken, QStringLiteral("/step_four_point_two"));
        flow->navigator().push(new EKycStepFourConfirm);
        QCoreApplication::processEvents();
        return top();
    case Screen::Contract:
        openFlow(QStringLiteral("step-four-two.json"), twoToken, QStringLiteral("/step_four_point_two"));
        return flow->open(QStringLiteral("/ekyc_contract"));
    case Screen::FinalOtp:
        openFlow(QStringLiteral("step-four-two.json"), twoToken, QStringLiteral("/step_four_point_two"));
        return flow->open(QStringLiteral("/otp_step_four"));
    case Screen::Success:
        openFlow(QStringLiteral("happy-path.json"), QString(), QStringLiteral("/success_page"));
        return top();
    }
    return nullptr;
}

void TestScreenReader::everyControlIsAnnounced_data()
{
    QTest::addColumn<Screen>("screen");
    // Lines the reader must say among the page's controls.
    QTest::addColumn<QStringList>("heard");

    QTest::newRow("step one") << Screen::StepOne
                              << QStringList{back, "EditableText \"Nhập số điện thoại\"",
                                             "EditableText \"Nhập số CMND / CCCD\"", "Button \"Tiếp tục\""};
    QTest::newRow("step one's OTP") << Screen::StepOneOtp
                                    << QStringList{"EditableText \"Mã OTP, ô 1\"", "EditableText \"Mã OTP, ô 6\"",
                                                   "Button \"Gửi lại mã OTP\"", back, "Button \"Tiếp tục\""};
    QTest::newRow("special number")
        << Screen::StepTwo
        << QStringList{back,
                       "Button \"Chi tiết biểu phí\"",
                       "RadioButton \"Tôi muốn chọn số điện thoại làm số tài khoản\" checked",
                       // The phone number, named by the choice it stands under.
                       "EditableText \"Tôi muốn chọn số điện thoại làm số tài khoản\" unavailable",
                       "RadioButton \"Chọn đuôi số tài khoản mong muốn\" unchecked",
                       "EditableText \"Ví dụ: 686868\"",
                       "Button \"Tiếp tục\"",
                       "Button \"Tôi không muốn sử dụng số đẹp\""};
    QTest::newRow("special number's results")
        << Screen::StepTwoResults
        << QStringList{"RadioButton \"Tôi muốn chọn số điện thoại làm số tài khoản\" unchecked",
                       "RadioButton \"Chọn đuôi số tài khoản mong muốn\" checked",
                       "ComboBox \"Chọn độ dài số tài khoản, 3 đến 6 số\"",
                       "Button \"Tìm kiếm\"",
                       "RadioButton \"TK 5 ký tự\" checked",
                       "Button \"Chọn\""};
    QTest::newRow("fee table") << Screen::FeeTable << QStringList{"Button \"Đóng\""};
    QTest::newRow("ID card introduction") << Screen::CardIntroduction << QStringList{back, "Button \"Bắt đầu\""};
    QTest::newRow("ID card camera") << Screen::FrontCamera
                                    << QStringList{back, "Button \"Chụp ảnh\"", "Button \"Đổi camera\""};
    QTest::newRow("front review") << Screen::FrontReview << QStringList{"Button \"Chụp lại\"", "Button \"Tiếp tục\""};
    QTest::newRow("back review") << Screen::BackReview << QStringList{"Button \"Chụp lại\"", "Button \"Tiếp tục\""};
    QTest::newRow("liveness instruction") << Screen::LivenessInstruction << QStringList{back, "Button \"Bắt đầu\""};
    QTest::newRow("liveness") << Screen::Liveness
                              << QStringList{"Button \"Quay video\"", "Button \"Đổi camera\"", "Button \"Đóng\""};
    // The permanent address in Hà Nội, the current one in Hồ Chí Minh City.
    QTest::newRow("personal details")
        << Screen::PersonalDetails
        << QStringList{back,
                       "RadioButton \"Nam\" unchecked",
                       "RadioButton \"Nữ\" checked",
                       "RadioButton \"Không\" checked",
                       "RadioButton \"Có\" unchecked",
                       "ComboBox \"Tỉnh/ Thành phố, Hà Nội\"",
                       "ComboBox \"Quận huyện, Quận Hoàn Kiếm\"",
                       "ComboBox \"Phường xã, Phường Hàng Bài\"",
                       "EditableText \"Địa chỉ chi tiết\"",
                       "CheckBox \"Sử dụng địa chỉ thường trú làm địa chỉ hiện tại\" unchecked",
                       "ComboBox \"Tỉnh/ Thành phố, Thành phố Hồ Chí Minh\"",
                       "ComboBox \"Quận huyện, Quận 1\"",
                       "ComboBox \"Phường xã, Phường Bến Nghé\"",
                       "ComboBox \"Mục đích sử dụng tài khoản Halvern, Quản lý dòng tiền\"",
                       "Button \"Tiếp tục\""};
    QTest::newRow("searchable list") << Screen::SearchableList
                                     << QStringList{back, "EditableText \"Tìm kiếm\"", "ListItem \"Hà Nội\""};
    // A debit card wanted, two offers, delivery to an address, the branch picker under its title.
    QTest::newRow("account services")
        << Screen::AccountServices
        << QStringList{back,
                       "Button \"Chi tiết\"",
                       "EditableText \"Tên đăng nhập Halvern TAVI\" unavailable",
                       "EditableText \"Email đăng ký dịch vụ (*)\"",
                       "RadioButton \"Có\" checked",
                       "RadioButton \"Không\" unchecked",
                       "RadioButton \"Thẻ ghi nợ nội địa\" unchecked",
                       "RadioButton \"Thẻ ghi nợ quốc tế Visa\" checked",
                       "RadioButton \"Có\" unchecked",
                       "ComboBox \"Lựa chọn câu hỏi bảo mật, Tên trường tiểu học của chủ thẻ\"",
                       "EditableText \"Nhập câu trả lời\"",
                       "RadioButton \"Tại địa chỉ hiện tại\" checked",
                       "RadioButton \"Tại chi nhánh\" unchecked",
                       "ComboBox \"Tỉnh/ Thành phố, Hà Nội\"",
                       "ComboBox \"Quận huyện, Quận Ba Đình\"",
                       "ComboBox \"Phường xã, Phường Phúc Xá\"",
                       "EditableText \"Địa chỉ chi tiết\"",
                       "ComboBox \"Quận huyện, Chọn ...\"",
                       "ComboBox \"Chi nhánh, Chi nhánh Hà Nội\"",
                       "EditableText \"Nhập mã người giới thiệu\"",
                       "Button \"Tiếp tục\""};
    QTest::newRow("terms") << Screen::Terms << QStringList{"Button \"Xác nhận\"", "Button \"Hủy\""};
    QTest::newRow("contract") << Screen::Contract << QStringList{"Button \"Đồng ý\""};
    QTest::newRow("final OTP") << Screen::FinalOtp
                               << QStringList{"EditableText \"Mã OTP, ô 1\"", "EditableText \"Mã OTP, ô 6\"", back,
                                              "Button \"Tiếp tục\""};
    QTest::newRow("success") << Screen::Success << QStringList{"Button \"Đăng nhập Halvern TAVI\""};
}

// Every control on the page has a name; a radio button or a check box says whether it is chosen;
// the page's own controls are heard as the page shows them.
void TestScreenReader::everyControlIsAnnounced()
{
    QFETCH(Screen, screen);
    QFETCH(QStringList, heard);
    QVERIFY(open(screen));
    // Read as the page settles, its loads answered and shown.
    QStringList controls;
    FlowBench::waitUntil([&] {
        controls = ScreenReader::controls(top());
        return std::all_of(heard.cbegin(), heard.cend(), [&](const QString &line) { return controls.contains(line); });
    });
    QStringList unnamed;
    QStringList stateless;
    for (const QString &line : controls) {
        if (line.contains(QStringLiteral(" \"\"")))
            unnamed << line;
        const bool choice = line.startsWith(QStringLiteral("RadioButton ")) || line.startsWith(QStringLiteral("CheckBox "));
        if (choice && !line.endsWith(QStringLiteral("checked")))
            stateless << line;
    }
    QVERIFY2(unnamed.isEmpty(), heardNow(QStringLiteral("without a name: ") + unnamed.join(QStringLiteral("; "))));
    QVERIFY2(stateless.isEmpty(), heardNow(QStringLiteral("choices without a state: ") + stateless.join(QStringLiteral("; "))));
    for (const QString &line : heard)
        QVERIFY2(controls.contains(line), heardNow(line));
}

void TestScreenReader::namesAndChoicesFollowThePage_data()
{
    QTest::addColumn<Screen>("screen");
    // What the customer does, in order: see act().
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("heard");

    QTest::newRow("a radio") << Screen::StepTwo << QStringList{"RadioButton \"Chọn đuôi số tài khoản mong muốn\""}
                             << QStringList{"RadioButton \"Tôi muốn chọn số điện thoại làm số tài khoản\" unchecked",
                                            "RadioButton \"Chọn đuôi số tài khoản mong muốn\" checked",
                                            "ComboBox \"Chọn độ dài số tài khoản, 3 đến 6 số\""};
    QTest::newRow("a drop-down") << Screen::StepTwo
                                 << QStringList{"RadioButton \"Chọn đuôi số tài khoản mong muốn\"",
                                                "ComboBox \"Chọn độ dài số tài khoản", "ListItem \"7 đến 9 số\""}
                                 << QStringList{"ComboBox \"Chọn độ dài số tài khoản, 7 đến 9 số\""};
    QTest::newRow("a two-way choice") << Screen::PersonalDetails << QStringList{"RadioButton \"Nam\""}
                                      << QStringList{"RadioButton \"Nam\" checked", "RadioButton \"Nữ\" unchecked"};
    QTest::newRow("a check box") << Screen::PersonalDetails
                                 << QStringList{"CheckBox \"Sử dụng địa chỉ thường trú làm địa chỉ hiện tại\""}
                                 << QStringList{"CheckBox \"Sử dụng địa chỉ thường trú làm địa chỉ hiện tại\" checked"};
    QTest::newRow("a picker box") << Screen::PersonalDetails
                                  << QStringList{"ComboBox \"Tỉnh/ Thành phố, Thành phố Hồ Chí Minh\"", "ListItem \"Hà Giang\""}
                                  << QStringList{"ComboBox \"Tỉnh/ Thành phố, Hà Giang\"", "ComboBox \"Quận huyện, Chọn ...\"",
                                                 "ComboBox \"Phường xã, Chọn ...\""};
    QTest::newRow("a card row") << Screen::AccountServices << QStringList{"RadioButton \"Thẻ ghi nợ nội địa\""}
                                << QStringList{"RadioButton \"Thẻ ghi nợ nội địa\" checked",
                                               "RadioButton \"Thẻ ghi nợ quốc tế Visa\" unchecked"};
}

// A screen reader hears what the page shows now: a choice made, a pick in its box.
void TestScreenReader::namesAndChoicesFollowThePage()
{
    QFETCH(Screen, screen);
    QFETCH(QStringList, steps);
    QFETCH(QStringList, heard);
    QVERIFY(open(screen));
    for (const QString &step : steps)
        QVERIFY2(act(step), heardNow(step));
    for (const QString &line : heard)
        QVERIFY2(hears(line), heardNow(line));
}

void TestScreenReader::toastsAndDialogsAnnounceThemselves_data()
{
    QTest::addColumn<Screen>("screen");
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("alert");

    QTest::newRow("a toast") << Screen::PersonalDetailsMissing << QStringList{"Button \"Tiếp tục\""}
                             << QStringLiteral("Vui lòng nhập đầy đủ thông tin");
    QTest::newRow("an alert dialog")
        << Screen::LeadOtp << QStringList{"EditableText \"Mã OTP, ô 1\"", "type: 555555", "Button \"Tiếp tục\""}
        << QStringLiteral("Thông báo\nVui lòng đăng ký dịch vụ ngân hàng số để mở thêm tài khoản");
}

// A step refused says why, whatever the reader was reading.
void TestScreenReader::toastsAndDialogsAnnounceThemselves()
{
    QFETCH(Screen, screen);
    QFETCH(QStringList, steps);
    QFETCH(QString, alert);
    QVERIFY(open(screen));
    const qsizetype before = reader->alerts().size();
    for (const QString &step : steps)
        QVERIFY2(act(step), heardNow(step));
    QVERIFY2(FlowBench::waitUntil([&] { return reader->alerts().mid(before).contains(alert); }),
             reader->alerts().mid(before).join(QStringLiteral(" | ")).toUtf8());
}

void TestScreenReader::aChoiceKeepsItsNode_data()
{
    QTest::addColumn<Screen>("screen");
    // What the reader acts on, in order.
    QTest::addColumn<QStringList>("steps");
    // The choices she heard before, each read again afterwards from the node she held.
    QTest::addColumn<QStringList>("kept");
    QTest::addColumn<QStringList>("after");

    QTest::newRow("gender") << Screen::PersonalDetails << QStringList{"RadioButton \"Nam\""}
                            << QStringList{"RadioButton \"Nam\" unchecked", "RadioButton \"Nữ\" checked"}
                            << QStringList{"Nam checked", "Nữ unchecked"};
    QTest::newRow("US person") << Screen::PersonalDetails << QStringList{"RadioButton \"Có\""}
                               << QStringList{"RadioButton \"Không\" checked", "RadioButton \"Có\" unchecked"}
                               << QStringList{"Không unchecked", "Có checked"};
    QTest::newRow("delivery") << Screen::AccountServices << QStringList{"RadioButton \"Tại chi nhánh\""}
                              << QStringList{"RadioButton \"Tại địa chỉ hiện tại\" checked",
                                             "RadioButton \"Tại chi nhánh\" unchecked"}
                              << QStringList{"Tại địa chỉ hiện tại unchecked", "Tại chi nhánh checked"};
    // The page rebuilds on the virtual-card answer, its card rows with it.
    QTest::newRow("virtual card and card rows")
        << Screen::AccountServices
        << QStringList{"RadioButton \"Thẻ ghi nợ nội địa\"", "RadioButton \"Có\" unchecked"}
        << QStringList{"RadioButton \"Thẻ ghi nợ nội địa\" unchecked", "RadioButton \"Thẻ ghi nợ quốc tế Visa\" checked",
                       "RadioButton \"Có\" unchecked"}
        << QStringList{"Thẻ ghi nợ nội địa checked", "Thẻ ghi nợ quốc tế Visa unchecked", "Có checked"};
}

// The reader stands on a choice and acts: the page's choices change on the nodes she knows, each
// saying so, and none is made anew, also when the page rebuilds.
void TestScreenReader::aChoiceKeepsItsNode()
{
    QFETCH(Screen, screen);
    QFETCH(QStringList, steps);
    QFETCH(QStringList, kept);
    QFETCH(QStringList, after);
    QVERIFY(open(screen));
    // The page may still be setting its choices from what it loaded.
    for (const QString &line : kept)
        QVERIFY2(hears(line), heardNow(line));
    QList<QAccessible::Id> nodes;
    QList<QPointer<QObject>> choices;
    for (const QString &line : kept) {
        QAccessibleInterface *node = ScreenReader::find(top(), line);
        QVERIFY2(node, heardNow(line));
        nodes << QAccessible::uniqueId(node);
        choices << node->object();
    }
    // What each held node says now, or "gone".
    const auto saidNow = [&] {
        QStringList said;
        for (qsizetype i = 0; i < nodes.size(); ++i) {
            QAccessibleInterface *node = QAccessible::accessibleInterface(nodes.at(i));
            if (!choices.at(i) || !node || node->object() != choices.at(i) || node->state().invisible)
                said << QStringLiteral("gone");
            else
                said << node->text(QAccessible::Name) + (node->state().checked ? " checked" : " unchecked");
        }
        return said;
    };
    reader->clearTold();
    for (const QString &step : steps) {
        QVERIFY2(ScreenReader::act(top(), step), heardNow(step));
        settle();
    }
    FlowBench::waitUntil([&] { return saidNow() == after; });
    settle();
    QCOMPARE(saidNow(), after);
    for (qsizetype i = 0; i < kept.size(); ++i) {
        if (kept.at(i).endsWith(QStringLiteral(" checked")) == after.at(i).endsWith(QStringLiteral(" checked")))
            continue;
        const bool told = std::ranges::any_of(reader->sent(), [&](const ScreenReader::Sent &sent) {
            return sent.type == QAccessible::StateChanged && sent.object == choices.at(i) && sent.changed.checked;
        });
        QVERIFY2(told, qPrintable(QStringLiteral("no state change heard on ") + after.at(i)));
    }
}

// While the account services rebuild, the personal details under them, hidden, tell the reader nothing.
void TestScreenReader::aHiddenPageIsSilent()
{
    QVERIFY(open(Screen::AccountServicesOverDetails));
    Page *details = nullptr;
    for (const Route *route : flow->navigator().routes()) {
        if (auto *page = qobject_cast<EKycStepFourPointOne *>(route->widget()))
            details = page;
    }
    QVERIFY(details);
    QVERIFY(!details->isVisible());
    QVERIFY(hears(QStringLiteral("RadioButton \"Tại chi nhánh\" unchecked")));
    settle();
    reader->clearTold();
    // The branch, then no debit card and a debit card again: the first of each name is the debit card's.
    for (const QString &choice : {QStringLiteral("Tại chi nhánh"), QStringLiteral("Không"), QStringLiteral("Có")}) {
        const QString line = QStringLiteral("RadioButton \"%1\"").arg(choice);
        QVERIFY2(ScreenReader::act(top(), line), heardNow(line));
        QVERIFY2(hears(line + QStringLiteral(" checked")), heardNow(line));
        settle();
    }
    QStringList fromDetails;
    qsizetype fromServices = 0;
    for (const ScreenReader::Sent &sent : reader->sent()) {
        for (QObject *object = sent.object; object; object = object->parent()) {
            if (object == details) {
                fromDetails << QStringLiteral("%1 %2").arg(sent.object->metaObject()->className()).arg(int(sent.type), 0, 16);
                break;
            }
            if (object == top())
                ++fromServices;
        }
    }
    QVERIFY(fromServices > 0);
    QVERIFY2(fromDetails.isEmpty(), qPrintable(fromDetails.join(QStringLiteral("; "))));
}

void TestScreenReader::fieldErrorsAreTheFieldsDescriptions_data()
{
    QTest::addColumn<Screen>("screen");
    // The reader's steps: see readerDoes().
    QTest::addColumn<QStringList>("steps");
    // Each field in error, as the reader hears it.
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<QString>("error");
    // Whether the error is read out as it appears: only where no toast says it.
    QTest::addColumn<bool>("readOut");
    // Steps that put the field right, after which it no longer says the error; none: not tried.
    QTest::addColumn<QStringList>("fix");

    const QString phone = QStringLiteral("EditableText \"Nhập số điện thoại\"");
    const QString id = QStringLiteral("EditableText \"Nhập số CMND / CCCD\"");
    const QString next = QStringLiteral("Button \"Tiếp tục\"");
    QTest::newRow("step one's phone number")
        << Screen::StepOne << QStringList{"type 091234 into " + phone, next} << QStringList{phone}
        << EKycStepOneNotifier::phoneErrorText << true << QStringList{"type 0912345678 into " + phone};
    QTest::newRow("step one's ID number")
        << Screen::StepOne << QStringList{"type 0912345678 into " + phone, "type 12345 into " + id, next} << QStringList{id}
        << EKycStepOneNotifier::idErrorText << true << QStringList{"type 001099012345 into " + id};
    // The page's toast says that something is missing; each field, which.
    QTest::newRow("personal details' gender")
        << Screen::PersonalDetailsMissing << QStringList{next} << QStringList{"RadioButton \"Nam\"", "RadioButton \"Nữ\""}
        << QStringLiteral("Vui lòng nhập trường này") << false << QStringList{"RadioButton \"Nữ\""};
}

// A field in error says so when the reader stands on it, and, where nothing else tells her, the
// error is read out as it appears.
void TestScreenReader::fieldErrorsAreTheFieldsDescriptions()
{
    QFETCH(Screen, screen);
    QFETCH(QStringList, steps);
    QFETCH(QStringList, fields);
    QFETCH(QString, error);
    QFETCH(bool, readOut);
    QFETCH(QStringList, fix);
    QVERIFY(open(screen));
    reader->clearTold();
    const qsizetype before = reader->alerts().size();
    for (const QString &step : steps)
        QVERIFY2(readerDoes(step), heardNow(step));
    for (const QString &field : fields)
        QVERIFY2(FlowBench::waitUntil([&] { return descriptionOf(field) == error; }),
                 heardNow(field + QStringLiteral(" described as: ") + descriptionOf(field)));
    QVERIFY2(reader->told().contains(QStringLiteral("description: ") + error), reader->told().join(QStringLiteral(" | ")).toUtf8());
    QCOMPARE(reader->alerts().mid(before).contains(error), readOut);
    if (fix.isEmpty())
        return;
    for (const QString &step : fix)
        QVERIFY2(readerDoes(step), heardNow(step));
    for (const QString &field : fields)
        QVERIFY2(FlowBench::waitUntil([&] { return descriptionOf(field) != error; }),
                 heardNow(field + QStringLiteral(" still described as: ") + descriptionOf(field)));
}

void TestScreenReader::captureRefusalsAreAnnounced_data()
{
    QTest::addColumn<QString>("route");
    // What the camera shows, and the bank's answer to its upload (a partner code of the sandbox).
    QTest::addColumn<QColor>("card");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("cameraFails");
    QTest::addColumn<QString>("alert");

    const QString front = QStringLiteral("/step_three_front_camera");
    const QString back = QStringLiteral("/step_three_back_camera");
    QTest::newRow("the front refused") << front << CardColours::validFront << "FAIL" << false << "Ảnh mặt trước bị mờ";
    QTest::newRow("the back refused") << back << CardColours::validBack << "FAIL" << false << "Ảnh mặt sau bị mờ";
    QTest::newRow("no camera for the card") << front << CardColours::validFront << "" << true << CaptureCamera::cannotOpenText;
    QTest::newRow("no camera for the video") << "/step_three_liveness" << QColor() << "" << true << CaptureCamera::cannotOpenText;
}

// A capture page that refuses the picture, or cannot have a camera, says why as a toast does.
void TestScreenReader::captureRefusalsAreAnnounced()
{
    QFETCH(QString, route);
    QFETCH(QColor, card);
    QFETCH(QString, answer);
    QFETCH(bool, cameraFails);
    QFETCH(QString, alert);
    FileCameraFaults faults;
    faults.failOpen = cameraFails;
    if (card.isValid()) {
        cards = std::make_unique<StepThreeBench>(QList<StepThreeBench::Camera>{{QString(), card}}, faults);
        StepThreeBench *bench = cards.get();
        top = [bench] { return bench->topPage(); };
        bench->answerUploadsWith(answer);
        QVERIFY(bench->open(route));
        if (!cameraFails) {
            QVERIFY(bench->waitForFrame());
            QVERIFY(readerDoes(QStringLiteral("Button \"Chụp ảnh\"")));
        }
    } else {
        LivenessBench::Options options;
        options.faults = faults;
        liveness = std::make_unique<LivenessBench>(options);
        LivenessBench *bench = liveness.get();
        top = [bench] { return bench->topPage(); };
        QVERIFY(bench->open(route));
    }
    QVERIFY2(FlowBench::waitUntil([&] { return reader->alerts().contains(alert); }, 10000),
             reader->alerts().join(QStringLiteral(" | ")).toUtf8());
}

// While she records her face, each new instruction is read out as it comes, and the count-down
// beside it is not read every second.
void TestScreenReader::livenessInstructionsAreAnnouncedNotTheCountdown()
{
    QVERIFY(openLiveness(QStringLiteral("/step_three_liveness")));
    QVERIFY(liveness->waitForCamera());
    QVERIFY2(FlowBench::waitUntil([&] { return reader->alerts().contains(QStringLiteral("Vui lòng đưa mặt vào khung hình")); }),
             reader->alerts().join(QStringLiteral(" | ")).toUtf8());
    liveness->clock().advance(1000);
    ScriptedFaceAnalysis::current()->liveness(QStringLiteral("VALID"));
    QVERIFY2(FlowBench::waitUntil([&] { return reader->alerts().contains(QStringLiteral("Vui lòng ấn nút quay")); }),
             reader->alerts().join(QStringLiteral(" | ")).toUtf8());
    QVERIFY(readerDoes(QStringLiteral("Button \"Quay video\"")));
    LivenessPage *page = liveness->livenessPage();
    QVERIFY(FlowBench::waitUntil([page] { return page->session()->step() == -1; }));

    reader->clearTold();
    const qsizetype before = reader->alerts().size();
    // The head turns a second apart: centre, left, right, then still.
    const QStringList instructions{"Vui lòng để chính giữa khuôn mặt", "Vui lòng quay mặt sang trái",
                                   "Vui lòng quay mặt sang phải", "Vui lòng giữ nguyên khuôn mặt"};
    const QList<double> turns{0, -60, 70, 0};
    for (qsizetype i = 0; i < turns.size(); ++i) {
        liveness->clock().advance(1000);
        ScriptedFaceAnalysis::current()->detect(true, turns[i]);
        QVERIFY2(FlowBench::waitUntil([&] { return reader->alerts().mid(before).contains(instructions[i]); }),
                 reader->alerts().mid(before).join(QStringLiteral(" | ")).toUtf8());
    }
    QCOMPARE(reader->alerts().mid(before), instructions);
    // The count-down ran four seconds and still shows.
    QCOMPARE(page->view()->countdownText(), QStringLiteral("00:03"));
    static const QRegularExpression tick(QStringLiteral("^00:0\\d$"));
    QStringList ticks;
    for (const ScreenReader::Sent &sent : reader->sent()) {
        QAccessibleInterface *node = sent.object ? QAccessible::queryAccessibleInterface(sent.object) : nullptr;
        if (sent.type == QAccessible::NameChanged && node && tick.match(node->text(QAccessible::Name)).hasMatch())
            ticks << node->text(QAccessible::Name);
    }
    QVERIFY2(ticks.isEmpty(), ticks.join(QStringLiteral(" | ")).toUtf8());
}

QTEST_MAIN(TestScreenReader)
#include "tst_screenreader.moc"
