#include "capture/capture_only/CaptureBackIDNotifier.h"

#include "api/models/JsonReader.h"
#include "capture/capture_only/CaptureFrontIDNotifier.h"
#include "capture/capture_only/CaptureResult.h"
#include "core/NavigatorHelper.h"

namespace ekyc {

CaptureBackIDNotifier::CaptureBackIDNotifier()
    : CaptureIDNotifier({QStringLiteral("back"), QStringLiteral("LegalIdBack"), QStringLiteral("--RESPONSE UPLOAD--"),
                         "Back ID upload", true})
{
}

void CaptureBackIDNotifier::beforeSending(const Context &context)
{
    // The page, and with it the way to the root holders, may be gone when the answer comes.
    m_front = &context.read<CaptureFrontIDNotifier>();
}

CaptureIDNotifier::Outcome CaptureBackIDNotifier::keepAnswer(const QString &path, const QString &, const QByteArray &body)
{
    // A run without a front (the host opened the back page on its own) has none to report.
    const CaptureResult::Json frontAnswer =
        m_front->frontKROResponseData().isEmpty() ? CaptureResult::Json()
                                                  : CaptureResult::parseAnswer(m_front->frontKROResponseData().toUtf8());
    const QString result =
        CaptureResult::back(m_front->frontImagePath(), path, frontAnswer, CaptureResult::parseAnswer(body));
    m_captureBackIDModel = CaptureBackIDModel::fromJson(JsonReader::parseObject(body));
    return {result, m_captureBackIDModel->statusCode == 0};
}

QCoro::Task<bool> CaptureBackIDNotifier::moveOn(Context context, ReleaseCamera, NewestUpload::Ticket)
{
    // The page's camera goes with the page.
    if (context.mounted())
        NavigatorHelper::pushReplacementNamed(context, QStringLiteral("/"));
    co_return true;
}

} // namespace ekyc
