#pragma once

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

#include <optional>

namespace ekyc::test {

// A fresh folder as the system's temporary folder (TMPDIR) while the object lives, so a test sees
// and sweeps only what it made there.
class LocalTmpdir
{
public:
    LocalTmpdir()
    {
        if (qEnvironmentVariableIsSet("TMPDIR"))
            saved_ = qgetenv("TMPDIR");
        qputenv("TMPDIR", QFile::encodeName(folder_.path()));
    }
    ~LocalTmpdir()
    {
        if (saved_)
            qputenv("TMPDIR", *saved_);
        else
            qunsetenv("TMPDIR");
    }
    LocalTmpdir(const LocalTmpdir &) = delete;
    LocalTmpdir &operator=(const LocalTmpdir &) = delete;

    bool isValid() const { return folder_.isValid(); }
    QString path() const { return folder_.path(); }
    QString filePath(const QString &name) const { return folder_.filePath(name); }

private:
    QTemporaryDir folder_;
    std::optional<QByteArray> saved_;
};

} // namespace ekyc::test
