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
    if (!strSpeechCut.isEmpty())
        problems.append(strSpeechCut);
    return problems.join(QStringLiteral("\n\n"));
}

PromptStyle FileImport::Style() const
{
    return refused.isEmpty() && emptied.isEmpty() ? PromptStyle::WarningOk : PromptStyle::ErrorOk;
}
