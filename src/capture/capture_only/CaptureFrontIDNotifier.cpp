#include "capture/capture_only/CaptureFrontIDNotifier.h"

#include "api/models/JsonReader.h"
#include "capture/capture_only/CaptureResult.h"
#include "platform/Navigator.h"

namespace ekyc {

CaptureFrontIDNotifier::CaptureFrontIDNotifier(BackPageFactory backPage)
    : CaptureIDNotifier({QStringLiteral("front"), QStringLiteral("LegalIdFront"), QStringLiteral("--API RESPONSE--"),
                         "Front ID upload", false})
    , m_backPage(std::move(backPage))
{
}

CaptureIDNotifier::Outcome CaptureFrontIDNotifier::keepAnswer(const QString &path, const QString &text,
                                                              const QByteArray &body)
{
    const QString result = CaptureResult::front(path, CaptureResult::parseAnswer(body));
    // Read in full before anything is kept: a later back result never names a front the host was
    // not handed.
    CaptureFrontIDModel model = CaptureFrontIDModel::fromJson(JsonReader::parseObject(body));
    m_frontImagePath = path;
    m_frontKROResponseData = text;
    m_captureFrontIDModel = std::move(model);
    return {result, m_captureFrontIDModel->statusCode == 0};
}

QCoro::Task<bool> CaptureFrontIDNotifier::moveOn(Context context, ReleaseCamera releaseCamera, NewestUpload::Ticket upload)
{
    if (releaseCamera) {
        auto releasing = releaseCamera();
        co_await std::move(releasing);
        if (!upload.isCurrent())
            co_return false;
    }
    // Unnamed: the routing history stays as it is.
    if (context.mounted() && m_backPage)
        context.navigator().pushReplacement(m_backPage());
    co_return true;
}

} // namespace ekyc
