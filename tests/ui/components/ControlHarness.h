/*
 * Helpers for widget tests of one control: a harness window that holds a control in a padded
 * column, rendering of a widget alone on transparency, reading a pixel's colour and comparing it
 * within a tolerance, and setting the brand colour in AppConfig. Widgets added to column before
 * place stay above the control, and place then shows and activates the window, so geometry is read
 * only after it.
 */
#pragma once

#include "components/Fonts.h"
#include "core/AppConfig.h"

#include <QImage>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <memory>

namespace ekyc::test {

// A phone-sized window (375 wide) holding one control in a padded column, as a screen would.
class ControlHarness
{
public:
    explicit ControlHarness(int screenWidth = 375)
        : window(std::make_unique<QWidget>())
    {
        window->resize(screenWidth, 200);
        column = new QVBoxLayout(window.get());
        column->setContentsMargins(16, 16, 16, 16);
    }

    template<typename Control>
    Control *place(Control *control)
    {
        // The stretch added after the control keeps it at the top of the column at its own height.
        column->addWidget(control);
        column->addStretch(1);
        window->show();
        window->activateWindow();
        // An inactive window only produces a warning, and the test carries on.
        if (!QTest::qWaitForWindowActive(window.get()))
            qWarning("window not active");
        return control;
    }

    std::unique_ptr<QWidget> window;
    QVBoxLayout *column = nullptr;
};

// The widget drawn on a transparent surface, so a translucent colour reads back as it was painted.
inline QImage renderAlone(QWidget &widget)
{
    // Premultiplied ARGB filled with transparent, so an unpainted pixel reads back as 0x00000000.
    QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

inline QRgb pixelAt(const QImage &image, QPoint point)
{
    return image.pixelColor(point).rgba();
}

inline bool sameColour(QRgb a, QRgb b, int tolerance = 3)
{
    // Every channel, alpha included, must be within the tolerance; for example 0xFFFF0000 and
    // 0xFFFC0201 differ by at most 3 per channel and count as the same.
    return qAbs(qAlpha(a) - qAlpha(b)) <= tolerance && qAbs(qRed(a) - qRed(b)) <= tolerance
           && qAbs(qGreen(a) - qGreen(b)) <= tolerance && qAbs(qBlue(a) - qBlue(b)) <= tolerance;
}

// On failure, prints both colours in hex.
#define EKYC_COMPARE_COLOUR(actual, expected)                                                      \
    QVERIFY2(::ekyc::test::sameColour((actual), (expected)),                                       \
             qPrintable(QStringLiteral("colour %1, expected %2")                                   \
                            .arg(QString::number((actual), 16), QString::number((expected), 16))))

inline void setBrandColour(const QString &colour)
{
    // The colour goes in as the second of the eleven AppConfig arguments, and std::nullopt is
    // passed for each of the rest.
    AppConfig::instance().setConfig(std::nullopt, colour, std::nullopt, std::nullopt, std::nullopt,
                                    std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                                    std::nullopt, std::nullopt);
}

} // namespace ekyc::test
