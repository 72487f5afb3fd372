#pragma once

#include "audio/SoundConversion.h"

#include <QString>

#include <memory>

// A new conversion from the module beside this program; null with the
// reason in strFault when the module cannot be loaded. The module stays
// loaded until the program ends. Only the verbs that convert or measure
// sound load it, so the others never load libsndfile, libsoxr or libebur128.
std::unique_ptr<ISoundConversion> LoadConversion(QString& strFault);
