/*
 * Exercises EKycStepFourNotifier through a StepFourBench, which serves a named sandbox scenario.
 * Each test loads a lead record with loadLeadInfo41 or loadLeadInfo42, may edit the holder's
 * models, then validates or submits. It checks the holder's flags, the bodies the sandbox
 * received, the logged events, the route reached and the toasts. A load must come before any edit,
 * since the request and lead models throw LateInitializationError until one succeeds. Some tests
 * change process-wide settings: ApiHelper's time limit, which cleanup restores to 60 s, and
 * AppConfig's config, which picks the scenario's lead or fault.
 */
#include "StepFourBench.h"
#include "WaitForTask.h"

#include "api/ApiErrors.h"
#include "api/ApiHelper.h"
#include "api/models/JsonReader.h"
#include "core/AppConfig.h"
#include "flow/step_one/EKycStepOneNotifier.h"
#include "platform/Console.h"
#include "platform/FireAndForget.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>

using namespace ekyc;
using namespace ekyc::test;
using namespace std::chrono_literals;

namespace {

// Key under which the bench records submission bodies, method first, then the route.
const QString submitRoute = QStringLiteral("POST user-api/lead-auth/private/api/additional/information");
// Toast shown when validation refuses a submission before anything is sent.
const QString incomplete = QStringLiteral("error: Vui lòng nhập đầy đủ thông tin");

// The members `keys` of a JSON body, in that order.
QStringList members(const QString &body, std::initializer_list<const char *> keys)
{
    // A body that does not parse gives an empty object, so every member then reads as an empty
    // string.
    const QJsonObject object = QJsonDocument::fromJson(body.toUtf8()).object();
    QStringList out;
    // Values come out in the order of keys; a missing or non-string member gives an empty string.
    for (const char *key : keys)
        out << object.value(QLatin1String(key)).toString();
    return out;
}

// The newest toasts still open (each closes itself after 1,200 ms), oldest first.
QStringList lastToasts(const StepFourBench &bench, qsizetype count)
{
    const QStringList shown = bench.bench->toasts();
    // The start index is clamped at 0: with 3 toasts and count 1 it is 2, giving the newest; with
    // fewer toasts than count, all are returned.
    return shown.mid(std::max<qsizetype>(0, shown.size() - count));
}

// What a customer does on the page before continuing, by name.
void edit(EKycStepFourNotifier &h, const QString &what)
{
    // Named edits write straight into the loaded models, so edit must follow a successful load. An
    // unknown name fails the test through the final QCOMPARE.
    FourPointOneRequestModel &request = h.fourPointOneRequestModel();
    LeadInfoResponseModel41::Data &lead = h.leadInfoResponseModel41().data;
    if (what == "new street, woman, US person") {
        lead.residentialAddress = QStringLiteral("Số 14 Phố Hàng Bài");
        request.gender = QStringLiteral("1");
        request.isUSCitizen = true;
    } else if (what == "current address in Đà Nẵng") {
        // In this scenario the box starts checked after the load, so the toggle clears it before a
        // current address is filled in.
        h.checkUsePermantAddressAsCurrentAddress();
        request.currentProvince = QStringLiteral("Đà Nẵng");
        request.currentProvinceCode = QStringLiteral("48");
        request.currentDistrict = QStringLiteral("Quận Sơn Trà");
        request.currentDistrictCode = QStringLiteral("493");
        request.currentWard = QStringLiteral("Phường An Hải Bắc");
        request.currentWardCode = QStringLiteral("20254");
        request.currentAddress = QStringLiteral("Số 9 Võ Văn Kiệt");
    } else if (what == "no ward") {
        // Only the code is cleared; the ward name stays, which is enough for validation to refuse.
        request.residentialWardCode.clear();
    } else if (what == "no current ward") {
        request.currentWardCode.clear();
    } else if (what == "gender chosen") {
        request.gender = QStringLiteral("0");
    } else if (what == "gender and ward chosen") {
        request.gender = QStringLiteral("1");
        request.residentialWard = QStringLiteral("Phường Tân Lợi");
        request.residentialWardCode = QStringLiteral("24127");
    } else {
        QCOMPARE(what, QStringLiteral("nothing"));
    }
}

} // namespace

// The step-four holder's personal-details half against the sandbox backend: what a load makes of
// each kind of lead record, the validation, the body as the server receives it, the routing after
// the submission, and what failures on both calls leave behind.
class TestEKycStepFourNotifier final : public QObject
{
    Q_OBJECT

private slots:
    // Restores the limit even when a test fails between setting and resetting it.
    void cleanup() { ApiHelper::setTimeLimit(60s); }

