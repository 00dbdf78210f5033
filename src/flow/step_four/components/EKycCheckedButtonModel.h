#pragma once

#include <QString>
#include <QVariantMap>

namespace ekyc {

// One option of a row of checked buttons: `name` is shown, `tag` is the code the screen stores.
struct EKycCheckedButtonModel
{
    int index = 0;
    QString name;
    QString tag;

    bool operator==(const EKycCheckedButtonModel &) const = default;

    QVariantMap toJson() const
    {
        return {{QStringLiteral("index"), index}, {QStringLiteral("name"), name}, {QStringLiteral("tag"), tag}};
    }
};

} // namespace ekyc
