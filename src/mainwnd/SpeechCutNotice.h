#pragma once

#include <QString>
#include <QVector>
#include <functional>

class CDData;
class QWidget;

// What the user hears of speech the trims cut: judged for each phrase on the
// raw sound it holds, so a phrase read from a data file whose .wav file was
// never read again cannot be judged and is left out.
namespace SpeechCutNotice {

// The message naming those of the phrases whose chain cuts more than 20 ms
// of their speech, with how much; empty when none does.
QString For(const CDData& data, const QVector<int>& phrases);
// The same for every phrase of the set.
QString ForAll(const CDData& data);
// Shows strMessage as a warning, unless it is empty.
void Tell(QWidget* pOwner, const QString& strMessage);
// Runs save (Save or Save As) on data, then afterSave (what follows any save,
// written or not, before the user is kept by a message), then, when it wrote
// the data file, tells of the phrases whose trims cut speech: they are saved
// as cut.
void SaveAndTell(QWidget* pOwner, CDData& data, void (CDData::*save)(),
                 const std::function<void()>& afterSave);

} // namespace SpeechCutNotice
