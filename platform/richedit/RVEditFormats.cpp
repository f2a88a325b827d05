// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/richedit/RVEditFormats.h"

#include "platform/richview/RVColor.h"

#include <QFont>
#include <QGuiApplication>
#include <QPalette>
#include <QTextOption>

#include <cmath>

namespace rvedit {

namespace {

// Maps a paragraph alignment to its Qt flag; rvaLeft, and any value the switch does not list,
// falls through to Qt::AlignLeft.
Qt::Alignment ToQtAlignment(TRVAlignment a)
{
    switch (a) {
    case rvaRight:
        return Qt::AlignRight;
    case rvaCenter:
        return Qt::AlignHCenter;
    case rvaJustify:
        return Qt::AlignJustify;
    case rvaLeft:
        break;
    }
    return Qt::AlignLeft;
}

// Thin and thick variants of a pattern get the same Qt style, and long dashes count as plain
// dashes; any type not listed, plain underline included, becomes SingleUnderline.
QTextCharFormat::UnderlineStyle ToUnderlineStyle(TRVUnderlineType t)
{
    switch (t) {
    case rvutDotted:
    case rvutThickDotted:
        return QTextCharFormat::DotLine;
    case rvutDashed:
    case rvutThickDashed:
    case rvutLongDashed:
    case rvutThickLongDashed:
        return QTextCharFormat::DashUnderline;
    case rvutDashDotted:
    case rvutThickDashDotted:
        return QTextCharFormat::DashDotLine;
    case rvutDashDotDotted:
    case rvutThickDashDotDotted:
        return QTextCharFormat::DashDotDotLine;
    default:
        return QTextCharFormat::SingleUnderline;
    }
}

// Scales a length by the zoom and rounds it to a whole number, halves away from zero: 15 at zoom
// 1.5 is 22.5 and gives 23.
qreal Scaled(int value, double zoom)
{
    return std::round(value * zoom);
}

} // namespace

QColor ToQColor(TColor color)
{
    return rvcolor::ToQColor(color);
}

TColor FromQColor(const QColor &color)
{
    return rvcolor::FromQColor(color);
}

QTextCharFormat VisibleCharFormat(const TFontInfo &font, double zoom, const QColor &ground)
{
    QTextCharFormat f;
    f.setFontFamilies(QStringList{font.FontName});
    f.setFontPointSize(std::max(1.0, font.Size * zoom));
    f.setFontWeight(font.Style.testFlag(fsBold) ? QFont::Bold : QFont::Normal);
    f.setFontItalic(font.Style.testFlag(fsItalic));
    f.setFontUnderline(font.Style.testFlag(fsUnderline));
    f.setUnderlineStyle(font.Style.testFlag(fsUnderline) ? ToUnderlineStyle(font.UnderlineType)
                                                         : QTextCharFormat::NoUnderline);
    const QColor underline = ToQColor(font.UnderlineColor);
    f.setUnderlineColor(underline.isValid() ? underline : QColor());
    f.setFontStrikeOut(font.Style.testFlag(fsStrikeOut));
    f.setFontOverline(font.StyleEx.testFlag(rvfsOverline));
    f.setFontCapitalization(font.StyleEx.testFlag(rvfsAllCaps) ? QFont::AllUppercase : QFont::MixedCase);
    f.setFontLetterSpacingType(QFont::AbsoluteSpacing);
    f.setFontLetterSpacing(font.CharSpacing * zoom);
    // The value is clamped to 1..4000, the stretch range QFont accepts.
    f.setFontStretch(std::clamp(font.CharScale, 1, 4000));
    const QColor back = ToQColor(font.BackColor);
    QColor color = ToQColor(font.Color);
    // A style without a valid colour of its own is drawn in the system window-text colour.
    if (!color.isValid())
        color = ToQColor(clWindowText);
    // Readability is judged against the run's own background when it has one, and otherwise
    // against the ground; without a ground the colour is used as it is.
    if (ground.isValid())
        color = rvcolor::Readable(color, back.isValid() ? back : ground);
    f.setForeground(QBrush(color));
    f.setBackground(back.isValid() ? QBrush(back) : QBrush(Qt::NoBrush));
    switch (font.SubSuperScriptType) {
    case rvsssSubscript:
        f.setVerticalAlignment(QTextCharFormat::AlignSubScript);
        break;
    case rvsssSuperScript:
        f.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
        break;
    case rvsssNormal:
        f.setVerticalAlignment(QTextCharFormat::AlignNormal);
        break;
    }
    return f;
}

// Every length goes through Scaled, so at zoom 2 a left indent of 20 becomes a margin of 40.
QTextBlockFormat VisibleBlockFormat(const TParaInfo &para, double zoom)
{
    QTextBlockFormat f;
    f.setAlignment(ToQtAlignment(para.Alignment));
    f.setLeftMargin(Scaled(para.LeftIndent, zoom));
    f.setRightMargin(Scaled(para.RightIndent, zoom));
    f.setTextIndent(Scaled(para.FirstIndent, zoom));
    f.setTopMargin(Scaled(para.SpaceBefore, zoom));
    f.setBottomMargin(Scaled(para.SpaceAfter, zoom));
    switch (para.LineSpacingType) {
    // A percentage is relative to the line, so it is not zoomed; it is raised to at least 1, so a
    // value of 0 gives 1 %.
    case rvlsPercent:
        f.setLineHeight(std::max(para.LineSpacing, 1), QTextBlockFormat::ProportionalHeight);
        break;
    case rvlsSpaceBetween:
        f.setLineHeight(Scaled(para.LineSpacing, zoom), QTextBlockFormat::LineDistanceHeight);
        break;
    case rvlsLineHeightAtLeast:
        f.setLineHeight(Scaled(para.LineSpacing, zoom), QTextBlockFormat::MinimumHeight);
        break;
    case rvlsLineHeightExact:
        f.setLineHeight(Scaled(para.LineSpacing, zoom), QTextBlockFormat::FixedHeight);
        break;
    }
    const QColor back = ToQColor(para.Background.Color);
    f.setBackground(back.isValid() ? QBrush(back) : QBrush(Qt::NoBrush));
    f.setNonBreakableLines(para.Options.testFlag(rvpaoNoWrap));
    QList<QTextOption::Tab> tabs;
    // Any tab alignment other than right or centre becomes a left tab.
    for (const TRVTabInfo &tab : para.Tabs) {
        QTextOption::TabType type = QTextOption::LeftTab;
        if (tab.Align == rvtaRight)
            type = QTextOption::RightTab;
        else if (tab.Align == rvtaCenter)
            type = QTextOption::CenterTab;
        tabs.append(QTextOption::Tab(Scaled(tab.Position, zoom), type));
    }
    f.setTabPositions(tabs);
    // Any BiDi mode besides the two explicit ones leaves the direction to Qt's detection from the
    // text.
    f.setLayoutDirection(para.BiDiMode == rvbdRightToLeft   ? Qt::RightToLeft
                         : para.BiDiMode == rvbdLeftToRight ? Qt::LeftToRight
                                                            : Qt::LayoutDirectionAuto);
    return f;
}

// Starts from base, so whatever a Qt format cannot express, such as UnderlineType, CharSpacing or
// StyleEx, keeps the base's value. Style is rebuilt from the format alone, so a bold base becomes
// regular when the format is not bold.
TFontInfo FontInfoFromFormat(const QTextCharFormat &format, const TFontInfo &base)
{
    TFontInfo font = base;
    const QStringList families = format.fontFamilies().toStringList();
    if (!families.isEmpty() && !families.first().isEmpty())
        font.FontName = families.first();
    // Only a positive size that the format actually sets is taken, rounded to whole points: 10.5
    // becomes 11.
    if (format.hasProperty(QTextFormat::FontPointSize) && format.fontPointSize() > 0)
        font.Size = int(std::lround(format.fontPointSize()));
    font.Style = {};
    // DemiBold (600) or heavier counts as bold; Medium (500) does not.
    if (format.fontWeight() >= QFont::DemiBold)
        font.Style |= fsBold;
    if (format.fontItalic())
        font.Style |= fsItalic;
    if (format.fontUnderline())
        font.Style |= fsUnderline;
    if (format.fontStrikeOut())
        font.Style |= fsStrikeOut;
    // Colours are taken only from a brush the format sets with a visible style; otherwise the
    // base's colours stay.
    if (format.hasProperty(QTextFormat::ForegroundBrush) && format.foreground().style() != Qt::NoBrush)
        font.Color = FromQColor(format.foreground().color());
    if (format.hasProperty(QTextFormat::BackgroundBrush) && format.background().style() != Qt::NoBrush)
        font.BackColor = FromQColor(format.background().color());
    if (format.verticalAlignment() == QTextCharFormat::AlignSubScript)
        font.SubSuperScriptType = rvsssSubscript;
    else if (format.verticalAlignment() == QTextCharFormat::AlignSuperScript)
        font.SubSuperScriptType = rvsssSuperScript;
    return font;
}

// Reads only the alignment and the five spacing fields; line spacing, tabs, background and BiDi
// mode keep the base's values. Lengths are rounded but are not divided by any zoom.
TParaInfo ParaInfoFromFormat(const QTextBlockFormat &format, const TParaInfo &base)
{
    TParaInfo para = base;
    // Right is tested first, then centre, then justify, so several horizontal bits resolve to the
    // first match; a format with none of them becomes left.
    const Qt::Alignment a = format.alignment() & Qt::AlignHorizontal_Mask;
    if (a & Qt::AlignRight)
        para.Alignment = rvaRight;
    else if (a & Qt::AlignHCenter)
        para.Alignment = rvaCenter;
    else if (a & Qt::AlignJustify)
        para.Alignment = rvaJustify;
    else
        para.Alignment = rvaLeft;
    para.LeftIndent = int(std::lround(format.leftMargin()));
    para.RightIndent = int(std::lround(format.rightMargin()));
    para.FirstIndent = int(std::lround(format.textIndent()));
    para.SpaceBefore = int(std::lround(format.topMargin()));
    para.SpaceAfter = int(std::lround(format.bottomMargin()));
    return para;
}

} // namespace rvedit
