/*
 * Shows the special-number fee table as a dimmed sheet over the page below. The constructor lays
 * out the close row, an empty table box and a picture box, stacked between two stretches.
 * initState then fills the table from FeeDetailModalNotifier and sizes the table and the picture
 * to the sheet's current width. The close button and the system back action both pop the
 * navigator.
 */
#include "flow/step_two/FeeDetailModal.h"

#include "components/AssetImage.h"
#include "components/Fonts.h"
#include "core/AppConfig.h"
#include "flow/step_two/FeeDetailModalNotifier.h"
#include "platform/FireAndForget.h"
#include "platform/Navigator.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace ekyc {

namespace {

// `sideRoom` is the total side margin taken from the sheet's width for the table and the picture.
constexpr int sideRoom = 36;
const QColor grey(0xF5, 0xF6, 0xF7);

class Box : public QWidget
{
public:
    Box(QColor fill, QWidget *parent = nullptr) : QWidget(parent), m_fill(fill) {}

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(Qt::white, 1));
        painter.setBrush(m_fill);
        // The rectangle is inset by half a pixel, so the 1px white outline lies inside the widget
        // and is not clipped.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 16, 16);
    }

private:
    QColor m_fill;
};

QLabel *centred(const QString &text, qreal size, int weight, const QString &colour)
{
    auto *label = new QLabel(text);
    // Plain text format keeps the table's strings from being read as rich text.
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    label->setFont(Fonts::font(Fonts::svnGilroyMedium, size, weight));
    label->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(colour));
    return label;
}

QWidget *feePill(const QString &fee)
{
    auto *pill = new QLabel(fee);
    pill->setObjectName(QStringLiteral("feePill"));
    pill->setAlignment(Qt::AlignCenter);
    pill->setFixedSize(100, 30);
    pill->setFont(Fonts::font(Fonts::svnGilroyMedium, 12, 600));
    pill->setStyleSheet(QStringLiteral("QLabel { background: %1; color: #FFFFFF; border: 1px solid #FFFFFF;"
                                       " border-radius: 15px; }")
                            .arg(AppConfig::instance().getColor().name()));
    return pill;
}

// With no margins, no spacing, and stretch 1 given to each cell by the callers, the three cells
// share the row's width equally.
QHBoxLayout *threeColumns(QWidget *row)
{
    auto *columns = new QHBoxLayout(row);
    columns->setContentsMargins(0, 0, 0, 0);
    columns->setSpacing(0);
    return columns;
}

} // namespace

FeeDetailModal::FeeDetailModal(QWidget *parent)
    : Page(parent)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // This stretch and the final one centre the close row, the table and the picture vertically.
    column->addStretch();

    auto *closeRow = new QHBoxLayout;
    closeRow->setContentsMargins(16, 0, 16, 0);
    closeRow->addStretch();
    m_close = new QPushButton(QStringLiteral("Đóng"));
    m_close->setObjectName(QStringLiteral("feeClose"));
    m_close->setFlat(true);
    m_close->setFixedHeight(50);
    m_close->setCursor(Qt::PointingHandCursor);
    m_close->setFont(Fonts::font(Fonts::svnGilroyMedium, 14));
    m_close->setIcon(QIcon(AssetImage::load(QStringLiteral("./assets/images/ic_close.png"), QSize(16, 16))));
    m_close->setIconSize(QSize(16, 16));
    // Right-to-left direction puts the close icon after the text.
    m_close->setLayoutDirection(Qt::RightToLeft);
    m_close->setStyleSheet(QStringLiteral("QPushButton { color: #FFFFFF; border: none; background: transparent; padding: 0 8px; }"));
    connect(m_close, &QPushButton::clicked, this, guardedHandler(this, [this] { close(); }));
    closeRow->addWidget(m_close);
    column->addLayout(closeRow);
    column->addSpacing(10);

    m_table = new Box(Qt::white);
    m_table->setObjectName(QStringLiteral("feeTable"));
    auto *tableColumn = new QVBoxLayout(m_table);
    tableColumn->setContentsMargins(0, 0, 0, 0);
    tableColumn->setSpacing(0);
    column->addWidget(m_table, 0, Qt::AlignHCenter);
    column->addSpacing(10);

    m_picture = new Box(Qt::white);
    m_picture->setObjectName(QStringLiteral("feePicture"));
    auto *pictureRow = new QHBoxLayout(m_picture);
    m_pictureImage = new QLabel;
    m_pictureImage->setAlignment(Qt::AlignCenter);
    pictureRow->addWidget(m_pictureImage);
    column->addWidget(m_picture, 0, Qt::AlignHCenter);
    column->addStretch();
}

