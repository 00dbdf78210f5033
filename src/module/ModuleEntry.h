#pragma once

#include "core/Module.h"

#include <QList>
#include <QSslCertificate>

#include <QCoro/QCoroTask>

namespace ekyc {

class AppShell;

// What a host application calls to start the module: it returns the module's root widget, which the
// host embeds and owns. The layers above the core hand their pages and state holders in here.
QCoro::Task<AppShell *> startModule(Module::Options options = {});

// Certificate authorities the module trusts besides the system's, for a bank server behind a private
// CA. Verification itself always stays on.
void setTrustedCertificates(const QList<QSslCertificate> &certificates);

} // namespace ekyc
