#pragma once

#include "core/HostConfiguration.h"
#include "core/StepOneIntake.h"
#include "platform/AppLifecycle.h"
#include "platform/Page.h"
#include "platform/camera/CameraDescription.h"

#include <QCoro/QCoroTask>

#include <functional>

namespace ekyc {

class EncodableValue;
struct MethodCall;
class Providers;

// Route "/": shows nothing and takes the host's configuration on channel "config", pushed by the host
// or pulled on each return to the foreground, then opens the first working page.
class SplashScreen : public Page
{
    Q_OBJECT
public:
    // The step-one holder, or null while the registration flow provides none.
    using StepOneLookup = std::function<StepOneIntake *(Providers &)>;
    // The capture-only front-ID page, opened unnamed for the pulled screen id "CAPTURE_FRONT".
    using PageFactory = std::function<Page *()>;

    SplashScreen(QList<CameraDescription> cameras, StepOneLookup stepOne, PageFactory captureFront,
                 QWidget *parent = nullptr);

    const QList<CameraDescription> &cameras() const { return cameras_; }

protected:
    void initState() override;
    void dispose() override;

private:
    void getConfig2();
    static QCoro::Task<EncodableValue> onConfigCall(QPointer<SplashScreen> splash, MethodCall call);
    void didChangeAppLifecycleState(AppLifecycle::State state);
    static QCoro::Task<> getConfig(QPointer<SplashScreen> splash);
    void showScreen(const HostConfiguration::Text &screenId);
    // Hands the partner code to the step-one holder and stores the settings.
    void store(const HostConfiguration &config);

    QList<CameraDescription> cameras_;
    StepOneLookup stepOne_;
    PageFactory captureFront_;
    QMetaObject::Connection lifecycle_;
    // Set while the app is in the background; only a return from there pulls the configuration
    // (a desktop window's first activation is no return).
    bool inBackground_ = false;
};

} // namespace ekyc
