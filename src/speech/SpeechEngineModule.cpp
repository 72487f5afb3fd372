// The loadable speech engines: flite and espeak-ng behind ISpeechEngine.
// Only the entry point is visible outside the module.
#include "speech/SpeechEngines.h"

extern "C" __attribute__((visibility("default"))) ISpeechEngine* VocataCreateSpeechEngine()
{
    return new CSpeechEngines;
}
