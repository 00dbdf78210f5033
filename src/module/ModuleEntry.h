#pragma once

#include "core/Module.h"
#include "platform/camera/CameraService.h"

#include <QList>
#include <QSslCertificate>
#include <QString>

#include <QCoro/QCoroTask>

#include <memory>

namespace ekyc {

class AppShell;

// What a host application calls to start the module: it returns the module's root widget, which the
// host embeds and owns. The layers above the core hand their pages and state holders in here.
QCoro::Task<AppShell *> startModule(Module::Options options = {});

// A camera service for Module::Options::cameraService, by name: "qt", the machine's cameras through
// Qt Multimedia, loaded when a camera is first asked for. Throws std::invalid_argument for any other
// name. (Pictures or a video's frames instead, on a machine without a camera: FileCameraService::fromChoice.)
std::unique_ptr<CameraService> createCameraService(const QString &choice);

// Certificate authorities the module trusts besides the system's, for a bank server behind a private
// CA. Verification itself always stays on.
void setTrustedCertificates(const QList<QSslCertificate> &certificates);

// The folder holding the module's assets ("models/", "fonts/"). Without it the module reads
// EKYC_ASSET_DIR, else the assets installed with it (../share/ekyc from libekyc_platform.so; the build's
// assets in a build). The fonts are loaded by the first startModule: set the folder before it.
void setAssetDirectory(const QString &directory);

} // namespace ekyc
