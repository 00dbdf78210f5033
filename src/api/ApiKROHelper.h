#pragma once

#include "api/HttpAnswer.h"
#include "api/HttpClient.h"
#include "core/SecretMask.h"

#include <QString>

#include <QCoro/QCoroTask>

namespace ekyc {

// The client of the bank's back-office parse service, used by the capture-only screens. Address
// and tokens come from the host; no time limit, no status test, no toast: the raw answer goes back.
class ApiKROHelper
{
public:
    // The places of the service's own status codes in a text that holds its answer at `at` (the
    // answer itself when empty): its "statusCode" and "status", at the answer's top. Its texts
    // (message, statusMessage, errorDetail) name the customer, and the rest is the document's data
    // (numbers, names, dates, addresses), which the module does not know member by member.
    static SecretMask::Shown statusShown(const QString &at = {});
    // A back-office answer as the console shows it: only the service's status codes in clear.
    static QString printable(const QString &answer);

    QString getUrl() const;
    HeaderMap getHeaderFileUPload() const;

    // One image as part "image", file name `name` + ".jpeg". No time limit: only `abort` ends an
    // exchange the service never answers.
    QCoro::Task<HttpAnswer> upload(QString path, QString file, QString name, RequestAbort abort = {});
    // The liveness video as part "video"; as upload().
    QCoro::Task<HttpAnswer> uploadVideo(QString file, RequestAbort abort = {});
};

} // namespace ekyc
