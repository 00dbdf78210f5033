/*
 * Sends messages of the module's "ekyc.console" category and the host's own category to stdout,
 * and passes every other message on to the handler that was installed before writeToStdout().
 */
#include "HostLog.h"

#include <QLoggingCategory>

#include <cstdio>

namespace ekyc::demo {

namespace {
Q_LOGGING_CATEGORY(hostCategory, HostLog::category)

QtMessageHandler otherMessages = nullptr;

void writeLine(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (qstrcmp(context.category, "ekyc.console") != 0 && qstrcmp(context.category, HostLog::category) != 0) {
        // otherMessages is the handler saved when writeToStdout installed this one.
        otherMessages(type, context, message);
        return;
    }
    const QString line = qEnvironmentVariableIsSet("QT_MESSAGE_PATTERN") ? qFormatLogMessage(type, context, message) : message;
    // One write per line: the module's workers print too.
    const QByteArray bytes = line.toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    std::fflush(stdout);
}
} // namespace

void HostLog::print(const QString &line)
{
    qCInfo(hostCategory, "%s", qUtf8Printable(line));
}

void HostLog::writeToStdout()
{
    otherMessages = qInstallMessageHandler(writeLine);
}

} // namespace ekyc::demo
