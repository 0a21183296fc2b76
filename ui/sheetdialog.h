#pragma once

// What a sheet says before it is saved or printed: the convention that lays its views out,
// its paper and its title block's title, drawer and date, in one small dialog.

#include "sheet.h"
#include "views.h"

#include <optional>

class QString;
class QWidget;

struct SheetChoice {
    Convention convention = Convention::FirstAngle;
    SheetSettings settings; // paper, title, drawnBy, date as typed; the rest as given
};

// Asks for the sheet's convention and title block, the fields at start; nullopt when
// cancelled. The date is only ever what is typed (empty at first).
std::optional<SheetChoice> askSheet(QWidget* parent, const QString& title, const SheetChoice& start);