    // Before any load the flags hold their defaults, and each model filled by a load throws when
    // read.
    void startsEmpty()
    {
        EKycStepFourNotifier h;
        QCOMPARE(h.usePermantAddressAsCurrentAddress, true);
        QCOMPARE(h.openVirtualCard, -1);
        QCOMPARE(h.openPrimeCard, -1);
        QCOMPARE(h.isLoadedLeadInfo41, false);
        QVERIFY_THROWS_EXCEPTION(LateInitializationError, h.fourPointOneRequestModel());
        QVERIFY_THROWS_EXCEPTION(LateInitializationError, h.provinceInfos());
        QVERIFY_THROWS_EXCEPTION(LateInitializationError, h.leadInfoResponseModel41());
    }

    // The mapping is case-sensitive: "salary" falls back to 0, like an empty or unknown value.
    void purposeIndex_data()
    {
        QTest::addColumn<QString>("uses");
        QTest::addColumn<int>("index");
        QTest::newRow("other") << "OTHER" << 0;
        QTest::newRow("salary") << "SALARY" << 1;
        QTest::newRow("national") << "NATIONAL_PAYMENT" << 2;
        QTest::newRow("international") << "INTERNATIONAL_PAYMENT" << 3;
        QTest::newRow("cash flow") << "CASH_FLOW" << 4;
        QTest::newRow("lower case") << "salary" << 0;
        QTest::newRow("empty") << "" << 0;
        QTest::newRow("unknown") << "SAVING" << 0;
    }
    void purposeIndex()
    {
        QFETCH(QString, uses);
        QFETCH(int, index);
        QCOMPARE(EKycStepFourNotifier::usesIndex(uses), index);
    }

    void load_data()
    {
        QTest::addColumn<QString>("scenario");
        QTest::addColumn<QString>("gender");
        QTest::addColumn<int>("usesIndex");
        QTest::addColumn<bool>("usePermanent");
        QTest::addColumn<QString>("uses");
        QTest::addColumn<QString>("wardCode");
        QTest::addColumn<QString>("currentProvinceCode");
        QTest::addColumn<QString>("currentWardCode");

        // The columns give the expected gender code, purpose index, check box state, purpose,
        // permanent ward code and current province and ward codes after the load.
        QTest::newRow("permanent address used as current")
            << "personal-details.json" << "0" << 1 << true << "SALARY" << "00088" << "" << "";
        QTest::newRow("current address elsewhere")
            << "personal-details-current-address.json" << "1" << 4 << false << "CASH_FLOW" << "00088" << "79" << "26740";
        // What the page cannot show is not kept: the gender is asked for, the purpose is the one shown.
        QTest::newRow("US person, unknown gender, purpose in lower case")
            << "personal-details-us-person.json" << "" << 0 << true << "OTHER" << "20236" << "" << "";
        QTest::newRow("missing fields take their defaults")
            << "personal-details-missing-fields.json" << "" << 0 << true << "OTHER" << "" << "" << "";
        // Both ward codes are cleared, while the current province 79 is kept.
        QTest::newRow("wards under other districts are cleared")
            << "personal-details-ward-elsewhere.json" << "1" << 0 << false << "OTHER" << "" << "79" << "";
    }
    void load()
    {
        QFETCH(QString, scenario);
        QFETCH(QString, gender);
        QFETCH(int, usesIndex);
        QFETCH(bool, usePermanent);
        QFETCH(QString, uses);
        QFETCH(QString, wardCode);
        QFETCH(QString, currentProvinceCode);
        QFETCH(QString, currentWardCode);

        StepFourBench bench(scenario);
        EKycStepFourNotifier &h = bench.holder();
        // Set before the load so the count covers exactly the load's own notifications.
        QSignalSpy notified(&h, &ChangeNotifier::changed);
        waitForTask(h.loadLeadInfo41(bench.context()));

        QVERIFY(h.isLoadedLeadInfo41);
        QVERIFY(!h.isLoadFailedLeadInfo41);
        QCOMPARE(notified.size(), 1);
        QCOMPARE(h.selectedUsesIndex, usesIndex);
        QCOMPARE(h.usePermantAddressAsCurrentAddress, usePermanent);
        const FourPointOneRequestModel &request = h.fourPointOneRequestModel();
        QCOMPARE(request.gender, gender);
        // A US person too starts with "no": the form asks again.
        QCOMPARE(request.isUSCitizen, false);
        QCOMPARE(request.isUseCurAddress, usePermanent);
        QCOMPARE(request.uses, uses);
        QCOMPARE(request.residentialWardCode, wardCode);
        QCOMPARE(request.currentProvinceCode, currentProvinceCode);
        QCOMPARE(request.currentWardCode, currentWardCode);
        // A ward cleared goes with its name; the permanent picker reads the lead record.
        QCOMPARE(request.residentialWard.isEmpty(), wardCode.isEmpty());
        QCOMPARE(request.currentWard.isEmpty(), currentWardCode.isEmpty());
        // The lead record's own ward code equals the kept one, including the cleared case.
        QCOMPARE(h.leadInfoResponseModel41().data.residentialWardCode, wardCode);
        // Nine provinces are in the sandbox tree, four of them with branches.
        QCOMPARE(h.provinceInfos().size(), 9);
        // A fixed position in the tree (province 0, district 1, ward 17) shows the wards were
        // parsed.
        QCOMPARE(h.provinceInfos().at(0).districtsInfos.at(1).wardsInfos.at(17).wardName, QStringLiteral("Phường Hàng Bài"));
        QCOMPARE(h.provinceInfosHasBrannch().size(), 4);
        QCOMPARE(bench.bench->toasts(), QStringList());
    }

