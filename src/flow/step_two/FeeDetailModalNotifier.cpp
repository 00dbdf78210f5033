/*
 * Supplies the fixed rows of the fee table; FeeDetailModal calls initLstFeeDetailModel from its
 * initState before drawing them.
 */
#include "flow/step_two/FeeDetailModalNotifier.h"

namespace ekyc {

void FeeDetailModalNotifier::initLstFeeDetailModel()
{
    // This assigns rather than appends, so repeated calls still leave four rows. packageName and
    // feeOrigional stay empty, and only the other fields are drawn.
    lstFeeDetailModel = {
        {1, QString(), QStringLiteral("7-9 ký tự"), QStringLiteral("12-300 triệu"), QString(),
         QStringLiteral("Miễn phí số ngày sinh\n12121996\n2828282\n666555666")},
        {2, QString(), QStringLiteral("10- 12 ký tự"), QStringLiteral("0-180 triệu"), QString(),
         QStringLiteral("Miễn phí số điện thoại\n0912345678\n28282828282\n996666666688")},
        {3, QString(), QStringLiteral("13-15 ký tự"), QStringLiteral("0-120 triệu"), QString(),
         QStringLiteral("3333888333888\n66668888666888\n999999123456789")},
        {4, QString(), QStringLiteral("3- 6 ký tự"), QStringLiteral("50-300 tr"), QString(),
         QStringLiteral("668, 7779, 88688")},
    };
}

} // namespace ekyc
