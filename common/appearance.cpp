/*
 * Picks the interface font and the windows' text colour: useTextColour tests the wanted colour
 * against the background the widget is drawn on with contrastRatio, which builds on each colour's
 * relative luminance, and falls back to the theme's text colour when the contrast is too low.
 */
#include "appearance.h"

#include <QApplication>
#include <QPalette>
#include <QStringList>
#include <QWidget>

#include <algorithm>
#include <cmath>

QFont interfaceFont(int pixelSize)
{
    QFont font;
    font.setFamilies({QStringLiteral("Trebuchet MS"), QStringLiteral("Liberation Sans"),
                      QStringLiteral("Arial"), QStringLiteral("DejaVu Sans")});
    font.setPixelSize(pixelSize);
    return font;
}

namespace {

double luminance(const QColor &colour)
{
    const auto linear = [](double c) {
        // Each sRGB channel from 0 to 1 is made linear before weighting: 0.04 takes the straight
        // part and becomes about 0.0031, while 0.5 takes the power curve and becomes about 0.214.
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF())
            + 0.0722 * linear(colour.blueF());
}

} // namespace

double contrastRatio(const QColor &a, const QColor &b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    // The larger luminance always goes on top, so the order of a and b does not matter; white on
    // black gives (1 + 0.05) / (0 + 0.05) = 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

void useTextColour(QWidget *widget, bool warning)
{
    // What the widget is drawn on, and the theme's text, as its parent has
    // them: the widget's own text colour may be one set here before.
    const QPalette theme = widget->parentWidget() ? widget->parentWidget()->palette()
                                                  : QApplication::palette(widget);
    const QColor wanted = QColor::fromRgb(warning ? WarningColour : TextColour);
    const bool readable
            = contrastRatio(wanted, theme.color(widget->backgroundRole())) >= MinimumContrast;
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, readable ? wanted : theme.color(QPalette::WindowText));
    widget->setPalette(palette);
}
