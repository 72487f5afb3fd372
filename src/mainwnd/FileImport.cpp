/*
 * Words the outcome of a sound import for the user: Problems joins one paragraph for each kind of
 * trouble, and Style picks how serious the message looks.
 */
#include "mainwnd/FileImport.h"

#include "mainwnd/PhraseWarnings.h"
#include "resources/StringTable.h"
#include "share/UserPrompt.h"

QString FileImport::Problems() const
{
    QStringList problems;
    if (!refused.isEmpty())
        problems.append(LoadResourceString(IDS_WAV_FORMAT_ERROR) + QStringLiteral("\n") +
                        refused.join(QLatin1Char('\n')));
    if (!emptied.isEmpty())
        problems.append(PhraseWarnings::FilesEmptiedByTrims(emptied));
    if (!noRow.isEmpty())
        problems.append(
            QStringLiteral("There is no row left after the last one for these files, so they "
                           "were not imported:\n") +
            noRow.join(QLatin1Char('\n')));
    if (!strSpeechCut.isEmpty())
        problems.append(strSpeechCut);
    return problems.join(QStringLiteral("\n\n"));
}

PromptStyle FileImport::Style() const
{
    // Cut speech alone stays a warning, since its files were imported. An import without trouble
    // gives the same style, so the empty text of Problems tells that case.
    return refused.isEmpty() && emptied.isEmpty() && noRow.isEmpty() ? PromptStyle::WarningOk
                                                                     : PromptStyle::ErrorOk;
}
