#pragma once

#include "api/HttpAnswer.h"
#include "api/HttpClient.h"

#include <QString>
#include <QStringList>

#include <QCoro/QCoroTask>

namespace ekyc {

// The client of the bank's back-office parse service, used by the capture-only screens. Address
// and tokens come from the host; no time limit, no status test, no toast: the raw answer goes back.
class ApiKROHelper
{
public:
    // A back-office answer, or a text that holds answers beside the members `alsoShown`, as the
    // console shows it: only the service's status in clear. The rest is the document's data
    // (numbers, names, dates, addresses), which the module does not know member by member, so it is
    // all masked.
    static QString printable(const QString &text, const QStringList &alsoShown = {});

    QString getUrl() const;
    HeaderMap getHeaderFileUPload() const;

    // One image as part "image", file name `name` + ".jpeg". No time limit: only `abort` ends an
    // exchange the service never answers.
    QCoro::Task<HttpAnswer> upload(QString path, QString file, QString name, RequestAbort abort = {});
    // The liveness video as part "video"; as upload().
    QCoro::Task<HttpAnswer> uploadVideo(QString file, RequestAbort abort = {});
};

} // namespace ekyc
