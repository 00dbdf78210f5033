#pragma once

#include "api/HttpAnswer.h"
#include "api/HttpClient.h"

#include <QString>

#include <QCoro/QCoroTask>

namespace ekyc {

// The client of the bank's back-office parse service, used by the capture-only screens. Address
// and tokens come from the host; no time limit, no status test, no toast: the raw answer goes back.
class ApiKROHelper
{
public:
    QString getUrl() const;
    HeaderMap getHeaderFileUPload() const;

    // One image as part "image", file name `name` + ".jpeg".
    QCoro::Task<HttpAnswer> upload(QString path, QString file, QString name);
    // The liveness video as part "video".
    QCoro::Task<HttpAnswer> uploadVideo(QString file);
};

} // namespace ekyc