void FeeDetailModal::initState()
{
    FeeDetailModalNotifier &holder = context().read<FeeDetailModalNotifier>();
    holder.initLstFeeDetailModel();

    // Take a sheet 400 wide: the table and the picture get 364, and the image gets 340 by 120,
    // since 340 × 120 / 340 = 120. A sheet narrower than 36 gives 0.
    const int width = std::max(0, this->width() - sideRoom);
    m_table->setFixedWidth(width);
    auto *tableColumn = static_cast<QVBoxLayout *>(m_table->layout());
    const QString brand = AppConfig::instance().getColor().name();

    auto *header = new Box(grey);
    header->setFixedHeight(46);
    QHBoxLayout *headerColumns = threeColumns(header);
    for (const QString &title : {QStringLiteral("Gói"), QStringLiteral("Phí đăng ký"), QStringLiteral("Ví dụ")})
        headerColumns->addWidget(centred(title, 12, 600, brand), 1);
    tableColumn->addWidget(header);

    for (const FeeDetailModel &model : std::as_const(holder.lstFeeDetailModel)) {
        // The header is grey and the rows alternate. Index 1 and 3 are white, and 2 and 4 are
        // grey.
        auto *row = new Box(model.index % 2 == 1 ? QColor(Qt::white) : grey);
        row->setObjectName(QStringLiteral("feeRow"));
        row->setFixedHeight(73);
        QHBoxLayout *columns = threeColumns(row);
        columns->addWidget(centred(model.packageNameDescription, 10, 600, QStringLiteral("#666667")), 1);
        auto *pillCell = new QWidget;
        auto *pillRow = new QHBoxLayout(pillCell);
        pillRow->setContentsMargins(0, 0, 0, 0);
        pillRow->addWidget(feePill(model.fee), 0, Qt::AlignCenter);
        columns->addWidget(pillCell, 1);
        QLabel *example = centred(model.example, 10, 400, QStringLiteral("#666667"));
        example->setObjectName(QStringLiteral("feeExample"));
        columns->addWidget(example, 1);
        tableColumn->addWidget(row);
    }

    // Sizes follow the screen the sheet is shown on.
    m_picture->setFixedWidth(width);
    const QSize imageSize(width - 24, (width - 24) * 120 / 340);
    m_pictureImage->setPixmap(AssetImage::load(QStringLiteral("./assets/images/img_bieuphi.png"), imageSize));
}

void FeeDetailModal::paintEvent(QPaintEvent *)
{
    // The page below shows through a black fill with alpha 217 of 255.
    QPainter(this).fillRect(rect(), QColor(0, 0, 0, 217));
}

void FeeDetailModal::mousePressEvent(QMouseEvent *event)
{
    // The sheet covers the page below: taps never reach it.
    event->accept();
}

void FeeDetailModal::close()
{
    // The sheet was never recorded in the routing history, so closing it leaves the history alone.
    context().navigator().pop();
}

bool FeeDetailModal::handleSystemBack()
{
    // The back press closes the sheet the same way as the close button, and the method then
    // reports it handled.
    close();
    return true;
}

} // namespace ekyc
