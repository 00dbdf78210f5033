#pragma once

#include <QList>
#include <QMetaType>
#include <QString>

namespace ekyc {

// One entry of a searchable list: a province, district, ward or branch.
struct EKycSearchableListModel
{
    QString code;
    QString name;
    // `name` without its Vietnamese diacritics, case kept ("Hà Nội" gives "Ha Noi").
    QString plainName;

    // The entry with its plain name worked out.
    static EKycSearchableListModel of(const QString &code, const QString &name);

    // Every letter decomposed and its combining marks dropped; "đ", "Đ" (which do not decompose)
    // become "d", "D".
    static QString plain(const QString &text);

    // The entries, in their order, whose lower-case plain name, name or code contains the
    // lower-case query; the query is taken as typed (spaces and diacritics kept).
    static QList<EKycSearchableListModel> filter(const QList<EKycSearchableListModel> &items, const QString &query);

    bool operator==(const EKycSearchableListModel &) const = default;
};

} // namespace ekyc

Q_DECLARE_METATYPE(ekyc::EKycSearchableListModel)