    // errorGender marks the rows that set the gender flag. Only that flag notifies; the other
    // failures show just the toast on submit.
    void validation_data()
    {
        QTest::addColumn<QString>("scenario");
        QTest::addColumn<QString>("edits");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<bool>("errorGender");

        QTest::newRow("no gender") << "personal-details-missing-fields.json" << "nothing" << false << true;
        QTest::newRow("no permanent ward: no flag, only the toast") << "personal-details-missing-fields.json" << "gender chosen" << false << false;
        QTest::newRow("complete") << "personal-details-missing-fields.json" << "gender and ward chosen" << true << false;
        QTest::newRow("permanent ward removed") << "personal-details.json" << "no ward" << false << false;
        QTest::newRow("empty current address while the permanent one is used") << "personal-details.json" << "nothing" << true << false;
        QTest::newRow("current ward removed") << "personal-details-current-address.json" << "no current ward" << false << false;
        QTest::newRow("unknown gender code asks for a gender") << "personal-details-us-person.json" << "nothing" << false << true;
        QTest::newRow("wards under other districts ask for wards") << "personal-details-ward-elsewhere.json" << "nothing" << false << false;
    }
    void validation()
    {
        QFETCH(QString, scenario);
        QFETCH(QString, edits);
        QFETCH(bool, valid);
        QFETCH(bool, errorGender);

        StepFourBench bench(scenario);
        EKycStepFourNotifier &h = bench.holder();
        waitForTask(h.loadLeadInfo41(bench.context()));
        edit(h, edits);
        // Set after the load and the edit, so only the validation's notification is counted.
        QSignalSpy notified(&h, &ChangeNotifier::changed);
        QCOMPARE(h.validateFourPointOne(), valid);
        QCOMPARE(h.errorGender, errorGender);
        QCOMPARE(notified.size(), errorGender ? 1 : 0);

        // Valid rows stop here, so no submission goes out in this test.
        if (valid)
            return;
        // An invalid form submitted shows the incomplete toast, sends no body, logs no event and
        // ends not loading.
        waitForTask(h.submitFourPointOne(bench.context()));
        QCOMPARE(bench.bench->toasts(), QStringList{incomplete});
        QCOMPARE(bench.bodies(submitRoute), QStringList());
        QCOMPARE(bench.events(), QStringList());
        QVERIFY(!h.isLoading);
    }

