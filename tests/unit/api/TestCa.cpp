#include "TestCa.h"

#include <QDir>
#include <QFile>
#include <QProcess>

namespace ekyc::test {

bool openssl(const QString &directory, const QStringList &arguments)
{
    QProcess process;
    process.setWorkingDirectory(directory);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(QStringLiteral("openssl"), arguments);
    // False when openssl does not finish within 60 s, including when it cannot be started, or
    // exits with a non-zero code.
    return process.waitForFinished(60000) && process.exitCode() == 0;
}

bool makeTestCa(const QString &directory, const QString &name)
{
    if (!openssl(directory, {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", "ca.key", "-out", "ca.pem", "-days",
                             "2", "-subj", "/CN=" + name, "-addext", "basicConstraints=critical,CA:TRUE", "-addext",
                             "keyUsage=critical,keyCertSign,cRLSign"}))
        return false;
    if (!openssl(directory, {"req", "-newkey", "rsa:2048", "-nodes", "-keyout", "server.key", "-out", "server.csr", "-subj",
                             "/CN=127.0.0.1"}))
        return false;
    QFile extensions(QDir(directory).filePath(QStringLiteral("server.ext")));
    if (!extensions.open(QIODevice::WriteOnly))
        return false;
    extensions.write("subjectAltName=IP:127.0.0.1\nbasicConstraints=CA:FALSE\nextendedKeyUsage=serverAuth\n");
    extensions.close();
    return openssl(directory, {"x509", "-req", "-in", "server.csr", "-CA", "ca.pem", "-CAkey", "ca.key", "-CAcreateserial",
                               "-out", "server.pem", "-days", "2", "-extfile", "server.ext"});
}

} // namespace ekyc::test
