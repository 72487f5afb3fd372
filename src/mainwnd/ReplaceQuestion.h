#pragma once

#include <QString>
#include <QVector>

class CDData;
class QWidget;

// The one question asked before a command puts sounds into rows that hold
// some already (Paste, moves, Speak List, imports of several files, files
// dropped on the grid): naming how many rows and which, with No the default.
// A command that fills only empty rows asks nothing.
namespace ReplaceQuestion {

// The phrases among phrases that hold a sound, in order, each once.
QVector<int> FilledAmong(const CDData& data, const QVector<int>& phrases);
// The same among the nCount phrases from nFirst on that the set has.
QVector<int> FilledFrom(const CDData& data, int nFirst, int nCount);
// The rows as the user reads them: "0–23", "3, 5, 7–9".
QString RowList(const QVector<int>& rows);
// "Replace the phrases in 24 filled rows (0–23)?"
QString Text(const QVector<int>& filledRows);
// True when filledRows is empty or the user answers Yes.
bool Ask(QWidget* pOwner, const QVector<int>& filledRows);

} // namespace ReplaceQuestion
