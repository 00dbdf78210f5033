#pragma once

#include "UiActions.h"

#include "api/models/JsonReader.h"
#include "api/models/response/ProvinceResponseModel.h"
#include "components/InkWell.h"
#include "flow/step_four/searchable_list/EKycSearchableList.h"
#include "platform/AppShell.h"
#include "platform/Console.h"
#include "platform/Navigator.h"

#include <QFile>
#include <QListView>
#include <QStringListModel>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

namespace ekyc::test {

// The province trees the sandbox serves.
inline QList<ProvinceInfos> sandboxTree(const QString &file)
{
    QFile f(qEnvironmentVariable("EKYC_SOURCE_DIR") + QStringLiteral("/tools/sandbox-backend/scenarios/") + file);
    if (!f.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(f.fileName()));
    return ProvinceResponseModel::fromJson(JsonReader::parseObject(f.readAll())).data.provinceInfos;
}

// A page to put a widget on, inside a module shell.
class HostPage : public Page
{
public:
    HostPage()
    {
        setAutoFillBackground(true);
        QPalette p = palette();
        p.setColor(QPalette::Window, Qt::white);
        setPalette(p);
        column = new QVBoxLayout(this);
        column->setContentsMargins(16, 16, 16, 16);
        column->addStretch(1);
    }
    void place(QWidget *widget) { column->insertWidget(column->count() - 1, widget); }
    QVBoxLayout *column;
};

// A phone-sized module shell with one host page, and the searchable list pages pushed over it.
struct PickerFixture
{
    PickerFixture()
        : shell(std::make_unique<AppShell>())
    {
        shell->resize(375, 812);
        shell->show();
        page = new HostPage;
        shell->navigator().push(page);
        Console::setSink([this](const QString &line) { console << line; });
    }
    ~PickerFixture() { Console::setSink({}); }

    // The list page on top, or null.
    EKycSearchableList *list() const
    {
        const Route *top = shell->navigator().top();
        return top ? qobject_cast<EKycSearchableList *>(top->widget()) : nullptr;
    }

    // Taps the box and returns the list it opened.
    EKycSearchableList *open(QAbstractButton *box)
    {
        if (!tap(box))
            return nullptr;
        QCoreApplication::processEvents();
        return list();
    }

    static QStringList names(const QList<EKycSearchableListModel> &entries)
    {
        QStringList out;
        for (const EKycSearchableListModel &entry : entries)
            out << entry.name;
        return out;
    }

    // Taps the row showing `name` and lets the pick arrive.
    void pick(const QString &name) { pickIn(list(), name); }

    // Taps the row of `shown` showing `name` and lets the pick arrive.
    static void pickIn(EKycSearchableList *shown, const QString &name)
    {
        QVERIFY(shown);
        const qsizetype row = names(shown->filteredItems()).indexOf(name);
        QVERIFY2(row >= 0, qPrintable("no entry " + name));
        QListView *view = shown->listView();
        QVERIFY(tapRow(view, view->model()->index(int(row), 0)));
        settle();
    }

    void back()
    {
        QVERIFY(tap(list()->backRow()));
        settle();
    }

    static void settle()
    {
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }

    std::unique_ptr<AppShell> shell;
    HostPage *page;
    QStringList console;
};

} // namespace ekyc::test