    // body is the exact JSON expected, member order included. gender is the label the confirm
    // event carries: "1" gives Female and "0" gives Male, as the rows pair them.
    void submit_data()
    {
        QTest::addColumn<QString>("scenario");
        QTest::addColumn<QString>("edits");
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("gender");

        // The street edit goes into the lead record. With isUseCurAddress true, the body copies
        // the permanent places and the new street into the current fields.
        QTest::newRow("permanent address as current, street edited on the page")
            << "personal-details.json" << "new street, woman, US person"
            << R"({"gender":"1","isUSCitizen":true,"residentialProvince":"Hà Nội","residentialProvinceCode":"01","residentialDistrict":"Quận Hoàn Kiếm","residentialDistrictCode":"002","residentialWard":"Phường Hàng Bài","residentialWardCode":"00088","residentialAddress":"Số 14 Phố Hàng Bài","isUseCurAddress":true,"currentProvince":"Hà Nội","currentDistrict":"Quận Hoàn Kiếm","currentWard":"Phường Hàng Bài","currentProvinceCode":"01","currentDistrictCode":"002","currentWardCode":"00088","currentAddress":"Số 14 Phố Hàng Bài","uses":"SALARY"})"
            << "Female";
        // The lead's own current address in province 79 is sent as loaded.
        QTest::newRow("current address of the lead")
            << "personal-details-current-address.json" << "nothing"
            << R"({"gender":"1","isUSCitizen":false,"residentialProvince":"Hà Nội","residentialProvinceCode":"01","residentialDistrict":"Quận Hoàn Kiếm","residentialDistrictCode":"002","residentialWard":"Phường Hàng Bài","residentialWardCode":"00088","residentialAddress":"Số 12 Phố Hàng Bài","isUseCurAddress":false,"currentProvince":"Thành phố Hồ Chí Minh","currentDistrict":"Quận 1","currentWard":"Phường Bến Nghé","currentProvinceCode":"79","currentDistrictCode":"760","currentWardCode":"26740","currentAddress":"Số 45 Lý Tự Trọng","uses":"CASH_FLOW"})"
            << "Female";
        QTest::newRow("check box cleared and a current address picked")
            << "personal-details.json" << "current address in Đà Nẵng"
            << R"({"gender":"0","isUSCitizen":false,"residentialProvince":"Hà Nội","residentialProvinceCode":"01","residentialDistrict":"Quận Hoàn Kiếm","residentialDistrictCode":"002","residentialWard":"Phường Hàng Bài","residentialWardCode":"00088","residentialAddress":"Số 12 Phố Hàng Bài","isUseCurAddress":false,"currentProvince":"Đà Nẵng","currentDistrict":"Quận Sơn Trà","currentWard":"Phường An Hải Bắc","currentProvinceCode":"48","currentDistrictCode":"493","currentWardCode":"20254","currentAddress":"Số 9 Võ Văn Kiệt","uses":"SALARY"})"
            << "Male";
        // The US person scenario loads no gender; edit sets "0", so the event says Male.
        QTest::newRow("unknown gender code chosen again as a man")
            << "personal-details-us-person.json" << "gender chosen"
            << R"({"gender":"0","isUSCitizen":false,"residentialProvince":"Đà Nẵng","residentialProvinceCode":"48","residentialDistrict":"Quận Hải Châu","residentialDistrictCode":"492","residentialWard":"Phường Hải Châu I","residentialWardCode":"20236","residentialAddress":"Số 72 Bạch Đằng","isUseCurAddress":true,"currentProvince":"Đà Nẵng","currentDistrict":"Quận Hải Châu","currentWard":"Phường Hải Châu I","currentProvinceCode":"48","currentDistrictCode":"492","currentWardCode":"20236","currentAddress":"Số 72 Bạch Đằng","uses":"OTHER"})"
            << "Male";
        // The pickers show the tree's names for the lead's codes, so those are the names sent.
        QTest::newRow("lead's own spellings of places in the tree")
            << "step-four-kept-places.json" << "nothing"
            << R"({"gender":"0","isUSCitizen":false,"residentialProvince":"Hà Nội","residentialProvinceCode":"01","residentialDistrict":"Quận Ba Đình","residentialDistrictCode":"001","residentialWard":"Phường Phúc Xá","residentialWardCode":"00001","residentialAddress":"Số 1 Phố Huế","isUseCurAddress":false,"currentProvince":"Thành phố Hồ Chí Minh","currentDistrict":"Quận 1","currentWard":"Phường Bến Nghé","currentProvinceCode":"79","currentDistrictCode":"760","currentWardCode":"26740","currentAddress":"Số 9 Lê Lợi","uses":"OTHER"})"
            << "Male";
    }
    void submit()
    {
        QFETCH(QString, scenario);
        QFETCH(QString, edits);
        QFETCH(QString, body);
        QFETCH(QString, gender);

        StepFourBench bench(scenario);
        EKycStepFourNotifier &h = bench.holder();
        waitForTask(h.loadLeadInfo41(bench.context()));
        edit(h, edits);
        // Copied before submitting, to show afterwards that submission leaves the stored request
        // as it was.
        const FourPointOneRequestModel stored = h.fourPointOneRequestModel();

        waitForTask(h.submitFourPointOne(bench.context()));
        QCOMPARE(bench.bodies(submitRoute), QStringList{body});
        // No request the sandbox received may carry a rejected member.
        for (const QJsonValue &request : bench.sandbox->received())
            QCOMPARE(request.toObject().value(u"rejected"), QJsonValue());
        QCOMPARE(bench.events(),
                 QStringList{"REGISTER_eKYC_INFORMATION_CONFIRM {\"dataArray\": [{\"gender\": \"" + gender + "\"}]}"});
        QCOMPARE(bench.top(), QStringLiteral("/step_four_point_two"));
        // The routing history holds only the new route after the submission.
        QCOMPARE(NavigatorHelper::routingHistory(), QStringList{"/step_four_point_two"});
        QVERIFY(!h.isLoading);
        // The stored request keeps its own values; only the body takes the permanent address.
        QCOMPARE(h.fourPointOneRequestModel().toJson(), stored.toJson());
        QCOMPARE(bench.bench->toasts(), QStringList());
    }

