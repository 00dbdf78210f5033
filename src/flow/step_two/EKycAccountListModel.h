#pragma once

#include <QString>

namespace ekyc {

// One offered account number of a special-number search.
struct EKycAccountListModel
{
    int index = 0;
    QString accountNumber;
    QString fee;          // the online fee as the server sent it; "0" when free
    QString feeOrigional; // the offline (full) fee as the server sent it
    int accountLength = 0;
};

// One tab of the result table: the offers of one length.
struct EKycStepTwoSelectButtonModel
{
    int id = 0;
    QString name;
    QString value; // the length in digits, such as "7"
};

} // namespace ekyc
