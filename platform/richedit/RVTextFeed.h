// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringView>

#include <functional>

class TCustomRVItemInfo;

// Supplies the text of a text item that was read without it (a long text left where it was read from, so
// that it is decoded once, straight into the editor's document): hands its characters to Piece in order, a
// piece at a time, and returns true; returns false, handing nothing, for every other item.
using TRVTextFeed =
    std::function<bool(const TCustomRVItemInfo &item, const std::function<void(QStringView piece)> &piece)>;
