/*
 * Builds list entries together with a copy of their names without diacritics, and filters entries
 * against a query using that copy, the name and the code, ignoring case.
 */
#include "flow/step_four/searchable_list/EKycSearchableListModel.h"

namespace ekyc {

EKycSearchableListModel EKycSearchableListModel::of(const QString &code, const QString &name)
{
    return {code, name, plain(name)};
}

QString EKycSearchableListModel::plain(const QString &text)
{
    // Form D splits a letter such as "ộ" into "o" and two combining marks, which the loop below
    // then drops, leaving "o".
    const QString decomposed = text.normalized(QString::NormalizationForm_D);
    QString out;
    out.reserve(decomposed.size());
    for (const QChar c : decomposed) {
        if (c.category() == QChar::Mark_NonSpacing)
            continue;
        if (c == QChar(0x0111))
            out += QLatin1Char('d');
        else if (c == QChar(0x0110))
            out += QLatin1Char('D');
        else
            out += c;
    }
    return out;
}

QList<EKycSearchableListModel> EKycSearchableListModel::filter(const QList<EKycSearchableListModel> &items,
                                                               const QString &query)
{
    // Only the case of the query is folded. A query with diacritics, such as "hà", still matches
    // through `name`, and a plain one, such as "ha", matches through `plainName`.
    const QString q = query.toLower();
    QList<EKycSearchableListModel> matches;
    for (const EKycSearchableListModel &item : items) {
        if (item.plainName.toLower().contains(q) || item.name.toLower().contains(q) || item.code.toLower().contains(q))
            matches.append(item);
    }
    return matches;
}

} // namespace ekyc
