#pragma once

#include "speech/SpeechEngine.h"

#include <QString>

#include <memory>

// A new engine from the speech module in strFolder; null with the reason
// (naming the module) in strFault when it cannot be loaded. The module stays
// loaded until the program ends, and is loaded only by the commands that
// speak, so nothing else pays for the synthesisers' libraries.
std::unique_ptr<ISpeechEngine> LoadSpeechEngine(const QString& strFolder, QString& strFault);
