#pragma once

#include "platform/richview/RVFontInfo.h"

class QWidget;

// The editor's choosers. Each asks PromptHook first, so that tests answer them: the font chooser with
// QFont::toString() of the font, the colour chooser (Tf_OptionsChoosers.h) with "#rrggbb".

// Name, size, bold, italic, underline and strike-out of a text style; its other properties stay.
bool ChooseTextFont(QWidget *parent, TFontInfo &font);
