/*
 * Converts dialog units to pixels from a font: a horizontal unit is a quarter of the base width, a
 * vertical unit an eighth of the font height.
 */
#include <Noctavi/UI/Kit/DialogUnits.h>

#include <QFont>
#include <QFontMetrics>

#include <cstdint>

namespace UI {

namespace {

// number * numerator / denominator rounded half away from zero, as Windows' MulDiv.
int MulDiv(int number, int numerator, int denominator)
{
    // The 64-bit product cannot overflow before the division.
    const std::int64_t product = static_cast<std::int64_t>(number) * numerator;
    const std::int64_t half = denominator / 2;
    // MulDiv(7, 6, 4): 42 plus 2 is 44, divided by 4 gives 11; MulDiv(-7, 6, 4) gives -11.
    return static_cast<int>(product >= 0 ? (product + half) / denominator : (product - half) / denominator);
}

} // namespace

DialogUnits::DialogUnits(const QFont& font)
{
    const QFontMetrics metrics(font);
    const int letters = metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    // A 52-letter run 338 pixels wide gives 338 / 26 = 13, then (13 + 1) / 2 = 7.
    baseWidth_ = (letters / 26 + 1) / 2;
    baseHeight_ = metrics.height();
}

int DialogUnits::ToPixelsX(int units) const
{
    return MulDiv(units, baseWidth_, 4);
}

int DialogUnits::ToPixelsY(int units) const
{
    return MulDiv(units, baseHeight_, 8);
}

QSize DialogUnits::ToPixels(const QSize& units) const
{
    return {ToPixelsX(units.width()), ToPixelsY(units.height())};
}

QRect DialogUnits::ToPixels(const QRect& units) const
{
    return {ToPixelsX(units.x()), ToPixelsY(units.y()), ToPixelsX(units.width()), ToPixelsY(units.height())};
}

} // namespace UI
