#include "SoundDevice.h"

namespace {

ISoundDeviceFactory* g_pFactory = nullptr;

} // namespace

ISoundDeviceFactory* GetSoundDeviceFactory()
{
    return g_pFactory;
}

void SetSoundDeviceFactory(ISoundDeviceFactory* pFactory)
{
    g_pFactory = pFactory;
}
