#pragma once

#include <QDir>
#include <QImage>
#include <QString>

#include <vector>

namespace ekyc::demo {

// The pictures of a walk: one PNG per screen, numbered in the order passed, and an index.html that
// shows them in that order with their names (route names, or what a screen without one is called).
class WalkGallery
{
public:
    explicit WalkGallery(QDir folder);

    // False when the picture could not be written.
    bool add(const QImage &picture, const QString &name, const QString &title);
    bool writeIndex() const;

    int size() const { return static_cast<int>(entries_.size()); }

    // A route name as part of a file name: "/step_one" -> "step_one", "/" -> "root".
    static QString routeLabel(const QString &route);

private:
    struct Entry
    {
        QString file;
        QString name;
        QString title;
    };

    QDir folder_;
    std::vector<Entry> entries_;
};

} // namespace ekyc::demo
