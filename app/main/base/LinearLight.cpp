// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/main/base/LinearLight.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace {

// The sRGB formula from a value's fraction of full scale to light.
double LightOfFraction(double c)
{
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

const std::array<double, 256> &LinearTable()
{
    static const std::array<double, 256> table = [] {
        std::array<double, 256> t{};
        for (int i = 0; i < 256; ++i)
            t[size_t(i)] = tLinearLight::ToLinearByFormula(i);
        return t;
    }();
    return table;
}

// The least light the formula takes to Value or above. The inverse formula at the rounding point lands
// within a few units of the last place; stepping from there finds the exact edge, so no power function's
// rounding can make a table value differ from the formula's.
double LeastLightOf(int value)
{
    double light = LightOfFraction((value - 0.5) / 255);
    constexpr double down = -std::numeric_limits<double>::infinity();
    constexpr double up = std::numeric_limits<double>::infinity();
    while (tLinearLight::FromLinearByFormula(light) < value)
        light = std::nextafter(light, up);
    while (tLinearLight::FromLinearByFormula(std::nextafter(light, down)) >= value)
        light = std::nextafter(light, down);
    return light;
}

} // namespace

double tLinearLight::ToLinearByFormula(int value)
{
    return LightOfFraction(value / 255.0);
}

int tLinearLight::FromLinearByFormula(double light)
{
    const double c = light <= 0.0031308 ? light * 12.92 : 1.055 * std::pow(light, 1 / 2.4) - 0.055;
    return std::clamp(int(std::lround(c * 255)), 0, 255);
}

namespace {

// The steps, and for light in each of many equal slices of 0 to 1 the value at the slice's lower edge: the
// formula climbs by less than one value a slice, so a look-up and a step or two find any value.
constexpr int kSlices = 4096;

struct tBackTables
{
    tLinearLight::tSteps Steps{};
    std::array<uint8_t, kSlices> AtSlice{};
};

const tBackTables &BackTables()
{
    static const tBackTables tables = [] {
        tBackTables t;
        for (int value = 1; value < 256; ++value)
            t.Steps[size_t(value - 1)] = LeastLightOf(value);
        size_t reached = 0;
        for (int slice = 0; slice < kSlices; ++slice) {
            const double edge = double(slice) / kSlices;
            while (reached < t.Steps.size() && t.Steps[reached] <= edge)
                ++reached;
            t.AtSlice[size_t(slice)] = uint8_t(reached);
        }
        return t;
    }();
    return tables;
}

} // namespace

const tLinearLight::tSteps &tLinearLight::Steps()
{
    return BackTables().Steps;
}

double tLinearLight::ToLinear(int value)
{
    return LinearTable()[size_t(std::clamp(value, 0, 255))];
}

// The formula never gives less for more light, so the value is the number of steps reached. Scaling by a
// power of two is exact, so the light is never below its slice's lower edge.
int tLinearLight::FromLinear(double light)
{
    const tBackTables &tables = BackTables();
    const double scaled = light * kSlices;
    const int slice = scaled > 0 ? (scaled < kSlices ? int(scaled) : kSlices - 1) : 0;
    size_t value = tables.AtSlice[size_t(slice)];
    while (value < tables.Steps.size() && tables.Steps[value] <= light)
        ++value;
    return int(value);
}

double tLinearLight::Luminance(QRgb rgb)
{
    const std::array<double, 256> &linear = LinearTable();
    return 0.2126 * linear[size_t(qRed(rgb))] + 0.7152 * linear[size_t(qGreen(rgb))] +
           0.0722 * linear[size_t(qBlue(rgb))];
}
