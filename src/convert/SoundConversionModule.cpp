// The loadable converter: CSoundConverter behind ISoundConversion. Only its
// entry point is visible outside the module.
#include "LinkedSoundConversion.h"

extern "C" __attribute__((visibility("default"))) ISoundConversion* VocataCreateSoundConversion()
{
    return new CLinkedSoundConversion;
}
