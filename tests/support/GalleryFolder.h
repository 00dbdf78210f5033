#pragma once

#include <QDir>
#include <QString>

namespace ekyc::test {

// Where gallery pictures of `group` ("flow", "capture", "components") go: the build folder's
// gallery/<group>, made when missing. Pictures are for people to look at; tests only check pixels.
inline QDir galleryFolder(const QString &group)
{
    QDir folder(qEnvironmentVariable("EKYC_BUILD_DIR", QDir::currentPath()) + QStringLiteral("/gallery/") + group);
    folder.mkpath(QStringLiteral("."));
    return folder;
}

} // namespace ekyc::test
