#pragma once

#include "audio/WaveFormat.h"

#include <QByteArray>
#include <QString>

class CPhrase;

// Helpers shared by the fuzz targets: a scratch folder for the files the
// readers and writers need, a check that stops the run with its reason, and
// RIFF/WAVE images for building phrases.
namespace Fuzz {

// Ends the run (abort, so libFuzzer and the replay driver both report the
// input) with strReason on stderr.
[[noreturn]] void Fail(const QString& strReason);

// Fail when bCondition is false. The reason is built whatever the outcome:
// where that costs, as in a check made per phrase or slot, Fail is called
// on the failing condition instead.
void Check(bool bCondition, const QString& strReason);

// A folder of this process that lives until it ends, ending in "/". It lies
// under TMPDIR when set, so a run can keep its file traffic in memory.
QString ScratchFolder();

// Writes bytes as the whole content of strPath; a failure ends the run,
// because the target could not test what it is meant to.
void WriteFile(const QString& strPath, const QByteArray& bytes);

// The format fields a file stores: all but the extra-size word.
CWaveFormat StoredFormat(CWaveFormat format);

// The phrase's rule area: the records a save stores for its chain.
QByteArray RulesOf(const CPhrase& phrase);

// Quotes a text for a failure message, cut short after a few dozen characters.
QString Quote(const QString& strText);

} // namespace Fuzz
