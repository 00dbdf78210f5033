#pragma once

#include "flow/step_two/EKycAccountListModel.h"

#include <QWidget>

#include <functional>

class QPushButton;
class QStackedLayout;
class QVBoxLayout;

namespace ekyc {

class CircularSpinner;

// "Chọn" in a result row: a spinner while its selection runs; grey and inert while another runs.
class EKycAccountListButton : public QWidget
{
    Q_OBJECT
public:
    explicit EKycAccountListButton(QWidget *parent = nullptr);

    void configure(const QString &text, bool isEnable, bool isLoading, std::function<void()> onPressed);

    bool isEnable() const { return m_isEnable; }
    bool isLoading() const { return m_isLoading; }
    // Whether a tap on "Chọn" does anything now; a screen reader hears it unavailable otherwise.
    bool isChoosable() const { return m_isEnable && !m_isLoading; }
    QPushButton *button() const { return m_button; }

private:
    bool m_isEnable = false;
    bool m_isLoading = false;
    std::function<void()> m_onPressed;
    QPushButton *m_button = nullptr;
    CircularSpinner *m_spinner = nullptr;
    QStackedLayout *m_stack = nullptr;
};

// The table of offered account numbers of the selected length, with their fees and a "Chọn" each.
// Nothing at all while there are no results.
class EKycAccountList : public QWidget
{
    Q_OBJECT
public:
    struct Row
    {
        EKycAccountListModel model;
        QWidget *line = nullptr;
        EKycAccountListButton *button = nullptr;
    };

    explicit EKycAccountList(QWidget *parent = nullptr);

    // `rows` are all results; those of `accountLength` are listed. `selecting` is the account number
    // whose selection runs ("" when none).
    void configure(const QList<EKycAccountListModel> &rows, int accountLength, const QString &selecting,
                   std::function<void(const EKycAccountListModel &row)> onSelect);

    const QList<Row> &shownRows() const { return m_rows; }

    // "#,##0" in en_US, then "," and "." as blanks, then " VND"; "Miễn phí" for a fee of exactly "0".
    // A fee that is not a number is shown as the server wrote it.
    static QString feeText(const QString &fee);
    static QString fullPriceText(const QString &feeOrigional);

private:
    QVBoxLayout *m_column = nullptr;
    QWidget *m_header = nullptr;
    QList<Row> m_rows;
};

} // namespace ekyc
