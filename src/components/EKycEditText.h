#pragma once

#include "components/EKycTextInput.h"
#include "components/WidgetKey.h"

#include <QWidget>

#include <functional>
#include <optional>

class QLabel;

namespace ekyc {

class EKycMediumText;

// A labelled single-line field: title above, hint inside, an error or a note below. The caller
// keeps the value: every edit goes to `callback`, and the loss of focus to `onEditTextLostFocus`.
// A screen reader reads the error with the field, and reads it out as it appears: it comes as the
// customer leaves the field or presses on, often with nothing else said.
class EKycEditText : public QWidget
{
    Q_OBJECT
public:
    struct Params
    {
        WidgetKey key;
        QString text;                                // read when the field (re)starts
        std::optional<QString> title;
        // The title the page shows for the field apart from it, which names the field as `title` does.
        std::optional<QString> accessibleTitle;
        std::optional<QString> hintText;
        std::optional<QString> errorText;            // read when the field (re)starts
        std::optional<QString> subTitle;
        int maxLength = 200;
        bool enabled = true;
        std::optional<TextInputType> currentTextInputType;
        std::function<void(const QString &text)> callback;
        std::function<void()> onEditTextLostFocus;
    };

    explicit EKycEditText(const Params &params, QWidget *parent = nullptr);

    // A new key restarts the field from `text` and `errorText` without the focus; with the same
    // key those two are kept as they are and everything else follows `params`.
    void configure(const Params &params);
    const WidgetKey &key() const { return m_params.key; }

    QString text() const;
    QString shownError() const { return m_shownError; }
    EKycTextInput *input() const { return m_input; }

private:
    void refreshNotes();

    Params m_params;
    bool m_started = false;
    QString m_shownError;
    QWidget *m_titleBlock = nullptr;
    EKycMediumText *m_title = nullptr;
    EKycTextInput *m_input = nullptr;
    QLabel *m_error = nullptr;
    QLabel *m_subTitle = nullptr;
};

} // namespace ekyc
