/*
 * Saves each walk screen as a numbered PNG in the gallery folder, records its file, name and
 * title, and later writes an index.html that lists the entries in the order they were added.
 */
#include "WalkGallery.h"

#include <QFile>
#include <QRegularExpression>

namespace ekyc::demo {

WalkGallery::WalkGallery(QDir folder)
    : folder_(std::move(folder))
{
}

QString WalkGallery::routeLabel(const QString &route)
{
    // Only one leading slash is dropped, and any character other than letters, digits, '_' and '-'
    // becomes '_'. Example: "/id/back" becomes "id_back".
    QString label = route.mid(route.startsWith(u'/') ? 1 : 0);
    label.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9_-]")), QStringLiteral("_"));
    return label.isEmpty() ? QStringLiteral("root") : label;
}

bool WalkGallery::add(const QImage &picture, const QString &name, const QString &title)
{
    // An empty name, meaning a screen without a route, is labelled "dialog".
    const QString label = name.isEmpty() ? QStringLiteral("dialog") : routeLabel(name);
    // The number is the count of saved entries plus one, padded to two digits, so the third
    // picture is "03-<label>.png". A failed save adds no entry, so the next picture reuses that
    // number.
    const QString file = QStringLiteral("%1-%2.png").arg(entries_.size() + 1, 2, 10, QLatin1Char('0')).arg(label);
    if (!picture.save(folder_.filePath(file)))
        return false;
    entries_.push_back({file, name, title});
    return true;
}

bool WalkGallery::writeIndex() const
{
    QFile file(folder_.filePath(QStringLiteral("index.html")));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    QString html = QStringLiteral(
        "<!DOCTYPE html>\n<html lang=\"vi\"><head><meta charset=\"utf-8\"><title>eKYC walk-through</title>\n"
        "<style>body{font-family:sans-serif;background:#f4f4f4}figure{display:inline-block;margin:12px;"
        "vertical-align:top}img{width:260px;border:1px solid #ccc}figcaption{font-size:13px;max-width:260px}"
        "</style></head><body>\n<h1>eKYC walk-through</h1>\n");
    for (const Entry &entry : entries_) {
        // Every field is HTML-escaped; the name appears both as the image's alt text and in the
        // caption's code element.
        html += QStringLiteral("<figure><img src=\"%1\" alt=\"%2\"><figcaption>%3<br><code>%2</code></figcaption></figure>\n")
                    .arg(entry.file.toHtmlEscaped(), entry.name.toHtmlEscaped(), entry.title.toHtmlEscaped());
    }
    html += QStringLiteral("</body></html>\n");
    // QFile::write returns -1 on failure, which is reported as false.
    return file.write(html.toUtf8()) >= 0;
}

} // namespace ekyc::demo