    // One lead record served by a failing server: each failure leaves a usable state and loses
    // nothing the customer entered; the submission's failures neither move on nor stay busy.
    void failures()
    {
        // Each step relies on the answer this scenario gives to that call in turn, so the steps
        // cannot be reordered.
        StepFourBench bench(QStringLiteral("personal-details-failures.json"));
        EKycStepFourNotifier &h = bench.holder();
        // Counted at once after the first load; later loads are not counted.
        QSignalSpy notified(&h, &ChangeNotifier::changed);

        // A FAIL envelope without data: the server's message, nothing loaded.
        waitForTask(h.loadLeadInfo41(bench.context()));
        QVERIFY(!h.isLoadedLeadInfo41);
        QVERIFY(h.isLoadFailedLeadInfo41);
        // A failed load notifies once.
        QCOMPARE(notified.size(), 1);
        QCOMPARE(bench.bench->toasts(), QStringList{"error: Không tìm thấy thông tin khách hàng"});
        QVERIFY_THROWS_EXCEPTION(LateInitializationError, h.fourPointOneRequestModel());

        waitForTask(h.loadLeadInfo41(bench.context()));
        QVERIFY(h.isLoadedLeadInfo41);
        QVERIFY(!h.isLoadFailedLeadInfo41);
        // Edits made after the successful load, so the later failed loads can be shown to keep
        // them.
        h.fourPointOneRequestModel().gender = QStringLiteral("1");
        h.leadInfoResponseModel41().data.residentialAddress = QStringLiteral("Số 20 Phố Hàng Bài");
        h.setSelectedUsesIndex(2);

        // A 500 page in HTML, then no answer in time: the earlier data stay, edits included.
        waitForTask(h.loadLeadInfo41(bench.context()));
        QVERIFY(h.isLoadFailedLeadInfo41);
        QVERIFY(h.isLoadedLeadInfo41);
        QCOMPARE(lastToasts(bench, 1), QStringList{"normal: Đã có lỗi xảy ra vui lòng thử lại sau"});
        // A 300 ms limit makes the next load time out; 60 s is restored straight after.
        ApiHelper::setTimeLimit(300ms);
        waitForTask(h.loadLeadInfo41(bench.context()));
        ApiHelper::setTimeLimit(60s);
        QVERIFY(h.isLoadFailedLeadInfo41);
        QVERIFY(h.isLoadedLeadInfo41);
        QCOMPARE(h.fourPointOneRequestModel().gender, QStringLiteral("1"));
        QCOMPARE(h.leadInfoResponseModel41().data.residentialAddress, QStringLiteral("Số 20 Phố Hàng Bài"));
        QCOMPARE(h.selectedUsesIndex, 2);
        // The timeout toast carries the error prefix, while the HTML failure above carried normal.
        QCOMPARE(lastToasts(bench, 1), QStringList{"error: Đã có lỗi xảy ra vui lòng thử lại sau"});

        // Two loads at once: the older, answered last, does not overwrite the newer. The server answers
        // in the order it receives, so the newer goes out once the older has arrived.
        const QString leadRoute = QStringLiteral("GET user-api/lead-auth/private/api/get-lead");
        // Counted first, so the wait below knows the older request has reached the sandbox.
        const qsizetype received = bench.sandbox->received(leadRoute).size();
        auto older = h.loadLeadInfo41(bench.context());
        QTRY_COMPARE(bench.sandbox->received(leadRoute).size(), received + 1);
        waitForTask(h.loadLeadInfo41(bench.context()));
        // The newer load's record gives gender "0"; setting "1" afterwards marks whether the older
        // answer overwrites it.
        QCOMPARE(h.fourPointOneRequestModel().gender, QStringLiteral("0"));
        h.fourPointOneRequestModel().gender = QStringLiteral("1");
        waitForTask(std::move(older));
        // The older answer, arriving last, is dropped, so the edit survives.
        QCOMPARE(h.fourPointOneRequestModel().gender, QStringLiteral("1"));
        QVERIFY(h.isLoadedLeadInfo41);
        QVERIFY(!h.isLoadFailedLeadInfo41);

        // The submission refused, answered with HTML, or not answered in time.
        QSignalSpy loading(&h, &ChangeNotifier::changed);
        h.fourPointOneRequestModel().uses = QStringLiteral("NATIONAL_PAYMENT");
        // The refusal returns normally, with the server's message as a toast.
        waitForTask(h.submitFourPointOne(bench.context()));
        QCOMPARE(lastToasts(bench, 1), QStringList{"error: Thông tin địa chỉ không hợp lệ"});
        QVERIFY(!h.isLoading);

        h.fourPointOneRequestModel().uses = QStringLiteral("INTERNATIONAL_PAYMENT");
        // An HTML answer makes the submission task throw ApiException, yet busy is still cleared.
        QVERIFY_THROWS_EXCEPTION(ApiException, waitForTask(h.submitFourPointOne(bench.context())));
        QCOMPARE(lastToasts(bench, 1), QStringList{"error: Đã có lỗi xảy ra, vui lòng thử lại"});
        QVERIFY(!h.isLoading);

        h.fourPointOneRequestModel().uses = QStringLiteral("CASH_FLOW");
        ApiHelper::setTimeLimit(300ms);
        // The timeout throws too, with its own toast, and leaves busy cleared.
        QVERIFY_THROWS_EXCEPTION(ApiException, waitForTask(h.submitFourPointOne(bench.context())));
        ApiHelper::setTimeLimit(60s);
        QCOMPARE(lastToasts(bench, 1), QStringList{"error: Đã có lỗi xảy ra vui lòng thử lại sau"});
        QVERIFY(!h.isLoading);
        QCOMPARE(bench.events(), QStringList());
        // No event was logged and the route is still the root after all three failures.
        QCOMPARE(bench.top(), QStringLiteral("/"));

        // And once the server answers, the customer goes on.
        h.fourPointOneRequestModel().uses = QStringLiteral("OTHER");
        waitForTask(h.submitFourPointOne(bench.context()));
        QCOMPARE(bench.top(), QStringLiteral("/step_four_point_two"));
        // Four bodies: the three failed attempts and the last one, so each attempt reached the
        // server.
        QCOMPARE(bench.bodies(submitRoute).size(), 4);
    }

