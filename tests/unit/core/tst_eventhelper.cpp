/*
 * Checks the helper that sends analytics events to the host. Each event prints a LOG_EVENT line
 * and then its JSON envelope, with customer values masked. The unmasked envelope goes to a fake
 * host on the "event" method, under the event's name. init installs a console sink that collects
 * printed lines and creates a fresh FakeHost, and cleanup tears both down, so each test starts
 * with nothing printed or delivered. Delivery is asynchronous, so tests read it through delivered.
 */
#include "FakeHost.h"
#include "QTestPrinters.h"
#include "core/EventHelper.h"
#include "platform/Console.h"

#include <QtTest>

using namespace ekyc;

namespace {
// The envelope printed and sent when an event carries no pairs; note the blank after the colon,
// which every expected text keeps.
const QString emptyText = QStringLiteral("{\"dataArray\": []}");
}

class TestEventHelper final : public QObject
{
    Q_OBJECT

    QStringList printed;
    std::unique_ptr<FakeHost> host;

    // Polls for up to 1000 ms until at least count deliveries reach the "event" method, then
    // returns all of them. On timeout it returns whatever arrived, so the comparison that follows
    // reports the shortfall.
    QList<MethodCall> delivered(int count)
    {
        QTest::qWaitFor([&] { return host->calls("event").size() >= count; }, 1000);
        return host->calls("event");
    }

private slots:
    void init()
    {
        printed.clear();
        Console::setSink([this](const QString &line) { printed << line; });
        host = std::make_unique<FakeHost>();
    }
    void cleanup()
    {
        host.reset();
        Console::setSink({});
    }

    void registerEventOnly()
    {
        EventHelper::registerEventOnly("REGISTER_eKYC_OTP");
        QCOMPARE(printed, (QStringList{"LOG_EVENT", emptyText}));
        QCOMPARE(delivered(1), (QList<MethodCall>{{"REGISTER_eKYC_OTP", emptyText}}));
    }

    // The host gets the customer's data among the pairs; the console shows it masked.
    void registerEvent_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        QTest::newRow("pair") << "gender" << "Male" << "{\"dataArray\": [{\"gender\": \"Male\"}]}"
                              << "{\"dataArray\": [{\"gender\": \"***\"}]}";
        QTest::newRow("Vietnamese text unchanged") << "name" << "Nguyễn Văn A" << "{\"dataArray\": [{\"name\": \"Nguyễn Văn A\"}]}"
                                                   << "{\"dataArray\": [{\"name\": \"***\"}]}";
        // card_active is a place the console shows, so its value prints as sent, while gender and
        // name print as ***.
        QTest::newRow("a choice shown") << "card_active" << "yes" << "{\"dataArray\": [{\"card_active\": \"yes\"}]}"
                                        << "{\"dataArray\": [{\"card_active\": \"yes\"}]}";
        // A pair prints only by the events' own codes, not by a body's member of the same name.
        QTest::newRow("a pair named like the envelope's status")
            << "status" << "PHẠM THỊ HỒNG NHUNG" << "{\"dataArray\": [{\"status\": \"PHẠM THỊ HỒNG NHUNG\"}]}"
            << "{\"dataArray\": [{\"status\": \"***\"}]}";
        QTest::newRow("a pair named like a step code")
            << "lastStep" << "079185004321" << "{\"dataArray\": [{\"lastStep\": \"079185004321\"}]}"
            << "{\"dataArray\": [{\"lastStep\": \"***\"}]}";
        // registerEvent drops a pair whose key or value is empty and sends the bare envelope;
        // registerEvents below writes such a pair instead.
        QTest::newRow("empty key") << "" << "Male" << emptyText << emptyText;
        QTest::newRow("empty value") << "gender" << "" << emptyText << emptyText;
    }
    void registerEvent()
    {
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(QString, text);
        QFETCH(QString, shown);
        EventHelper::registerEvent("REGISTER_eKYC_INFORMATION_CONFIRM", key, value);
        QCOMPARE(printed, (QStringList{"LOG_EVENT", shown}));
        QCOMPARE(delivered(1), (QList<MethodCall>{{"REGISTER_eKYC_INFORMATION_CONFIRM", text}}));
    }

    void registerEvents_data()
    {
        QTest::addColumn<QList<EventKeyValue>>("pairs");
        QTest::addColumn<QString>("text");
        QTest::newRow("none") << QList<EventKeyValue>{} << emptyText;
        // Each pair becomes its own one-member object, and the objects are joined by a comma with
        // no blank.
        QTest::newRow("two pairs, one comma")
            << QList<EventKeyValue>{{"account_type", "vadivi"}, {"account_length", "10"}}
            << "{\"dataArray\": [{\"account_type\": \"vadivi\"},{\"account_length\": \"10\"}]}";
        // Unlike registerEvent, registerEvents keeps a pair even when its key and value are both
        // empty.
        QTest::newRow("empty key and value written")
            << QList<EventKeyValue>{{"", ""}} << "{\"dataArray\": [{\"\": \"\"}]}";
    }
    void registerEvents()
    {
        QFETCH(QList<EventKeyValue>, pairs);
        QFETCH(QString, text);
        EventHelper::registerEvents("REGISTER_eKYC_SUCCESS", pairs);
        // No pair in these rows is masked, so the printed envelope equals the delivered one.
        QCOMPARE(printed, (QStringList{"LOG_EVENT", text}));
        QCOMPARE(delivered(1), (QList<MethodCall>{{"REGISTER_eKYC_SUCCESS", text}}));
    }

    // A value from the server must not be able to break or extend the host's JSON.
    void specialCharactersEscaped_data()
    {
        QTest::addColumn<QString>("value");
        // The quote tries to close the value and open a new member; after escaping, it must still
        // come back as one string.
        QTest::newRow("quote") << "12\"}, {\"cus_type\": \"no";
        QTest::newRow("backslash") << "a\\b";
        QTest::newRow("control characters") << "line\nbreak\ttab\x01";
    }
    void specialCharactersEscaped()
    {
        QFETCH(QString, value);
        EventHelper::registerEvents("REGISTER_eKYC_SUCCESS", {{"transactionid", value}});
        // value(0) yields a default call when nothing arrived, so the parse check below fails
        // instead of reading past the list.
        const QString text = delivered(1).value(0).arguments.toString();

        QJsonParseError error;
        const QJsonDocument json = QJsonDocument::fromJson(text.toUtf8(), &error);
        QCOMPARE(error.error, QJsonParseError::NoError);
        const QJsonArray items = json.object().value("dataArray").toArray();
        QCOMPARE(items.size(), 1);
        // A round trip through a real JSON parser must give back exactly the original value,
        // control characters included.
        QCOMPARE(items[0].toObject().value("transactionid").toString(), value);
    }

    void hostWithoutHandlerNeverReachesTheCaller()
    {
        // The fake host has no handler for this event, so the delivery fails.
        host->answerNoHandler("event", "REGISTER_eKYC_VAS_BACK");
        EventHelper::registerEventOnly("REGISTER_eKYC_VAS_BACK");
        // The two console lines appear at once, before the outcome of the delivery is known.
        QCOMPARE(printed, (QStringList{"LOG_EVENT", emptyText}));
        // The dropped delivery's failure only shows up on the console, later.
        QTRY_VERIFY(printed.size() > 2);
    }
};

QTEST_GUILESS_MAIN(TestEventHelper)
#include "tst_eventhelper.moc"
