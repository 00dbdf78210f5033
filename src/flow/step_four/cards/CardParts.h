#pragma once

#include "api/models/response/CardInfoResponseModel.h"

#include <QLabel>
#include <QWidget>

namespace ekyc::cards {

// The dashed rounded frame (0xFFD4D4D4, dashes 3 / gaps 1, radius 12) around a grey rounded box with
// 16 of inner spacing; children go into content().
class DashedPanel : public QWidget
{
    Q_OBJECT
public:
    explicit DashedPanel(QWidget *parent = nullptr);
    QWidget *content() const { return content_; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QWidget *content_;
};

// The titled description blocks of a card: icon and title, then one bulleted line per text.
QWidget *descriptionBlocks(const QList<DescriptionNew> &blocks, QWidget *parent);

// A card picture loaded over the network, 158 wide with corners rounded at 10; empty until loaded
// (and when the load fails).
class CardPicture : public QLabel
{
    Q_OBJECT
public:
    explicit CardPicture(QWidget *parent = nullptr);
    // An empty address leaves the place empty.
    void load(const QString &url);
    const QString &url() const { return url_; }

private:
    QString url_;
};

} // namespace ekyc::cards