    void loadAsksForNothingOnceTheModuleCloses_data()
    {
        QTest::addColumn<bool>("fourPointTwo");
        QTest::newRow("4.1") << false;
        QTest::newRow("4.2") << true;
    }

    // The host closes the module while a load waits for its lead record: the record, when it comes,
    // asks for no province list.
    void loadAsksForNothingOnceTheModuleCloses()
    {
        // Each row loads through its step's own call and waits on that step's lead route.
        QFETCH(bool, fourPointTwo);
        StepFourBench bench(QStringLiteral("late-answers.json"), QStringLiteral("sandbox-jwt-late"));
        // The fourth config field picks the lead, here the late-answering one.
        AppConfig::instance().setConfig({}, {}, {}, QStringLiteral("late-load"), {}, {}, {}, {}, {}, {}, {});
        EKycStepFourNotifier &h = bench.holder();
        fireAndForget(fourPointTwo ? h.loadLeadInfo42(bench.context()) : h.loadLeadInfo41(bench.context()));
        const QString leadRoute = fourPointTwo ? QStringLiteral("GET user-api/lead-auth/private/api/leadInfo")
                                               : QStringLiteral("GET user-api/lead-auth/private/api/get-lead");
        // Waits until the lead request has reached the sandbox, then closes the module by
        // resetting the bench's host.
        QTRY_COMPARE(bench.sandbox->received(leadRoute).size(), 1);
        bench.bench.reset();

        // A request is printed as it is made, in the same turn as the answer that led to it.
        QStringList console;
        // Captures console lines; the guard removes the sink at scope exit, even when a check
        // fails.
        Console::setSink([&console](const QString &line) { console << line; });
        const auto noSink = qScopeGuard([] { Console::setSink({}); });
        // Waits up to 10 s for the late answer. Requests print in the same turn as that answer, so
        // a province request would already show by then.
        QTRY_VERIFY_WITH_TIMEOUT(!console.filter(QStringLiteral("late-lead")).isEmpty(), 10000);
        QCOMPARE(console.filter(QStringLiteral("province/find-all")), QStringList());
        // The sandbox confirms no province request arrived.
        QCOMPARE(bench.sandbox->received(QStringLiteral("GET user-api/static/province/find-all")).size(), 0);
    }

    void secondTapWhileSubmitting()
    {
        StepFourBench bench(QStringLiteral("personal-details-failures.json"));
        EKycStepFourNotifier &h = bench.holder();
        waitForTask(h.loadLeadInfo41(bench.context()));
        // In this scenario the first load fails and the second succeeds, as in failures.
        waitForTask(h.loadLeadInfo41(bench.context()));
        QVERIFY(h.isLoadedLeadInfo41);
        h.fourPointOneRequestModel().uses = QStringLiteral("CASH_FLOW");
        auto first = h.submitFourPointOne(bench.context());
        QVERIFY(h.isLoading);
        // The second submit, made while the first is busy, sends nothing; only one body reaches
        // the sandbox.
        waitForTask(h.submitFourPointOne(bench.context()));
        waitForTask(std::move(first));
        QCOMPARE(bench.bodies(submitRoute).size(), 1);
        QVERIFY(!h.isLoading);
    }

