#pragma once

#include <QString>
#include <QStringList>

namespace ekyc::test {

// Runs openssl with `arguments` in `directory`; true when it succeeded.
bool openssl(const QString &directory, const QStringList &arguments);

// Makes in `directory` a CA named `name` (ca.pem, ca.key) and a server certificate for 127.0.0.1
// signed by it (server.pem, server.key, with server.csr and server.ext left for further signing).
bool makeTestCa(const QString &directory, const QString &name);

} // namespace ekyc::test
