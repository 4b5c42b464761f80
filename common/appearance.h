#pragma once

#include <QColor>
#include <QFont>

class QWidget;

// The interface font at a character height in pixels. Trebuchet MS where
// installed; otherwise a sans serif of similar width, so captions fit their
// buttons.
QFont interfaceFont(int pixelSize);

// Plain texts of the windows are dark grey rather than black; a warning is
// dark red. Either is used only where it stands out from the background the
// widget is drawn on by at least MinimumContrast; elsewhere (a dark theme)
// the theme's own text colour is. Set through the palette: a style sheet
// would put the whole window under the style sheet engine, which costs a
// good part of the start.
inline constexpr QRgb TextColour = 0xff414141;
inline constexpr QRgb WarningColour = 0xffc00000;
inline constexpr double MinimumContrast = 4.5;
void useTextColour(QWidget *widget, bool warning = false);

// The contrast ratio of two colours, from 1 (the same) to 21 (black on
// white), from their relative luminance.
double contrastRatio(const QColor &a, const QColor &b);
