// Control words of the RTF parser.

#include "platform/richview/RVRTFParser.h"

#include <QCoreApplication>

#include <algorithm>
#include <set>

namespace rvrtf {

QString HyperlinkTarget(const QString &instruction)
{
    // HYPERLINK "target" [\l "anchor"] and other switches; backslash escapes quotes inside.
    const QString trimmed = instruction.trimmed();
    // Anything but a HYPERLINK instruction gives an empty target, so fldrslt sets no link.
    if (!trimmed.startsWith(QLatin1String("HYPERLINK"), Qt::CaseInsensitive))
        return QString();
    // Skips the nine letters of the keyword.
    QString rest = trimmed.mid(9).trimmed();
    // Reads one argument from i: a quoted one up to its closing quote, taking the character after
    // a backslash literally; an unquoted one up to whitespace. i ends past the argument, or past
    // the end if the closing quote is missing.
    auto readArg = [](const QString &s, qsizetype &i) {
        QString out;
        while (i < s.size() && s[i].isSpace())
            ++i;
        if (i < s.size() && s[i] == u'"') {
            ++i;
            while (i < s.size() && s[i] != u'"') {
                if (s[i] == u'\\' && i + 1 < s.size())
                    ++i;
                out += s[i++];
            }
            ++i;
        } else {
            while (i < s.size() && !s[i].isSpace())
                out += s[i++];
        }
        return out;
    };
    QString target;
    QString anchor;
    qsizetype i = 0;
    while (i < rest.size()) {
        while (i < rest.size() && rest[i].isSpace())
            ++i;
        if (i >= rest.size())
            break;
        // \l takes the anchor; \o and \t have their arguments read and dropped, so those are not
        // taken as the target. Other switches consume nothing.
        if (rest[i] == u'\\' && i + 1 < rest.size()) {
            const QChar sw = rest[i + 1];
            i += 2;
            if (sw == u'l')
                anchor = readArg(rest, i);
            else if (sw == u'o' || sw == u't')
                readArg(rest, i);
            continue;
        }
        const QString arg = readArg(rest, i);
        // The first plain argument is the target; later ones are ignored. "a b" with \l "c" gives
        // "a b#c".
        if (target.isEmpty())
            target = arg;
    }
    if (!anchor.isEmpty())
        target += u'#' + anchor;
    return target;
}

void Parser::ControlWord(const QByteArray &w, bool hasParam, int param)
{
    Group &g = G();
    // A \* counts only for the control word right after it, so it is read and cleared before
    // anything else.
    const bool star = g.Star;
    g.Star = false;
    if (g.Destination == Dest::Skip)
        return;
    // \bin is followed by that many raw bytes; they are kept only inside a picture and are always
    // stepped over so they are never read as RTF.
    if (w == "bin") {
        if (!hasParam || param < 0)
            Fail(tr("\\bin without a byte count"));
        if (param > fIn.size() - fPos)
            Fail(tr("\\bin announces %1 bytes, but only %2 follow").arg(param).arg(fIn.size() - fPos));
        if (g.Destination == Dest::Pict && !fPicts.empty())
            fPicts.back().Data.append(fIn.data() + fPos, param);
        fPos += param;
        return;
    }
    if (w == "u") {
        if (fSkipChars > 0)
            fSkipChars = 0;
        const int code = param < 0 ? param + 65536 : param;
        // In level text, characters below 0x20 are placeholders for level numbers; the pending
        // bytes are flushed first so they stay in order.
        if (g.Destination == Dest::LevelText && code < 0x20) {
            FlushBytes();
            AppendText(QString(QChar(code)));
        } else {
            AppendChar(QChar(static_cast<char16_t>(code & 0xFFFF)));
        }
        // The next Uc fallback characters, which stand in for this one for readers without
        // Unicode, are to be dropped.
        fSkipChars = std::max(0, g.Uc);
        return;
    }
    fSkipChars = 0;

    // Destinations.
    static const char *const skipped[] = {"info",        "stylesheet",   "header",     "footer",
                                          "headerl",     "headerr",      "headerf",    "footerl",
                                          "footerr",     "footerf",      "pntext",     "listtext",
                                          "author",      "operator",     "title",      "subject",
                                          "comment",     "xe",           "tc",         "rxe",
                                          "txe",         "private",      "nonshppict", "nonesttables",
                                          "annotation",  "atnid",        "atnauthor",  "atrfstart",
                                          "atrfend",     "fldtype",      "datafield",  "colorschememapping",
                                          "themedata",   "latentstyles", "datastore",  "revtbl",
                                          "rsidtbl",     "generator",    "objdata",    "xmlnstbl",
                                          "mmathPr",     "pgdsctbl",     "userprops",  "docvar",
                                          "ftnsep",      "ftnsepc",      "aftnsep",    "aftnsepc",
                                          "listpicture", "levelnumbers", "pnseclvl",   "bkmkstart",
                                          "bkmkend",     "shpinst",      "picprop",    "blipuid",
                                          "filetbl"};
    // Content of these destinations is not read; bytes gathered so far are flushed before the
    // group starts skipping.
    for (const char *d : skipped) {
        if (w == d) {
            FlushBytes();
            g.Destination = Dest::Skip;
            return;
        }
    }
    // A footnote is read only from normal text; anywhere else it is skipped.
    if (w == "footnote") {
        if (g.Destination == Dest::Normal)
            StartNote();
        else
            g.Destination = Dest::Skip;
        return;
    }
    // Marks the note being read as an endnote.
    if (w == "ftnalt") {
        if (g.NoteLevel > 0 && !fNotes.empty())
            fNotes.back().Endnote = true;
        return;
    }
    if (w == "fonttbl") {
        g.Destination = Dest::FontTable;
        return;
    }
    if (w == "colortbl") {
        g.Destination = Dest::ColorTable;
        return;
    }
    // Each \pict gets its own state, which the picture words and data of this group fill.
    if (w == "pict") {
        FlushBytes();
        fPicts.emplace_back();
        g.Destination = Dest::Pict;
        return;
    }
    // These hold the picture or the result of a shape or object; they are read as normal text so
    // it appears.
    if (w == "shppict" || w == "shprslt" || w == "result") {
        g.Destination = Dest::Normal;
        return;
    }
    if (w == "object") {
        g.Destination = Dest::Object;
        return;
    }
    // The field's index is stored in the group, so \fldinst and \fldrslt read later can find its
    // record.
    if (w == "field") {
        FlushRun();
        fFields.push_back(Field());
        g.Field = static_cast<int>(fFields.size()) - 1;
        return;
    }
    if (w == "fldinst") {
        FlushBytes();
        g.Destination = g.Field >= 0 ? Dest::FieldInst : Dest::Skip;
        return;
    }
    // Text before the result is flushed so it gets no link; the result is linked only for a
    // HYPERLINK instruction with a target.
    if (w == "fldrslt") {
        FlushRun();
        g.Destination = Dest::Normal;
        if (g.Field >= 0 && g.Field < static_cast<int>(fFields.size())) {
            const QString target = HyperlinkTarget(fFields[static_cast<size_t>(g.Field)].Instruction);
            if (!target.isEmpty())
                g.Link = target;
        }
        return;
    }
    if (w == "listtable") {
        g.Destination = Dest::ListTable;
        return;
    }
    // \list, \listlevel and \leveltext count only inside their parent destinations.
    if (w == "list" && g.Destination == Dest::ListTable) {
        g.Destination = Dest::List;
        fCurrentList.clear();
        return;
    }
    if (w == "listlevel" && g.Destination == Dest::List) {
        g.Destination = Dest::ListLevel;
        fLevel.emplace();
        // A level starts from plain formatting so its \f, \fs, \cf and indents are read on their
        // own.
        g.Char = CharProps();
        g.Para = ParaProps();
        return;
    }
    if (w == "leveltext" && g.Destination == Dest::ListLevel) {
        g.Destination = Dest::LevelText;
        return;
    }
    if (w == "listoverridetable") {
        g.Destination = Dest::ListOverrideTable;
        return;
    }
    if (w == "listoverride" && g.Destination == Dest::ListOverrideTable) {
        g.Destination = Dest::ListOverride;
        fCurrentOverride = Override();
        return;
    }
    if (w == "pn") {
        g.Destination = Dest::Pn;
        g.Para.Pn = PnDef();
        return;
    }
    if (w == "pntxtb" && g.Destination == Dest::Pn) {
        g.Destination = Dest::PnTextBefore;
        return;
    }
    if (w == "pntxta" && g.Destination == Dest::Pn) {
        g.Destination = Dest::PnTextAfter;
        return;
    }
    if (w == "nesttableprops") {
        g.Destination = Dest::NestTableProps;
        return;
    }
    // An unknown starred destination is skipped; within nested table properties the starred words
    // are read as row properties.
    if (star && g.Destination != Dest::NestTableProps) {
        // An ignorable destination this reader does not know.
        FlushBytes();
        g.Destination = Dest::Skip;
        return;
    }

    // Table destinations take their words and return. ListLevel goes on below, so its indent and
    // font words fill the group's formatting for FinishListLevel.
    switch (g.Destination) {
    case Dest::FontTable:
        if (w == "f")
            fCurrentFontEntry = param;
        else if (w == "fcharset")
            fFontEntry.Charset = param;
        else if (w == "cpg")
            fFontEntry.CodePage = param;
        return;
    case Dest::ColorTable:
        if (w == "red")
            fRed = param, fColorHasValue = true;
        else if (w == "green")
            fGreen = param, fColorHasValue = true;
        else if (w == "blue")
            fBlue = param, fColorHasValue = true;
        return;
    case Dest::Pict: {
        if (fPicts.empty())
            return;
        PictState &p = fPicts.back();
        if (w == "pngblip")
            p.ClassName = QStringLiteral("TPNGObject");
        else if (w == "jpegblip")
            p.ClassName = QStringLiteral("TJPEGImage");
        else if (w == "dibitmap") {
            p.ClassName = QStringLiteral("TBitmap");
            p.Dib = true;
        } else if (w == "wbitmap") {
            p.ClassName.clear(); // device-dependent bitmaps cannot be shown without their device
        } else if (w == "wmetafile" || w == "emfblip" || w == "pmmetafile" || w == "macpict")
            p.ClassName = QStringLiteral("TMetafile");
        else if (w == "picw")
            p.PicW = param;
        else if (w == "pich")
            p.PicH = param;
        else if (w == "picwgoal")
            p.GoalW = param;
        else if (w == "pichgoal")
            p.GoalH = param;
        else if (w == "picscalex")
            p.ScaleX = std::clamp(param, 1, 10000);
        else if (w == "picscaley")
            p.ScaleY = std::clamp(param, 1, 10000);
        return;
    }
    case Dest::List:
        if (w == "listid")
            fCurrentListId = param;
        return;
    case Dest::ListOverride:
        if (w == "listid")
            fCurrentOverride.ListId = param;
        else if (w == "ls")
            fCurrentOverrideLs = param;
        else if (w == "lfolevel")
            ++fOverrideLevel;
        else if (w == "levelstartat" && fOverrideLevel >= 0)
            fCurrentOverride.StartAt[fOverrideLevel] = param;
        else if (w == "listoverridecount")
            fOverrideLevel = -1;
        return;
    case Dest::Pn:
    case Dest::PnTextBefore:
    case Dest::PnTextAfter: {
        PnDef &pn = g.Para.Pn;
        if (w == "pnlvlblt")
            pn.Bullet = true;
        else if (w == "pnlvlbody")
            pn.Bullet = false;
        else if (w == "pnlvlcont")
            pn.Continue = true;
        else if (w == "pnlvl")
            pn.Level = std::clamp(param - 1, 0, 8);
        else if (w == "pndec")
            pn.Type = rvlstDecimal;
        else if (w == "pnucltr")
            pn.Type = rvlstUpperAlpha;
        else if (w == "pnlcltr")
            pn.Type = rvlstLowerAlpha;
        else if (w == "pnucrm")
            pn.Type = rvlstUpperRoman;
        else if (w == "pnlcrm")
            pn.Type = rvlstLowerRoman;
        else if (w == "pnstart")
            pn.Start = param;
        else if (w == "pnf")
            pn.Font = param;
        else if (w == "pnfs")
            pn.FontSize = param;
        else if (w == "pnb")
            pn.Bold = !hasParam || param != 0;
        else if (w == "pni")
            pn.Italic = !hasParam || param != 0;
        else if (w == "pncf")
            pn.Color = param;
        return;
    }
    case Dest::ListLevel:
        if (fLevel) {
            if (w == "levelnfc" || w == "levelnfcn")
                fLevel->Nfc = param;
            else if (w == "leveljc" || w == "leveljcn")
                fLevel->Level.MarkerAlignment = param == 1 ? rvmaCenter : (param == 2 ? rvmaRight : rvmaLeft);
            else if (w == "levelstartat")
                fLevel->Level.StartFrom = param;
            else if (w == "levelnorestart")
                fLevel->NoRestart = !hasParam || param != 0;
            else if (w == "levellegal")
                fLevel->Legal = !hasParam || param != 0;
            else if (w == "levelspace")
                fLevel->Level.FirstIndent = RVTwipsToPixels(param);
            else if (w == "f")
                fLevel->HasFont = true;
            else if (w == "fs")
                fLevel->HasSize = true;
            else if (w == "cf")
                fLevel->HasColor = true;
        }
        break;
    case Dest::Normal:
    case Dest::Object:
    case Dest::NestTableProps:
    case Dest::LevelText:
        break;
    default:
        return;
    }

    // Special characters and breaks.
    if (g.Destination == Dest::Normal) {
        if (w == "par") {
            FlushParagraph(-1, false);
            return;
        }
        if (w == "line") {
            FlushRun();
            fNextBR = true;
            return;
        }
        if (w == "tab") {
            FlushRun();
            auto tab = std::make_unique<TRVTabItemInfo>();
            tab->TextStyleNo = TextStyleFor(g.Char, QString());
            AddItem(std::move(tab));
            return;
        }
        if (w == "page") {
            // A page break inside a paragraph cannot be kept there: the text after it starts a
            // paragraph of its own on the new page.
            FlushRun();
            if (!fParaItems.empty())
                FlushParagraph(-1, false);
            fPendingPageBreak = true;
            return;
        }
        // \cell ends a top-level cell; \nestcell ends a cell at the paragraph's depth, never less
        // than 2.
        if (w == "cell") {
            EndCell(1);
            return;
        }
        if (w == "nestcell") {
            EndCell(std::max(2, G().Para.Level()));
            return;
        }
        if (w == "row") {
            EndRow(1);
            return;
        }
        struct Special
        {
            const char *Word;
            char16_t Char;
        };
        static const Special specials[] = {
            {"emdash", 0x2014},  {"endash", 0x2013},    {"bullet", 0x2022},    {"lquote", 0x2018},
            {"rquote", 0x2019},  {"ldblquote", 0x201C}, {"rdblquote", 0x201D}, {"emspace", 0x2003},
            {"enspace", 0x2002}, {"qmspace", 0x2005},   {"zwj", 0x200D},       {"zwnj", 0x200C},
            {"ltrmark", 0x200E}, {"rtlmark", 0x200F},   {"zwbo", 0x200B},      {"zwnbo", 0xFEFF}};
        for (const Special &s : specials) {
            if (w == s.Word) {
                AppendChar(QChar(s.Char));
                return;
            }
        }
    }
    // Handled outside normal text so it also works inside \nesttableprops; it closes the row at
    // the current depth, at least 2.
    if (w == "nestrow") {
        EndRow(std::max(2, static_cast<int>(fTables.size())));
        return;
    }

    // Bytes already read are converted before the formatting they were read under changes.
    FlushBytes();
    CharProps &c = g.Char;
    ParaProps &p = g.Para;
    // A word without a parameter, or with a non-zero one, turns its property on; \b0 turns bold
    // off.
    const bool on = !hasParam || param != 0;
    // Document-level values.
    if (w == "ansicpg") {
        fAnsiCodePage = ResolveCodePage(static_cast<unsigned>(std::max(0, param)));
    } else if (w == "deff") {
        fDefaultFont = param;
    } else if (w == "uc") {
        g.Uc = std::clamp(param, 0, 10);
    }
    // Character formatting.
    else if (w == "plain") {
        c = CharProps();
    } else if (w == "f") {
        c.Font = param;
    } else if (w == "fs") {
        // \fs without a parameter returns to 24 half points.
        c.FontSize = hasParam ? std::clamp(param, 1, 3276) : 24;
    } else if (w == "b") {
        c.Bold = on;
    } else if (w == "i") {
        c.Italic = on;
    } else if (w == "strike" || w == "striked") {
        c.Strike = on;
    } else if (w == "caps") {
        c.Caps = on;
    } else if (w == "v") {
        c.Hidden = on;
    } else if (w == "ul" || w == "ulw") {
        c.Underline = on ? rvutNormal : -1;
    } else if (w == "ulnone") {
        c.Underline = -1;
    } else if (w == "ulth" || w == "uldb" || w == "uld" || w == "ulthd" || w == "uldash" || w == "ulthdash" ||
               w == "ulldash" || w == "ulthldash" || w == "uldashd" || w == "ulthdashd" || w == "uldashdd" ||
               w == "ulthdashdd" || w == "ulwave" || w == "ulhwave" || w == "ululdbwave") {
        // Underline kinds not in this table, such as the wave ones, become a normal underline.
        static const std::pair<const char *, TRVUnderlineType> kinds[] = {
            {"ulth", rvutThick},
            {"uldb", rvutDouble},
            {"uld", rvutDotted},
            {"ulthd", rvutThickDotted},
            {"uldash", rvutDashed},
            {"ulthdash", rvutThickDashed},
            {"ulldash", rvutLongDashed},
            {"ulthldash", rvutThickLongDashed},
            {"uldashd", rvutDashDotted},
            {"ulthdashd", rvutThickDashDotted},
            {"uldashdd", rvutDashDotDotted},
            {"ulthdashdd", rvutThickDashDotDotted}};
        c.Underline = rvutNormal;
        for (const auto &k : kinds) {
            if (w == k.first)
                c.Underline = k.second;
        }
        if (!on)
            c.Underline = -1;
    } else if (w == "ulc") {
        c.UnderlineColor = param;
    } else if (w == "cf") {
        c.Color = param;
    } else if (w == "highlight" || w == "chcbpat" || w == "cb") {
        c.Back = param;
    } else if (w == "sub") {
        c.SubSuper = on ? rvsssSubscript : rvsssNormal;
    } else if (w == "super") {
        c.SubSuper = on ? rvsssSuperScript : rvsssNormal;
    } else if (w == "nosupersub") {
        c.SubSuper = rvsssNormal;
    } else if (w == "up") {
        c.Up = hasParam ? param : 6;
    } else if (w == "dn") {
        c.Up = -(hasParam ? param : 6);
    } else if (w == "charscalex") {
        c.Scale = hasParam ? param : 100;
    } else if (w == "expndtw") {
        c.Spacing = param;
    } else if (w == "expnd") {
        // \expnd is in quarter points; times 5 gives twips, so 4 becomes 20.
        c.Spacing = param * 5;
    }
    // Paragraph formatting.
    else if (w == "pard") {
        const PnDef none;
        p = ParaProps();
        p.Pn = none;
    } else if (w == "ql") {
        p.Align = rvaLeft;
    } else if (w == "qr") {
        p.Align = rvaRight;
    } else if (w == "qc") {
        p.Align = rvaCenter;
    } else if (w == "qj" || w == "qd") {
        p.Align = rvaJustify;
    } else if (w == "li" || w == "lin") {
        p.Left = param;
    } else if (w == "ri" || w == "rin") {
        p.Right = param;
    } else if (w == "fi") {
        p.First = param;
    } else if (w == "sb") {
        p.Before = param;
    } else if (w == "sa") {
        p.After = param;
    } else if (w == "sl") {
        p.LineSpacing = param;
    } else if (w == "slmult") {
        p.LineMult = param != 0;
    } else if (w == "keep") {
        p.Keep = on;
    } else if (w == "keepn") {
        p.KeepNext = on;
    } else if (w == "widctlpar") {
        p.Widow = true;
    } else if (w == "nowidctlpar") {
        p.Widow = false;
    } else if (w == "pagebb") {
        p.PageBreakBefore = on;
    } else if (w == "tqr") {
        p.PendingTabAlign = rvtaRight;
    } else if (w == "tqc") {
        p.PendingTabAlign = rvtaCenter;
    } else if (w == "tldot" || w == "tlmdot") {
        p.PendingLeader = QStringLiteral(".");
    } else if (w == "tlhyph") {
        p.PendingLeader = QStringLiteral("-");
    } else if (w == "tlul" || w == "tlth") {
        p.PendingLeader = QStringLiteral("_");
    } else if (w == "tleq") {
        p.PendingLeader = QStringLiteral("=");
    } else if (w == "tx") {
        // Only the first 256 tab stops are kept, but the pending alignment and leader are reset
        // either way.
        if (p.Tabs.size() < 256)
            p.Tabs.push_back(TRVTabInfo{RVTwipsToPixels(param), p.PendingTabAlign, p.PendingLeader});
        p.PendingTabAlign = rvtaLeft;
        p.PendingLeader.clear();
    } else if (w == "intbl") {
        p.InTable = true;
    } else if (w == "itap") {
        p.Itap = std::max(0, param);
    } else if (w == "ls") {
        p.ListOverride = param;
    } else if (w == "ilvl") {
        p.ListLevel = std::clamp(param, 0, 8);
    } else if (w == "cbpat") {
        p.Shading = param;
    }
    // Borders of paragraphs, cells and rows.
    else if (w == "brdrt") {
        // A border word starts a fresh, present side and makes it the target of the border words
        // that follow.
        g.Border = BorderTarget::ParaTop;
        p.Top = BorderSide{true};
    } else if (w == "brdrb") {
        g.Border = BorderTarget::ParaBottom;
        p.Bottom = BorderSide{true};
    } else if (w == "brdrl") {
        g.Border = BorderTarget::ParaLeft;
        p.LeftSide = BorderSide{true};
    } else if (w == "brdrr") {
        g.Border = BorderTarget::ParaRight;
        p.RightSide = BorderSide{true};
    } else if (w == "box") {
        // \box shows all four sides, but later style, width and color words change only the top
        // one.
        p.Top = p.Bottom = p.LeftSide = p.RightSide = BorderSide{true};
        g.Border = BorderTarget::ParaTop;
    } else if (w == "clbrdrt" || w == "clbrdrb" || w == "clbrdrl" || w == "clbrdrr") {
        g.Border = w == "clbrdrt"   ? BorderTarget::CellTop
                   : w == "clbrdrb" ? BorderTarget::CellBottom
                   : w == "clbrdrl" ? BorderTarget::CellLeft
                                    : BorderTarget::CellRight;
        if (BorderSide *side = CurrentBorder())
            *side = BorderSide{true};
    } else if (w == "trbrdrt" || w == "trbrdrb" || w == "trbrdrl" || w == "trbrdrr") {
        // Row borders only choose the row as target; their width goes to the row definition.
        g.Border = BorderTarget::Row;
    } else if (w == "brdrnone" || w == "brdrnil" || w == "brdrtbl") {
        if (BorderSide *side = CurrentBorder())
            side->Present = false;
    } else if (w == "brdrs" || w == "brdrth" || w == "brdrsh" || w == "brdrdot" || w == "brdrdash" ||
               w == "brdrhair" || w == "brdrdashsm" || w == "brdrdashd" || w == "brdrdashdd") {
        if (BorderSide *side = CurrentBorder())
            side->Style = rvbSingle;
    } else if (w == "brdrdb") {
        if (BorderSide *side = CurrentBorder())
            side->Style = rvbDouble;
    } else if (w == "brdrtriple") {
        if (BorderSide *side = CurrentBorder())
            side->Style = rvbTriple;
    } else if (w == "brdrthtnsg" || w == "brdrthtnmg" || w == "brdrthtnlg") {
        if (BorderSide *side = CurrentBorder())
            side->Style = rvbThickInside;
    } else if (w == "brdrtnthsg" || w == "brdrtnthmg" || w == "brdrtnthlg") {
        if (BorderSide *side = CurrentBorder())
            side->Style = rvbThickOutside;
    } else if (w == "brdrw") {
        if (g.Border == BorderTarget::Row) {
            RowDef &row =
                fRowDefs[g.Destination == Dest::NestTableProps ? std::max(2, static_cast<int>(fTables.size()))
                                                               : 1];
            // The row keeps the widest border width given for any of its sides.
            row.BorderWidth = std::max(row.BorderWidth, param);
        } else if (BorderSide *side = CurrentBorder()) {
            side->Width = std::clamp(param, 0, 10000);
        }
    } else if (w == "brsp") {
        if (BorderSide *side = CurrentBorder())
            side->Space = std::clamp(param, 0, 100000);
    } else if (w == "brdrcf") {
        if (BorderSide *side = CurrentBorder()) {
            side->Color = param;
            side->HasColor = true;
        }
    }
    // Table rows and cells.
    else if (w == "trowd" || w == "trgaph" || w == "trleft" || w == "trhdr" || w == "cellx" || w == "clmgf" ||
             w == "clmrg" || w == "clvmgf" || w == "clvmrg" || w == "clcbpat" || w == "clvertalt" ||
             w == "clvertalc" || w == "clvertalb" || w == "clwWidth" || w == "clftsWidth") {
        // Row and cell words inside \nesttableprops describe the nested level, at least 2;
        // elsewhere they describe top-level rows.
        const int level =
            g.Destination == Dest::NestTableProps ? std::max(2, static_cast<int>(fTables.size())) : 1;
        RowDef &row = fRowDefs[level];
        CellDef &cell = row.Pending;
        if (w == "trowd") {
            // \trowd discards the level's whole previous definition, cells included.
            row = RowDef();
        } else if (w == "trgaph") {
            row.Gap = std::max(0, param);
        } else if (w == "trleft") {
            row.Left = param;
        } else if (w == "trhdr") {
            row.Header = true;
        } else if (w == "cellx") {
            if (row.Cells.size() >= static_cast<size_t>(RVMaxTableCols))
                Fail(tr("a table row defines more than %1 cells").arg(RVMaxTableCols));
            // The pending cell gets its right edge and is added; the next cell's words start from
            // defaults.
            cell.Right = param;
            row.Cells.push_back(cell);
            row.Pending = CellDef();
        } else if (w == "clmgf") {
            cell.HMergeFirst = true;
        } else if (w == "clmrg") {
            cell.HMerge = true;
        } else if (w == "clvmgf") {
            cell.VMergeFirst = true;
        } else if (w == "clvmrg") {
            cell.VMerge = true;
        } else if (w == "clcbpat") {
            cell.Shading = param;
        } else if (w == "clvertalt") {
            cell.VAlign = rvcTop;
        } else if (w == "clvertalc") {
            cell.VAlign = rvcMiddle;
        } else if (w == "clvertalb") {
            cell.VAlign = rvcBottom;
        } else if (w == "clwWidth") {
            cell.Width = param;
        } else if (w == "clftsWidth") {
            cell.WidthUnit = param;
        }
    }
}

} // namespace rvrtf