    // Step 4.2's delivery address goes through the same clearing as 4.1's addresses, and so does its
    // branch: a branch in no list is neither shown nor sent.
    void unseenDeliveryWardAndBranchAreAskedFor()
    {
        StepFourBench bench(QStringLiteral("personal-details-ward-elsewhere.json"));
        EKycStepFourNotifier &h = bench.holder();
        waitForTask(h.loadLeadInfo42(bench.context()));
        QVERIFY(h.isLoadedLeadInfo42);
        const FourPointTwoRequestModel &r = h.fourPointTwoRequestModel();
        // The delivery ward is cleared while its province and district stay, with their names.
        QCOMPARE((QStringList{r.receiveAtHomeProvinceCode, r.receiveAtHomeDistrictCode, r.receiveAtHomeWardsCode}),
                 (QStringList{"01", "001", ""}));
        QCOMPARE((QStringList{r.receiveAtHomeProvince, r.receiveAtHomeDistrict, r.receiveAtHomeWards}),
                 (QStringList{"Hà Nội", "Quận Ba Đình", ""}));
        QCOMPARE(h.receiveCardAt, 0);
        QCOMPARE(h.openPrimeCard, 0);
        // The branch is cleared down to its province: district, code, name and address are all
        // empty.
        QCOMPARE((QStringList{r.receiveCardBranchProvinceCode, r.receiveCardBranchDistrictCode, r.receiveCardBranchCode}),
                 (QStringList{"01", "", ""}));
        QCOMPARE((QStringList{r.receiveCardBranchProvince, r.receiveCardBranchDistrict, r.receiveCardBranchName,
                              r.receiveCardBranchAddress}),
                 (QStringList{"Hà Nội", "", "", ""}));
        // Validation fails, flagging the delivery ward and the branch but not the district.
        QVERIFY(!h.validateFourPointTwo(bench.context()));
        QVERIFY(h.isReceiveAtCurrentAddressWardError);
        QVERIFY(!h.isReceiveAtCurrentAddressDistrictError);
        QVERIFY(h.errorReceiveCardBrannchCode);
    }

    // The lead the full flow leaves: a branch only its district's list offers is kept, and the body
    // carries the places and the branch under the names and address the pickers show, not the lead's.
    void keptBranchOfADistrictIsSentAsShown()
    {
        StepFourBench bench(QStringLiteral("step-four-kept-places.json"));
        EKycStepFourNotifier &h = bench.holder();
        waitForTask(h.loadLeadInfo42(bench.context()));
        QVERIFY(h.isLoadedLeadInfo42);
        QCOMPARE(h.receiveCardAt, 1);
        waitForTask(h.submitFourPointTwo(bench.context()));
        const QStringList bodies = bench.bodies(QStringLiteral("POST user-api/lead-auth/private/api/stepFourSubmit"));
        QCOMPARE(bodies.size(), 1);
        const QJsonObject body = QJsonDocument::fromJson(bodies.first().toUtf8()).object();
        QStringList sent;
        for (const char *key : {"receiveCardBranchProvinceCode", "receiveCardBranchProvince", "receiveCardBranchDistrictCode",
                                "receiveCardBranchDistrict", "receiveCardBranchCode", "receiveCardBranchName",
                                "receiveCardBranchAddress", "receiveAtHomeProvince", "receiveAtHomeDistrict", "receiveAtHomeWards"})
            sent << body.value(QLatin1String(key)).toString();
        // The branch goes out under the tree's name and address, along with the delivery places.
        QCOMPARE(sent, (QStringList{"01", "Hà Nội", "002", "Quận Hoàn Kiếm", "HN03", "Phòng giao dịch Hoàn Kiếm",
                                    "Số 2 Hàng Bài, Hà Nội", "Hà Nội", "Quận Ba Đình", "Phường Phúc Xá"}));
    }

    // Leads whose place codes do not belong together: a district, ward or branch is kept only under
    // the province (and district) kept above it, so neither body carries a place the pickers do not
    // show. What is cleared is asked for, so nothing is sent until it is picked; the body is then
    // the one the holder would send.
    void keptPlacesBelongToTheProvinceShown_data()
    {
        QTest::addColumn<QString>("lead"); // the partnerCode the scenario picks the lead by
        QTest::addColumn<QStringList>("residence");
        QTest::addColumn<QStringList>("delivery");
        QTest::addColumn<QStringList>("branch");

        // Reused for residence and delivery, whose six members come in the same order.
        const QStringList baDinh{"01", "Hà Nội", "001", "Quận Ba Đình", "00001", "Phường Phúc Xá"};
        // Under 79 the mismatched district and ward are cleared.
        const QStringList hoChiMinh{"79", "Thành phố Hồ Chí Minh", "", "", "", ""};
        QTest::newRow("places that belong together")
            << "" << baDinh << baDinh
            << QStringList{"01", "Hà Nội", "002", "Quận Hoàn Kiếm", "HN03", "Phòng giao dịch Hoàn Kiếm", "Số 2 Hàng Bài, Hà Nội"};
        QTest::newRow("district of another province")
            << "district of another province" << hoChiMinh << hoChiMinh
            << QStringList{"79", "Thành phố Hồ Chí Minh", "", "", "", "", ""};
        QTest::newRow("branch of another province")
            << "branch of another province" << baDinh << baDinh
            << QStringList{"79", "Thành phố Hồ Chí Minh", "760", "Quận 1", "", "", ""};
    }
    void keptPlacesBelongToTheProvinceShown()
    {
        QFETCH(QString, lead);
        QFETCH(QStringList, residence);
        QFETCH(QStringList, delivery);
        QFETCH(QStringList, branch);

        StepFourBench bench(QStringLiteral("step-four-kept-places.json"));
        AppConfig::instance().setConfig({}, {}, {}, lead, {}, {}, {}, {}, {}, {}, {});
        EKycStepFourNotifier &h = bench.holder();

        waitForTask(h.loadLeadInfo41(bench.context()));
        QVERIFY(h.isLoadedLeadInfo41);
        waitForTask(h.submitFourPointOne(bench.context()));
        QStringList sent = bench.bodies(submitRoute);
        // A row with a cleared place sends nothing; its members are read from the body the holder
        // would send, which value falls back to.
        QCOMPARE(sent.size(), residence.contains(QString()) ? 0 : 1);
        QCOMPARE(members(sent.value(0, h.fourPointOneBody().toJson()),
                         {"residentialProvinceCode", "residentialProvince", "residentialDistrictCode", "residentialDistrict",
                          "residentialWardCode", "residentialWard"}),
                 residence);

        waitForTask(h.loadLeadInfo42(bench.context()));
        QVERIFY(h.isLoadedLeadInfo42);
        waitForTask(h.submitFourPointTwo(bench.context()));
        sent = bench.bodies(QStringLiteral("POST user-api/lead-auth/private/api/stepFourSubmit"));
        // No body is sent while any branch member is empty.
        QCOMPARE(sent.size(), branch.contains(QString()) ? 0 : 1);
        const QString body = sent.value(0, h.fourPointTwoBody().toJson());
        QCOMPARE(members(body, {"receiveAtHomeProvinceCode", "receiveAtHomeProvince", "receiveAtHomeDistrictCode",
                                "receiveAtHomeDistrict", "receiveAtHomeWardsCode", "receiveAtHomeWards"}),
                 delivery);
        QCOMPARE(members(body, {"receiveCardBranchProvinceCode", "receiveCardBranchProvince", "receiveCardBranchDistrictCode",
                                "receiveCardBranchDistrict", "receiveCardBranchCode", "receiveCardBranchName",
                                "receiveCardBranchAddress"}),
                 branch);
        // The branch error flag is set only when the branch code was cleared.
        QCOMPARE(h.errorReceiveCardBrannchCode, branch.at(4).isEmpty());
    }

