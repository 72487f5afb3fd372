#pragma once

#include <QString>

class CD857Data;

// info --loudness: each slot's measured speech level, as the voice stage of
// prepare measures it, and the spread between the loudest and the quietest.
// Loads the converter module for the measure; EXIT_DONE, or EXIT_FAILED with
// its line printed.
int PrintPhraseLoudness(const CD857Data& set, const QString& strPath, bool bJson);
