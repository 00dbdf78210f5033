/*
 * Runs the card model on a picture and turns CardValidation's callback into a returned
 * CardVerdict. The constructor loads the model once; detect judges a stream frame on the caller's
 * thread, while detectFromFile judges a saved file on a QtConcurrent worker and resumes the
 * awaiting coroutine with the outcome. Both go through judge, which runs one check at a time under
 * a process-wide mutex and throws when no model is loaded or no verdict came back. changeCamera
 * and setScreen only edit the stored SdkConfig that later checks hand to CardValidation.
 */
#include "capture/card_camera/CardCheck.h"

#include "analysis/CardValidation.h"
#include "analysis/ModelAssets.h"
#include "platform/Console.h"

#include <QCoro/QCoroFuture>
#include <QtConcurrent/QtConcurrentRun>

#include <mutex>
#include <stdexcept>
#include <variant>

namespace ekyc {

namespace {

// Keeps what CardValidation hands to its callback.
class VerdictCollector : public CardValidationCallBack
{
public:
    void takePicture(const QImage &image, std::optional<CardValidationClass> validationClass, bool isValid) override
    {
        // If the validator calls back more than once, the last call's verdict is the one kept.
        verdict = CardVerdict{image, validationClass, isValid};
    }
    std::optional<CardVerdict> verdict;
};

// The interpreter keeps its tensors between runs: one run at a time, whichever thread asks.
std::mutex &modelRun()
{
    // A function-local static is initialised once, even when the first callers are on different
    // threads.
    static std::mutex mutex;
    return mutex;
}

template<typename Check>
CardVerdict judge(const SdkConfig &config, const std::shared_ptr<tflite::Interpreter> &model, Check check)
{
    // The model is null when loading failed in the constructor.
    if (!model)
        throw std::runtime_error("the ID-card model is not loaded");
    VerdictCollector collector;
    CardValidation validation(config, collector, model);
    {
        // Only the model run is locked; building CardValidation and reading the verdict happen
        // outside the lock.
        std::lock_guard lock(modelRun());
        check(validation);
    }
    // Covers a run that returned without ever calling takePicture.
    if (!collector.verdict)
        throw std::runtime_error("the card check gave no verdict");
    return *collector.verdict;
}

} // namespace

CardCheck::CardCheck(SdkConfig sdkConfig)
    : m_sdkConfig(std::move(sdkConfig))
{
    // A load failure is only logged, so the page can still open; m_model stays null and every
    // later check throws in judge.
    try {
        m_model = ModelAssets::load(ModelAssets::cardLiveness);
    } catch (const std::exception &error) {
        Console::print(QStringLiteral("Card model not loaded: ") + QString::fromUtf8(error.what()));
    }
}

CardVerdict CardCheck::detect(const CameraImage &frame)
{
    return judge(m_sdkConfig, m_model, [&frame](CardValidation &validation) { validation.detect(frame); });
}

QCoro::Task<CardVerdict> CardCheck::detectFromFile(QString path)
{
    using Outcome = std::variant<CardVerdict, QString>;
    // The worker gets copies: the page (and this object) may go while it runs.
    auto running = QtConcurrent::run([config = m_sdkConfig, model = m_model, path]() -> Outcome {
        try {
            return judge(config, model, [&path](CardValidation &validation) { validation.detectFromFile(path); });
        } catch (const std::exception &error) {
            return QString::fromUtf8(error.what());
        }
    });
    const Outcome outcome = co_await std::move(running);
    if (const QString *error = std::get_if<QString>(&outcome))
        throw std::runtime_error(error->toStdString());
    co_return std::get<CardVerdict>(outcome);
}

void CardCheck::changeCamera(const CameraDescription &camera)
{
    // Applies from the next check on; a detectFromFile already running keeps the config it copied.
    m_sdkConfig.camera = camera;
}

void CardCheck::setScreen(QSizeF screenSize, MaskView maskView)
{
    m_sdkConfig.screenSize = screenSize;
    m_sdkConfig.maskView = maskView;
}

QString CardCheck::getMessageFromCardValidationResult(std::optional<CardValidationClass> result)
{
    using C = CardValidationClass;
    // A missing class gets the same text as an enum value the switch does not list.
    if (!result)
        return QStringLiteral("Không tồn tại");
    switch (*result) {
    case C::invalid_background:
        return QStringLiteral("Vui lòng đưa giấy tờ tùy thân vào khung");
    case C::valid_front_CCCD:
        return QStringLiteral("Mặt trước CCCD hợp lệ");
    case C::valid_front_CMND:
        return QStringLiteral("Mặt trước CMND hợp lệ");
    case C::valid_front_chip:
        return QStringLiteral("Mặt trước CCCD găn chíp hợp lệ");
    case C::valid_back_CCCD:
        return QStringLiteral("Mặt sau CCCD hợp lệ");
    case C::valid_back_chip:
        return QStringLiteral("Mặt sau CCCD găn chíp hợp lệ");
    case C::valid_back_CMND:
        return QStringLiteral("Mặt sau CMND hợp lệ");
    case C::valid_PASSPORT:
        return QStringLiteral("Hộ chiếu hợp lệ");
    case C::invalid_hand_cover_CCCD_front:
    case C::invalid_hand_cover_CCCD_back:
    case C::invalid_spotlight_CCCD_front:
    case C::invalid_spotlight_CCCD_back:
    case C::invalid_spotlight_CMND_front:
    case C::invalid_spotlight_CMND_back:
    case C::invalid_hand_cover_CMND_front:
    case C::invalid_hand_cover_CMND_back:
    case C::invalid_spotlight_CHIP_front:
    case C::invalid_spotlight_CHIP_back:
    case C::invalid_hand_cover_CHIP_front:
    case C::invalid_hand_cover_CHIP_back:
        return QStringLiteral("Tránh để giấy tờ bị chói sáng hoặc che khuất thông tin");
    case C::invalid_cut_edge_CMND_front:
    case C::invalid_cut_edge_CMND_back:
    case C::invalid_cut_edge_CCCD_front:
    case C::invalid_cut_edge_CCCD_back:
    case C::invalid_cut_edge_CHIP_front:
    case C::invalid_cut_edge_CHIP_back:
        // A cut-off edge gets the same text as invalid_background.
        return QStringLiteral("Vui lòng đưa giấy tờ tùy thân vào khung");
    case C::invalid_SIDE:
        return QStringLiteral("Hãy sử dụng đúng mặt giấy tờ tùy thân");
    }
    // Reached only for a value outside the listed enumerators.
    return QStringLiteral("Không tồn tại");
}

} // namespace ekyc