    // This scenario loads with the box unchecked. Each toggle flips both the holder's flag and the
    // request's isUseCurAddress, and notifies once.
    void checkBox()
    {
        StepFourBench bench(QStringLiteral("personal-details-current-address.json"));
        EKycStepFourNotifier &h = bench.holder();
        waitForTask(h.loadLeadInfo41(bench.context()));
        QSignalSpy notified(&h, &ChangeNotifier::changed);
        h.checkUsePermantAddressAsCurrentAddress();
        QVERIFY(h.usePermantAddressAsCurrentAddress);
        QVERIFY(h.fourPointOneRequestModel().isUseCurAddress);
        h.checkUsePermantAddressAsCurrentAddress();
        QVERIFY(!h.usePermantAddressAsCurrentAddress);
        QVERIFY(!h.fourPointOneRequestModel().isUseCurAddress);
        QCOMPARE(notified.size(), 2);
        // The current address is left as it was.
        QCOMPARE(h.fourPointOneRequestModel().currentWardCode, QStringLiteral("26740"));
    }

    void finalOtpRequestBrokenAnswers_data()
    {
        QTest::addColumn<QString>("fault");
        // Four faults, one row each, so every kind of broken answer is checked alone.
        for (const char *fault : {"cut-json", "empty-body", "wrong-types", "dropped"})
            QTest::newRow(fault) << QString::fromLatin1(fault);
    }

    // A broken answer to the final OTP request is told like a server error; the button's busy look
    // goes and the next tap gets through.
    void finalOtpRequestBrokenAnswers()
    {
        QFETCH(QString, fault);
        StepFourBench bench(QStringLiteral("broken-answers.json"), QStringLiteral("sandbox-jwt-broken"));
        bench.shell().providers().add<EKycStepOneNotifier>();
        EKycStepFourNotifier &h = bench.holder();
        // The sandbox picks the fault by the campaign code header.
        AppConfig::instance().setConfig({}, {}, {}, {}, {}, fault, {}, {}, {}, {}, {});
        QVERIFY_THROWS_EXCEPTION(ApiException, waitForTask(h.registerOTPFinalStep(bench.context())));
        // Busy is cleared even though the call threw.
        QCOMPARE(h.isRegisteringOtp, false);
        QCOMPARE(bench.bench->toasts(), QStringList{"normal: Đã có lỗi xảy ra vui lòng thử lại sau"});

        // Empty config selects no fault, so the next call succeeds and reaches the OTP route.
        AppConfig::instance().setConfig({}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {});
        waitForTask(h.registerOTPFinalStep(bench.context()));
        QCOMPARE(h.isRegisteringOtp, false);
        QCOMPARE(NavigatorHelper::routingHistory().last(), QStringLiteral("/otp_step_four"));
    }
};

QTEST_MAIN(TestEKycStepFourNotifier)
#include "tst_ekycstepfournotifier.moc"
