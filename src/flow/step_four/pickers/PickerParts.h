#pragma once

#include "api/models/response/ProvinceResponseModel.h"
#include "components/InkWell.h"
#include "flow/step_four/searchable_list/EKycSearchableListModel.h"

#include <QWidget>

class QLabel;
class QVBoxLayout;

namespace ekyc {

class EKycMediumText;
class EKycTextInput;

// What the pickers share: their boxes, labels and required-field lines, and the entries their lists
// offer from the province tree.
namespace picker {

inline const QString noChoice = QStringLiteral("Chọn ...");
inline const QString requiredText = QStringLiteral("Vui lòng nhập trường này");

// A tappable grey box, 48 high, showing the current choice and a down arrow. A long name wraps
// before the arrow and ends in "…" when the box's height cannot hold it. A screen reader hears a
// combo box named by the title it stands under and its whole choice.
class Box : public InkWell
{
    Q_OBJECT
public:
    explicit Box(const QString &title, QWidget *parent = nullptr);

    void setText(const QString &text);
    QString text() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void fitText();

    QString title_;
    QString text_;
    EKycMediumText *label_;
};

// 8 of space and the required-field text, or the same space with an empty text so that columns
// side by side stay level. The text is the description of `field`'s node to a screen reader, which
// reads it with the field. A box's line comes only with the page's toast on "Tiếp tục", which says
// it; a text field's comes as she leaves the field, with nothing else said: that one is `readOut`
// as it appears.
class RequiredLine : public QWidget
{
    Q_OBJECT
public:
    RequiredLine(QWidget *field, bool readOut, QWidget *parent = nullptr);

    void setError(bool error);
    bool isError() const;

private:
    QWidget *field_;
    bool readOut_;
    QLabel *text_;
};

// A picker label: size 14, weight 400, at the start of its row.
EKycMediumText *label(const QString &text, QWidget *parent);
// One level of a picker: its label, 18 of space, its box and its required-field line.
QVBoxLayout *levelColumn(QWidget *parent, const QString &title, Box *&box, RequiredLine *&line);

QList<EKycSearchableListModel> districtEntries(const ProvinceInfos *province);
QList<EKycSearchableListModel> wardEntries(const DistrictsInfos *district);
QList<EKycSearchableListModel> branchEntries(const QList<BranchInfos> &branches);

} // namespace picker

} // namespace ekyc
