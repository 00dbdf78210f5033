#pragma once

#include "capture/NewestUpload.h"
#include "platform/ChangeNotifier.h"
#include "platform/Context.h"

#include <QByteArray>
#include <QImage>
#include <QString>

#include <QCoro/QCoroTask>

#include <functional>

namespace ekyc {

class UploadPicture;

// What the capture-only front and back holders share: the photo being uploaded, the busy flag, the
// error text under the frame, and the upload of the side's photo to the back-office parse service.
// The result goes to the host whatever the service said; an accepted side moves on from its page.
class CaptureIDNotifier : public ChangeNotifier
{
    Q_OBJECT
public:
    // Releases the page's camera; awaited before the next page opens its own.
    using ReleaseCamera = std::function<QCoro::Task<>()>;

    bool isCapturedImage() const { return m_isCapturedImage; }
    const QImage &capturedImage() const { return m_capturedImage; }
    bool isLoading() const { return m_isLoading; }
    bool isCaptureCameraError() const { return m_isCaptureCameraError; }
    const QString &captureCameraErrorMessage() const { return m_captureCameraErrorMessage; }

    void setIsCapturedImage(bool value);
    // Also raises the photo flag.
    void setCapturedImage(const QImage &image);
    void setIsLoading(bool value);
    void setIsCaptureCameraError(bool value);
    void setCaptureCameraErrorMessage(const QString &message);
    // Keeps nothing; tells the listeners a capture began.
    void setZeMRACameraImage() { notifyListeners(); }

    // Writes the side's JPEG, sends it, keeps the answer and hands the result to the host. A tap
    // while an upload runs is ignored; a failure on the way shows an error toast and leaves the page
    // ready for another picture. Only the newest upload's answer touches the page; the photo of an
    // upload whose result the host is not handed is deleted.
    QCoro::Task<> uploadImage(Context context, QImage image, ReleaseCamera releaseCamera = {});
    // The customer left the page: the running upload ends at once (its request is aborted, its
    // photo deleted) and nothing goes to the host.
    void cancelUpload() { m_uploads.cancel(); }

protected:
    struct Side
    {
        // "front": the file "front.jpg" (one per upload), sent as "front.jpeg".
        QString name;
        // The parse service's document type.
        QString type;
        // Printed before the answer.
        QString answerHeading;
        // Names the upload in a failure's console line.
        const char *operation;
        // The front tells the host and then moves on; the back moves on ("/") before the host hears.
        bool movesBeforeTellingHost;
    };
    // What an answer means for the page and the host.
    struct Outcome
    {
        QString result;
        bool accepted;
    };

    explicit CaptureIDNotifier(Side side);

    // Before the photo is sent, while the page is there to reach the other holders.
    virtual void beforeSending(const Context &) {}
    // Keeps what the side keeps of the answer; throws when the answer cannot be read.
    virtual Outcome keepAnswer(const QString &path, const QString &text, const QByteArray &body) = 0;
    // An accepted side leaves its page. False, with nothing done, when `upload` is no longer current
    // after an await: the customer left first.
    virtual QCoro::Task<bool> moveOn(Context context, ReleaseCamera releaseCamera, NewestUpload::Ticket upload) = 0;

private:
    QCoro::Task<> upload(Context context, QImage image, ReleaseCamera releaseCamera, NewestUpload::Ticket upload);
    // From now on the photo is the host's.
    void tellHost(const Context &context, const QString &result, UploadPicture &picture);

    Side m_side;
    bool m_isCapturedImage = false;
    QImage m_capturedImage;
    bool m_isLoading = false;
    bool m_isCaptureCameraError = false;
    QString m_captureCameraErrorMessage;
    NewestUpload m_uploads;
};

} // namespace ekyc
